// Readings of single-character words (units and counters) left without a
// reading by the morphological analysis, from the rule file "bantanrc".
#pragma once

#include <map>
#include <memory>
#include <string>

#include "nlp/bancha/num_list.h"

namespace Kro {
class IPackage;
}
namespace fe_commlangzu {
class ZuChunk;
}

namespace fe_bancha::bancha {

struct BantanEntry {
    int number = 0;
    // 0 katakana readings, 1 readings converted to katakana, 2 and 3 texts
    // of the other two kinds.
    CNumTypeList<CNumStr> lists[4];
};

class BantanRC {
public:
    BantanRC() = default;
    virtual ~BantanRC() = default;
    BantanRC(const BantanRC&) = delete;
    BantanRC& operator=(const BantanRC&) = delete;

    bool Load(Kro::IPackage& package);
    // Over the chunks from `first` up to `end` (excluded). Always true.
    bool Apply(fe_commlangzu::ZuChunk* first, fe_commlangzu::ZuChunk* end);
    // Null when the character, its entry or a non-empty list of `kind` is
    // missing.
    const CNumTypeList<CNumStr>* FindList(const std::string& ch, int kind) const;
    // True when an item listed for the first character of `word` begins
    // `text`.
    bool HasReadingPrefix(const std::string& word, const std::string& text, int kind) const;

    bool loaded = false;

private:
    std::map<std::string, CNumStr> codes_;
    std::map<std::string, std::unique_ptr<BantanEntry>> entries_;
};

// CP932 hiragana to katakana; every other character is kept.
std::string ConvertCp932Kana(const std::string& text);

}  // namespace fe_bancha::bancha
