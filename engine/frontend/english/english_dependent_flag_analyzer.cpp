#include "engine/frontend/english/english_dependent_flag_analyzer.h"

#include <algorithm>
#include <vector>

#include "engine/foundation/string_tokenizer.h"
#include "engine/foundation/string_utility.h"

namespace orvane2 {

namespace {

// Cuts at every separator; unlike the tokenizer a trailing separator does
// give an empty last field, so "a|" is two syllables.
std::vector<std::string> SplitAll(const std::string& text, char separator) {
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type at = text.find(separator, start);
        if (at == std::string::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// Removes every `digit` from `name`; true when there was one.
bool RemoveDigit(std::string& name, char digit) {
    const auto end = std::remove(name.begin(), name.end(), digit);
    const bool found = end != name.end();
    name.erase(end, name.end());
    return found;
}

}  // namespace

bool ParseEnglishPronunciation(const std::string& pronunciation, StructuredText::Word& word) {
    if (pronunciation.empty()) return true;
    std::vector<StructuredText::Syllable> parsed;
    for (const std::string& syllable_text : SplitAll(pronunciation, '|')) {
        StructuredText::Syllable syllable;
        if (!syllable_text.empty()) {
            for (std::string name : SplitAll(syllable_text, ',')) {
                Trim(name);
                if (name.empty()) return false;
                syllable.GetPhonemes().emplace_back(name, "xx");
            }
        }
        parsed.push_back(std::move(syllable));
    }
    auto& syllables = word.GetSyllables();
    syllables.insert(syllables.end(), parsed.begin(), parsed.end());
    return true;
}

void EnglishDependentFlagAnalyzer::Analyze(StructuredText::Word& word) const {
    for (StructuredText::Syllable& syllable : word.GetSyllables()) {
        std::uint64_t stress = 0;
        for (StructuredText::Phoneme& phoneme : syllable.GetPhonemes()) {
            std::string name = phoneme.GetName();
            if (name.empty()) continue;
            bool vowel = RemoveDigit(name, '0');
            if (RemoveDigit(name, '1')) {
                stress |= 3;
                vowel = true;
            }
            if (RemoveDigit(name, '2')) {
                stress |= 1;
                vowel = true;
            }
            phoneme.SetClass(vowel ? "v" : "c");
            phoneme.SetName(name);
        }
        const std::string value = ToString(stress);
        syllable.SetAttribute("_stress_accent", value);
        syllable.SetAttribute("_lang_dependent_flag", value);
        syllable.SetAttribute("_lang_dependent_attr1", (stress & 1) != 0 ? "1" : "0");
        syllable.SetAttribute("_lang_dependent_attr2", (stress & 2) != 0 ? "1" : "0");
    }
}

}  // namespace orvane2
