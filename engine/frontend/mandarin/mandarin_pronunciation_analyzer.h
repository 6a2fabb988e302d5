// Gives every spoken word its pronunciation: the word's characters are
// decoded through the dictionary network into dictionary words (syllables,
// part of speech, length in characters), the word is cut into them, and each
// gets its syllables and phonemes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/label/char_range.h"
#include "engine/label/structured_text.h"

namespace orvane2 {

class Configuration;
class IStringIdMapper;
class MandarinSyllableToPhoneme;
class WfstNetwork;

class MandarinPronunciationAnalyzer {
public:
    // Everything is borrowed from the analyzer that owns this pass.
    MandarinPronunciationAnalyzer(const IStringIdMapper& character_symbols,
                                  const IStringIdMapper& pronunciation_symbols,
                                  const WfstNetwork& dictionary_network,
                                  MandarinSyllableToPhoneme& syllable_to_phoneme) noexcept
        : character_symbols_(character_symbols),
          pronunciation_symbols_(pronunciation_symbols),
          dictionary_network_(dictionary_network),
          syllable_to_phoneme_(syllable_to_phoneme) {}

    // WORD_BOUNDARY_SYMBOL, BEGIN_SYMBOL, END_SYMBOL (missing: empty) and
    // DICT_SEARCH_BAND_WIDTH (missing: unchanged). False for a band width
    // that is not a positive whole number.
    bool LoadSymbols(const Configuration& configuration);

    // False when a word can be neither decoded nor converted to phonemes.
    bool Analyze(StructuredText::DataManager& data);

    const std::string& GetWordBoundarySymbol() const noexcept { return word_boundary_; }
    const std::string& GetBeginSymbol() const noexcept { return begin_; }
    const std::string& GetEndSymbol() const noexcept { return end_; }
    std::uint64_t GetSearchBandWidth() const noexcept { return band_width_; }
    // The state where every dictionary word begins: the dictionary network's
    // last state as loaded, before user words add states after it.
    void SetSearchStart(std::uint64_t state) noexcept { search_start_ = state; }
    std::uint64_t GetSearchStart() const noexcept { return search_start_; }

    // "ni3hao3" -> {"ni3", "hao3"}: each syllable closed by its tone digit;
    // blanks are ignored. A trailing toneless piece is kept as a syllable.
    static std::vector<std::string> SplitSyllables(const std::string& pronunciation);

private:
    struct DictionaryWord {
        std::string text;
        std::vector<std::string> syllables;
        std::string pos;
    };

    bool Lookup(const std::vector<std::string>& characters, std::vector<DictionaryWord>& words);
    bool Search(const std::vector<std::string>& characters, std::size_t begin, std::size_t end,
                std::vector<DictionaryWord>& words);

    const IStringIdMapper& character_symbols_;
    const IStringIdMapper& pronunciation_symbols_;
    const WfstNetwork& dictionary_network_;
    MandarinSyllableToPhoneme& syllable_to_phoneme_;
    Utf8CharRange char_range_;
    std::string word_boundary_ = "<wb>";
    std::string begin_ = "<s>";
    std::string end_ = "</s>";
    std::uint64_t band_width_ = 128;
    std::uint64_t search_start_ = 0;
};

}  // namespace orvane2
