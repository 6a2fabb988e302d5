// Elements of the analysis object: stretches of the caller's input text that
// form phrases and accent phrases of an analysed sentence, with the character
// walking that converts offsets between encodings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "nlp/api/nlp.h"
#include "nlp/langdata/zu_lang_elem.h"

namespace nlp {
class InlineTag;
}

namespace fe_commlangzu {

// The element records are the objects the analysis parts hand out; every
// kind names a stretch of the caller's text the same way.
template <class Interface>
struct StretchElm : Interface {
    const char* GetText() const override { return text; }
    int GetEncoding() const override { return encoding; }
    const char* GetBegin() const override { return begin; }
    std::size_t GetLength() const override { return static_cast<std::size_t>(length); }

    const char* text = nullptr;
    std::int32_t encoding = 0;
    const char* begin = nullptr;
    std::int64_t length = 0;
};

struct PhraseAnalysisElmImpl final : StretchElm<nlp::IPhraseAnalysisElm> {
    bool HasReplacedText() const override { return replaced; }
    bool replaced = false;
};

struct AccentAnalysisElmImpl final : StretchElm<nlp::IAccentAnalysisElm> {
    bool EndsAtPhraseMark() const override { return endsAtPhraseMark; }
    bool HasReplacedText() const override { return replaced; }
    bool endsAtPhraseMark = false;
    bool replaced = false;
};

struct HighlightAnalysisElmImpl final : StretchElm<nlp::IHighlightAnalysisElm> {
    std::size_t GetIndex() const override { return static_cast<std::size_t>(index); }
    std::int64_t index = 0;
    const ZuPWord* firstPWord = nullptr;  // first prosodic word of the stretch
};

struct SourceSpan {
    std::int64_t offset = 0;
    std::int64_t length = 0;
};

// Where an inline tag that a morpheme holds stands in the UTF-8 input.
struct TagSpan {
    const nlp::InlineTag* tag = nullptr;
    SourceSpan span;
};

// The sentence input as the element builders see it: the caller's text in
// its own encoding, its UTF-8 form (on which morpheme spans are counted) and
// the table of replaced-text spans that `srcSegment` indexes.
struct AnalysisInput {
    const char* text = nullptr;
    std::size_t length = 0;
    std::int32_t encoding = 0;
    std::string utf8;
    std::vector<SourceSpan> replacedSpans;
    std::vector<TagSpan> tagSpans;
    // The input holds a ruby or marks of a ruby read by its reading: its
    // stretches cannot be told apart, so one highlight covers it all.
    bool highlightWhole = false;
};

// Whole characters within the first `bytes` bytes (0 UTF-8, 1 CP932; any
// other encoding counts nothing).
std::size_t CountChars(std::size_t bytes, const char* text, std::size_t length, std::int32_t encoding);
// The pointer after `count` characters, or where the walk stopped.
const char* AdvanceChars(std::size_t count, const char* text, std::size_t length, std::int32_t encoding);
// Morae of CP932 full-width kana; small kana join the mora before them.
int CountKanaMora(const char* text, std::size_t length);

std::size_t BuildPhraseElements(std::vector<PhraseAnalysisElmImpl>& out, const AnalysisInput& input,
                                const ZuSent& sentence);
std::size_t BuildAccentElements(std::vector<AccentAnalysisElmImpl>& out, const AnalysisInput& input,
                                const ZuSent& sentence);
// One element per accent phrase, numbered from `firstIndex`; elements that
// start at or inside the previous one are merged into it, so none overlap.
// Returns the next free index.
std::int64_t BuildHighlightElements(std::vector<HighlightAnalysisElmImpl>& out, const AnalysisInput& input,
                                    const ZuSent& sentence, std::int64_t firstIndex);

}  // namespace fe_commlangzu
