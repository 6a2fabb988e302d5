#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/trie_tree.h"
#include "engine/label/char_range.h"
#include "engine/label/structured_text.h"

namespace orvane2 {

class Configuration;
class IInputStream;

namespace open_jtalk::MeCab {
class Model;
class Tagger;
}  // namespace open_jtalk::MeCab

// The morphological analyzer's model and tagger, and the features of the
// last analysis ("surface,feature" per morpheme).
class MecabGlue {
public:
    MecabGlue();
    ~MecabGlue();
    MecabGlue(const MecabGlue&) = delete;
    MecabGlue& operator=(const MecabGlue&) = delete;

    // `userRows` is dictionary source text compiled in memory; empty for none.
    bool Load(const std::string& directory, const std::string& userRows);
    struct Constraint {
        size_t begin;
        size_t end;
        std::string pattern;
    };
    // Blanks the analyzer steps over come back as pauses, cut at `wordStarts`
    // so that each belongs to one word. False when other text gets no word.
    bool Analyze(const std::string& text, const std::vector<size_t>& boundaries,
                 const std::vector<Constraint>& constraints, const std::vector<size_t>& wordStarts,
                 std::vector<std::string>& features);
    // The features of full-width capital letters, one letter each, as the
    // dictionary reads them; false when the analysis fails.
    bool ReadLetters(const std::string& capitals, std::vector<std::string>& features);
    void Release();
    bool IsLoaded() const { return model_ != nullptr && tagger_ != nullptr; }

private:
    // False (with one offending word in `sample`) when the dictionary's words
    // are not in the feature layout the front end reads.
    bool HasJapaneseFeatureLayout(std::string& sample);

    std::unique_ptr<open_jtalk::MeCab::Model> model_;
    std::unique_ptr<open_jtalk::MeCab::Tagger> tagger_;
};

// Runs the morphological analyzer over the words of a structured text,
// steered by their boundaries and attributes, and makes one feature string
// per word or morpheme.
class JapaneseMecabAnalyzer {
public:
    JapaneseMecabAnalyzer();
    ~JapaneseMecabAnalyzer();

    bool Load(const Configuration& configuration, const std::string& directory, const std::string& userRows,
              IInputStream& stream);
    void Clear();
    void ClearState();

    // Words whose mark bit is set get no feature constraint.
    bool Parse(const StructuredText::DataManager& text, const std::vector<bool>& markBits);
    bool MarkShortFeatureWords(const StructuredText::DataManager& text);
    size_t CountWordNodes(const StructuredText::DataManager& text) const;
    bool MakeFeatures(const StructuredText::DataManager& text);

    const std::vector<bool>& GetMarkBits() const { return markBits_; }
    const std::vector<std::string>& GetFirstFeatures() const { return firstFeatures_; }
    const std::vector<std::string>& GetSecondFeatures() const { return secondFeatures_; }
    bool AnyMarked() const;
    // Test and compiler access to the pronunciation keys.
    TrieTree<std::uint64_t>& GetPronunciationTrie() { return pronunciationTrie_; }

    int CountPronunciationMoras(const std::string& pron) const;

private:
    void SpellLatinWords();
    std::string MakeFixedWordFeature(const StructuredText::Word& word,
                                     const std::vector<std::string>& features) const;

    MecabGlue mecab_;
    Utf8CharRange charRange_;
    std::vector<bool> markBits_;
    std::vector<std::string> firstFeatures_;
    std::vector<std::string> secondFeatures_;
    TrieTree<std::uint64_t> pronunciationTrie_;
    std::vector<std::string> moraList_;
    std::vector<std::string> unknownCompoundPos_;
    std::vector<std::string> posList_;
    std::vector<std::string> posGroup1List_;
    std::vector<std::string> posGroup2List_;
    std::vector<std::string> posGroup3List_;
};

// Per word, the indices of the features whose surfaces cover its text.
std::vector<std::vector<size_t>> FeaturesOfWords(const StructuredText::DataManager& text,
                                                 const std::vector<std::string>& features);

}  // namespace orvane2
