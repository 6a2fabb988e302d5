#pragma once
// Writes a tiny Japanese language directory for tests: root/ja_JP.UTF-8
// with dict.bin, a compiled morphological dictionary of a few words and,
// when asked, small accent-phrase and accent-type CRF models and the high/low
// estimator's question set.
//
//   jagen::JaFixture f;                 // the default words and settings
//   f.words.push_back({"犬", 1, 3000, "名詞,一般,*,*,*,*,犬,イヌ,イヌ,2/2,*,-1"});
//   jagen::WriteJaLanguage(root, f);
#include <map>
#include <string>
#include <vector>

namespace orvane2 {
class JapaneseWordInfoComplementer;
}

namespace jagen {

struct JaWord {
    std::string surface;
    int context;  // left and right context id (0 sentence ends, 1 noun, 2 particle, 3 verb, 4 auxiliary, 5 symbol)
    int cost;
    std::string feature;  // pos,g1,g2,g3,ctype,cform,orig,read,pron,acc/mora,chain rule,chain flag
};

struct JaFixture {
    JaFixture();
    std::vector<JaWord> words;
    std::map<std::string, std::string> settings;  // dict.bin settings
    std::vector<std::string> pronunciationKeys;
    // Accent-phrase model: label "1" (join) for these parts of speech, "0"
    // otherwise. Empty: no ap.bin.
    std::vector<std::string> apJoinPos;
    // Accent-type model: one label for every word. Empty: no at.bin.
    std::string atLabel;
    // Default costs of user words (entry 1 is the noun context's).
    std::vector<long long> defaultCosts = {3000, 2500};
    // Question set of the high/low estimator (dict.bin's last block); empty
    // leaves the estimator unloaded, so the accent models decide.
    std::string hlQuestions;
    // Bytes written instead of dict.bin when not empty.
    std::string rawDict;
};

// Full-width capitals Ａ to Ｚ with their letter readings (Ａ エイ, Ｘ
// エックス), as public dictionaries list them; nouns of context 1.
std::vector<JaWord> LatinLetterWords();

// The user-word completion block of the tiny directory: katakana morae,
// nouns to context 1 and particles to 2, `costs` as default costs.
bool BuildComplementer(orvane2::JapaneseWordInfoComplementer& complementer,
                       const std::vector<long long>& costs);

// False when a file cannot be written or the dictionary does not compile.
bool WriteJaLanguage(const std::string& root, const JaFixture& fixture);

}  // namespace jagen
