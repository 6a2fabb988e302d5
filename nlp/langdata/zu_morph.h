// A morpheme of an analysed sentence: its links to its prosodic word and
// chunk, its span in the input, its texts (CP932), its vocabulary ids, its
// readings and the inline tags standing at it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "nlp/langdata/zu_lang_elem.h"
#include "nlp/langdata/zu_yomi_list.h"

namespace fe_commlangzu {}  // namespace fe_commlangzu
namespace nlp {
class InlineTag;
}  // namespace nlp
namespace fe_commlangzu {

// One piece of phonetic (kana) input: a span of the input text, its boundary
// mark text, and the frame kind and sentence-end mark code.
struct PhraseMarkPiece {
    const char* text = nullptr;
    std::size_t length = 0;
    std::string mark;
    std::int32_t frameKind = 2;
    std::int32_t endMark = 10;
};

class ZuMorph : public ZuElemNav<ZuMorph> {
public:
    ZuMorph() { Init(); }
    ~ZuMorph() override;
    // Copies start with an empty attached chain; the assignment appends the
    // source's tags to the target's.
    ZuMorph(const ZuMorph& other);
    ZuMorph& operator=(const ZuMorph& other);

    void Init() override;
    void Unlink() override;
    // Destroys the chain of morphemes merged into this one.
    void FreeAttached() noexcept;

    // Nine TAB-separated fields, no line end.
    void ToLatticeText(std::string& out) const;
    // The feature line handed to the dependency parser.
    void ToLatticeLine(std::string& out) const;
    // Reads a feature line (with the parser's named-entity column); returns
    // a positive count on success, 0 when the line has no TAB.
    int ParseLatticeLine(const std::string& line);
    // The token XML element, surfaces of attached morphemes included.
    void ToXml(std::string& out, const PauseMap& pauses) const;

    ZuPWord* FindPWord() const noexcept;
    ZuChunk* FindChunk() const noexcept;

    // With fewer than two readings the selected one's text (empty when none
    // is selected); with more, "{" r0 "/" r1 ... "}".
    std::string GetRead() const;
    std::string GetPron() const;
    std::string GetAccentFeature() const;

    // Fills the readings from "/"-separated reads and prons and accent
    // features; readings are paired by position, the shortest list rules and
    // a missing accent becomes "*".
    void ParseYomiFeature(const std::string& reads, const std::string& prons, const std::string& accents);

    std::string GetAccent() const;
    std::string GetAccentCon() const;
    std::string GetYomiAccentFeature(int i) const;
    std::string GetAccentFeatures() const;
    bool SelectYomiByRead(const std::string& read);
    // Fills the accent numbers of the reading list from the selected
    // reading's first accent item; returns the nucleus.
    int UpdateAccentPosition();

    // How many of `tags` stand before the morpheme; the rest stand after it
    // (the tags after the last word of a sentence).
    std::size_t TagsBefore() const noexcept { return tags.size() - std::min(tagsAfter, tags.size()); }
    // Moves the tags standing after this morpheme behind those of `to`.
    void MoveTagsAfter(ZuMorph& to);

    ZuPWord* pword = nullptr;
    ZuChunk* chunk = nullptr;
    ZuMorph* attachedHead = nullptr;
    ZuMorph* attachedTail = nullptr;
    std::int64_t srcOffset = -1;
    std::int64_t srcLength = -1;
    std::int64_t srcSegment = -1;
    std::string base;
    std::string surface;
    std::string ne;
    std::uint32_t posId = 0;
    std::uint32_t cformId = 0;
    std::uint32_t ctypeId = 0;
    std::uint32_t btypeId = 0;
    std::uint32_t endTagBtypeId = 0;
    std::string bptn;
    ZuYomiList yomi;
    std::string numType;
    char ltag = 0;
    std::vector<const nlp::InlineTag*> tags;
    std::size_t tagsAfter = 0;  // the last ones of `tags` (TagsBefore)
    PhraseMarkPiece tagPiece;
    std::string srcText;
    bool srcTextDiffers = false;
    bool entryFlag = false;
    bool rubyFlag = false;  // the morpheme reads (part of) a ruby's reading

private:
    void CopyFields(const ZuMorph& other);
};

}  // namespace fe_commlangzu
