#include "engine/frontend/mandarin/mandarin_syllable_to_phoneme.h"

#include "engine/frontend/mandarin/mandarin_word_separator.h"
#include "engine/frontend/mandarin/syllable_to_phonemes_table.h"
#include "engine/label/char_range.h"

namespace orvane2 {

void MandarinSyllableToPhoneme::Clear() {
    initial_.Clear();
    final_.Clear();
    spare_.Clear();
}

bool MandarinSyllableToPhoneme::EstimateByCrf(const std::string& syllable,
                                              std::vector<std::string>& phonemes) {
    phonemes.clear();
    if (!initial_.IsLoaded() || !final_.IsLoaded()) return false;
    std::vector<std::string> characters;
    SplitUtf8Characters(Utf8CharRange(), syllable, characters);
    if (characters.empty()) return false;
    std::vector<std::vector<std::string>> rows;
    rows.reserve(characters.size());
    for (const std::string& c : characters) rows.push_back({c});

    for (CrfClassifier* classifier : {&initial_, &final_}) {
        std::vector<std::string> labels;
        if (!classifier->estimate(rows, labels) || labels.size() != rows.size()) {
            phonemes.clear();
            return false;
        }
        for (const std::string& label : labels) {
            if (label != "-" && !label.empty()) phonemes.push_back(label);
        }
    }
    return !phonemes.empty();
}

bool MandarinSyllableToPhoneme::Convert(const std::vector<std::string>& syllables,
                                        StructuredText::Word& word) {
    word.GetSyllables().clear();
    std::vector<std::string> phonemes;
    for (std::string syllable : syllables) {
        int tone = 0;
        if (!syllable.empty() && syllable.back() >= '0' && syllable.back() <= '9') {
            tone = syllable.back() - '0';
            syllable.pop_back();
        }
        if (!table_.GetPhonemes(syllable, phonemes) && !EstimateByCrf(syllable, phonemes)) {
            return false;
        }
        StructuredText::Syllable result;
        result.SetAttribute("_lang_dependent_flag", std::to_string(tone));
        for (std::size_t i = 0; i < phonemes.size(); ++i) {
            result.GetPhonemes().emplace_back(phonemes[i], i + 1 == phonemes.size() ? "v" : "c");
        }
        word.GetSyllables().push_back(std::move(result));
    }
    return true;
}

}  // namespace orvane2
