// Builds a data manager from word texts, one acoustic phrase for the whole
// text unless ends are given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/label/structured_text.h"

namespace orvane2::test {

struct WordSpec {
    std::string text;
    bool mark = false;
    bool fixed = false;
};

inline void FillWords(StructuredText::DataManager& data, const std::vector<WordSpec>& words) {
    for (const WordSpec& spec : words) {
        data.InsertWord(data.GetNumberOfWords(), spec.text, spec.mark, spec.fixed);
    }
}

inline std::vector<std::string> WordTexts(const StructuredText::DataManager& data) {
    std::vector<std::string> texts;
    for (std::uint64_t i = 0; i < data.GetNumberOfWords(); ++i) {
        texts.push_back(data.GetWord(i)->GetText());
    }
    return texts;
}

inline std::vector<bool> WordMarks(const StructuredText::DataManager& data) {
    std::vector<bool> marks;
    for (std::uint64_t i = 0; i < data.GetNumberOfWords(); ++i) {
        marks.push_back(data.GetWord(i)->IsMark());
    }
    return marks;
}

inline std::vector<bool> AcousticEnds(const StructuredText::DataManager& data) {
    std::vector<bool> ends;
    for (std::uint64_t i = 0; i < data.GetNumberOfWords(); ++i) {
        ends.push_back(data.IsEndOfPhrase(i, StructuredText::PhraseLevel::kAcoustic));
    }
    return ends;
}

}  // namespace orvane2::test
