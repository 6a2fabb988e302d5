#include "engine/frontend/mandarin/mandarin_word_separator.h"

#include <cstdint>
#include <vector>

#include "engine/frontend/toolkit/string_id_mapper.h"

namespace orvane2 {

void SplitUtf8Characters(const ICharRange& range, const std::string& text,
                         std::vector<std::string>& characters) {
    characters.clear();
    std::size_t position = 0;
    while (position < text.size()) {
        std::uint64_t size = range.GetCharSize(static_cast<std::uint8_t>(text[position]));
        if (size == 0) size = 1;
        const std::size_t left = text.size() - position;
        const std::size_t take = size < left ? static_cast<std::size_t>(size) : left;
        characters.push_back(text.substr(position, take));
        position += take;
    }
}

bool MandarinWordSeparator::IsPronounceable(const std::string& character) const {
    if (forced_symbols_.GetId(character) != 0) return false;
    return pronounceable_.GetId(character) != 0;
}

bool MandarinWordSeparator::Separate(StructuredText::DataManager& data) const {
    std::vector<std::string> characters;
    for (std::uint64_t i = 0; i < data.GetNumberOfWords();) {
        StructuredText::Word& word = *data.GetWord(i);
        SplitUtf8Characters(char_range_, word.GetText(), characters);
        if (word.IsFixed()) {
            bool any_pronounceable = false;
            for (const std::string& c : characters) {
                if (pronounceable_.GetId(c) != 0) {
                    any_pronounceable = true;
                    break;
                }
            }
            word.SetMark(!any_pronounceable);
            ++i;
            continue;
        }

        std::string speech;
        std::string symbols;
        for (const std::string& c : characters) {
            if (!IsPronounceable(c)) {
                symbols += c;
                continue;
            }
            if (!symbols.empty()) {
                if (!speech.empty()) {
                    data.InsertWord(i++, speech, false, false);
                    speech.clear();
                }
                data.InsertWord(i++, symbols, true, false);
                symbols.clear();
            }
            speech += c;
        }
        if (!speech.empty()) data.InsertWord(i++, speech, false, false);
        if (!symbols.empty()) data.InsertWord(i++, symbols, true, false);
        data.DeleteWord(i);
    }
    return true;
}

}  // namespace orvane2
