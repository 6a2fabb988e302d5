#include "nlp/text/inline_tag.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace nlp {

namespace {

struct NameId {
    const char* name;
    std::int32_t id;
};

constexpr NameId kTagNames[] = {
    {"RESERVED", kTagReserved},
    {"BOUND", kTagBound},
    {"STYLE", kTagStyle},
    {"EOS", kTagEos},
    {"CONCAT", kTagConcat},
    {"TOI", kTagToi},
    {"CONTEXT", kTagContext},
    {"READPTN", kTagReadPtn},
    {"REVERT", kTagRevert},
    {"WAIT", kTagWait},
    {"EOS_WAIT_LAST", kTagEosWaitLast},
    {"BOOKMARK", kTagBookmark},
    {"Irq", kTagBookmark},
    {"PROMPT", kTagPrompt},
};

constexpr NameId kAttrNames[] = {
    {"type", kAttrType},     {"detail", kAttrDetail},
    {"emo", kAttrEmo},       {"alt", kAttrAlt},
    {"msec", kAttrMsec},     {"wait_last", kAttrWaitLast},
    {"on", kAttrOn},         {"off", kAttrOff},
    {"revert", kAttrRevert}, {"input_text_pos", kAttrInputTextPos},
    {"id", kAttrId},         {"text", kAttrText},
};

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

void Store(InlineTag& tag, const std::string& key, std::string value) {
    tag.attrs.emplace(LookupAttrName(key), std::move(value));  // first one wins
}

void ParseAttributes(InlineTag& tag, const std::string& s) {
    const std::size_t n = s.size();
    std::size_t keyStart = 0;
    std::size_t i = 0;
    while (i < n) {
        const char c = s[i];
        if (i == keyStart && IsSpace(c)) {
            ++i;
            keyStart = i;
            continue;
        }
        if (c == '=') {
            const std::string key = s.substr(keyStart, i - keyStart);
            std::size_t v = i + 1;
            while (v < n && IsSpace(s[v])) ++v;
            std::string value;
            bool quoted = false;
            const std::size_t valueStart = v;
            while (v < n) {
                const char d = s[v];
                // A quote opens at the value's start and closes inside
                // quotes; anywhere else it ends the value.
                if (d == '"' && (quoted || v == valueStart)) {
                    quoted = !quoted;
                    ++v;
                    continue;
                }
                if (d == '"') break;
                if (!quoted && IsSpace(d)) break;
                value.push_back(d);
                ++v;
            }
            Store(tag, key, std::move(value));
            i = v < n ? v + 1 : n;
            keyStart = i;
            continue;
        }
        if (IsSpace(c)) {
            Store(tag, s.substr(keyStart, i - keyStart), std::string());
            ++i;
            keyStart = i;
            continue;
        }
        if (i + 1 == n) {
            Store(tag, s.substr(keyStart), std::string());
        }
        ++i;
    }
}

}  // namespace

std::int32_t LookupTagName(const std::string& name) {
    for (const auto& e : kTagNames)
        if (name == e.name) return e.id;
    return kTagUnknown;
}

std::int32_t LookupAttrName(const std::string& name) {
    for (const auto& e : kAttrNames)
        if (name == e.name) return e.id;
    return kAttrUnknown;
}

InlineTag InlineTag::Parse(const std::string& text) {
    InlineTag tag;
    tag.text = text;
    // Leading white space is skipped so that the name is the first word.
    std::size_t b = 0;
    while (b < text.size() && IsSpace(text[b])) ++b;
    std::size_t e = b;
    while (e < text.size() && !IsSpace(text[e])) ++e;
    tag.type = LookupTagName(text.substr(b, e - b));
    if (tag.type == kTagUnknown || e >= text.size()) return tag;
    ParseAttributes(tag, text.substr(e + 1));
    return tag;
}

const char* InlineTag::GetAttr(std::int32_t id) const {
    auto it = attrs.find(id);
    return it == attrs.end() ? nullptr : it->second.c_str();
}

bool InlineTag::IsValidContext() const {
    if (type != kTagContext) return false;
    const char* on = GetAttr(kAttrOn);
    const char* off = GetAttr(kAttrOff);
    const char* rev = GetAttr(kAttrRevert);
    if ((on != nullptr) + (off != nullptr) + (rev != nullptr) != 1) return false;
    if (on) return *on != '\0';
    if (off) return *off != '\0';
    return *rev == '\0';
}

bool InlineTag::IsValidEosWaitLast() const {
    if (type != kTagEosWaitLast) return false;
    int given = 0;
    for (std::int32_t id : {kAttrOn, kAttrOff, kAttrRevert}) {
        const char* v = GetAttr(id);
        if (!v) continue;
        ++given;
        if (*v != '\0') return false;
    }
    return given <= 1;
}

std::int32_t SelectTextFormat(const char* value) {
    if (!value) return 6;
    static constexpr NameId kFormats[] = {
        {"normal", 0}, {"jeita", 1}, {"lhp", 2}, {"zu-kana", 3}, {"default", 4}};
    for (const auto& e : kFormats)
        if (std::strcmp(value, e.name) == 0) return e.id;
    return 6;
}

std::int32_t SelectReadMode(const char* value) {
    if (!value) return 4;
    static constexpr NameId kModes[] = {{"normal", 0}, {"spell", 1}, {"default", 2}};
    for (const auto& e : kModes)
        if (std::strcmp(value, e.name) == 0) return e.id;
    return 4;
}

std::int32_t SelectEmptyValue(const char* value) { return value && *value == '\0' ? 0 : 1; }

std::vector<std::string> SplitNameList(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        if (comma > start) out.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

std::vector<std::string> NormalizeNameList(std::vector<std::string> list) {
    if (std::find(list.begin(), list.end(), std::string()) == list.end())
        list.insert(list.begin(), std::string());
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

}  // namespace nlp
