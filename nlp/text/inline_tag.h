// Inline tags written into the input text between the text object's open and
// close marks, and the fixed vocabularies of tag names, attribute names and
// attribute values.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace nlp {

// Tag type codes.
enum InlineTagType : std::int32_t {
    kTagUnknown = 0,
    kTagReserved = 1,
    kTagBound = 3,
    kTagStyle = 4,
    kTagEos = 5,
    kTagConcat = 6,
    kTagToi = 7,
    kTagContext = 8,
    kTagReadPtn = 9,
    kTagRevert = 10,
    kTagWait = 11,
    kTagEosWaitLast = 12,
    kTagBookmark = 13,
    kTagPrompt = 14,
};

// Attribute ids.
enum InlineTagAttr : std::int32_t {
    kAttrType = 0,
    kAttrDetail = 1,
    kAttrEmo = 2,
    kAttrAlt = 3,
    kAttrMsec = 4,
    kAttrWaitLast = 5,
    kAttrOn = 6,
    kAttrOff = 7,
    kAttrRevert = 8,
    kAttrInputTextPos = 9,
    kAttrId = 11,
    kAttrText = 12,
    kAttrUnknown = 13,
};

class InlineTag {
public:
    std::int32_t type = kTagUnknown;
    std::string text;  // as written between the marks, for re-parsing
    std::map<std::int32_t, std::string> attrs;

    // Never fails: unknown names give type 0 and no attributes.
    static InlineTag Parse(const std::string& text);

    // Value of an attribute, null when absent.
    const char* GetAttr(std::int32_t id) const;
    bool IsValidContext() const;
    bool IsValidEosWaitLast() const;
};

std::int32_t LookupTagName(const std::string& name);
std::int32_t LookupAttrName(const std::string& name);

// Text-format names: "normal" 0, "jeita" 1, "lhp" 2, "zu-kana" 3, "default" 4;
// absent or unknown 6.
std::int32_t SelectTextFormat(const char* value);
// Read modes: "normal" 0, "spell" 1, "default" 2; absent or unknown 4.
std::int32_t SelectReadMode(const char* value);
// 0 for a present empty value, 1 otherwise (absent or non-empty).
std::int32_t SelectEmptyValue(const char* value);

// Split at ","; empty items are dropped.
std::vector<std::string> SplitNameList(const std::string& text);
// Sorted, unique, and always holding the empty name (no context).
std::vector<std::string> NormalizeNameList(std::vector<std::string> list);

}  // namespace nlp
