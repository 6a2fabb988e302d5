// The per-sentence work record: owns the four element lists of one analysis
// pass and edits them keeping the hierarchy links consistent. Every edit
// returns null and changes nothing when it is refused.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "nlp/langdata/zu_lang_list.h"

namespace nlp {
class Lingua;
class InlineTag;
}  // namespace nlp

namespace fe_commlangzu {

// The current input of the sentence as the text object hands it out.
struct SentenceInput {
    const char* text = nullptr;
    std::int32_t encoding = 0;  // 0 UTF-8, 1 CP932
    std::int64_t position = 0;
    std::int64_t length = 0;
};

struct MorphResult {
    std::int64_t consumed = 0;
    std::vector<std::int32_t> values;
    std::uint8_t flag = 0;
};

class SentenceWork {
public:
    SentenceWork();
    explicit SentenceWork(const SentenceInput& in, nlp::Lingua* owner = nullptr);
    SentenceWork(const SentenceWork&) = delete;
    SentenceWork& operator=(const SentenceWork&) = delete;
    ~SentenceWork();

    ZuMorph* AppendMorph(const ZuMorph& m);
    ZuChunk* AppendChunk(const ZuChunk& t);
    ZuChunk* InsertChunk(const ZuChunk& t);
    ZuChunk* RemoveChunk(ZuChunk* c);
    ZuPWord* AppendPWord(const ZuPWord& t);
    ZuPWord* InsertPWord(const ZuPWord& t);
    ZuPWord* RemovePWord(ZuPWord* w);
    // A sentence whose first chunk and prosodic word are those of the end.
    ZuSent* AppendSent(const ZuSent& s);
    ZuSent* RemoveSent(ZuSent* s);
    ZuMorph* InsertMorphBefore(ZuMorph* pos, const ZuMorph& m);
    ZuMorph* RemoveMorph(ZuMorph* m);
    ZuMorph* MergeMorphRun(ZuMorph* p, ZuMorph* q);

    // Lattice text of every sentence, each ending in "EOS\n".
    void ToLattice(std::string& out) const;
    // Merges the dependency parser's lattice output (chunk lines and named
    // entities) into the existing structure; never creates morphemes.
    void FromLattice(const std::string& text);
    // Concatenated surfaces of all morphemes within the input length,
    // NUL-terminated; unchanged when the input is empty.
    void BuildSurfaceText();
    // Token XML of every sentence.
    void ToXml(std::string& out) const;
    // Takes the tags in `plantedTags` off every morpheme and frees them.
    void ClearPlantedTags();

    nlp::Lingua* lingua = nullptr;
    std::unique_ptr<char[]> surfaceText;
    std::int64_t surfaceSize = 0;
    SentenceInput input;
    MorphResult morphResult;
    // Tags the output planted on morphemes (highlight bookmarks); they stay
    // on the morphemes until ClearPlantedTags or the record's end.
    std::vector<std::unique_ptr<nlp::InlineTag>> plantedTags;
    // The kana texts that the pieces of kana-input morphemes point into.
    std::vector<std::shared_ptr<const std::string>> kanaTexts;
    ZuMorphList morphs;
    ZuChunkList chunks;
    ZuPWordList pwords;
    ZuSentList sents;
};

}  // namespace fe_commlangzu
