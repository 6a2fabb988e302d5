// Elements of the analysis object: stretches of the caller's input text that
// form phrases and accent phrases of an analysed sentence, with the character
// walking that converts offsets between encodings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "nlp/langdata/zu_lang_elem.h"

namespace fe_commlangzu {

struct PhraseAnalysisElmImpl {
    const char* text = nullptr;
    std::int32_t encoding = 0;
    const char* begin = nullptr;
    std::int64_t length = 0;
    bool replaced = false;
};

struct AccentAnalysisElmImpl {
    const char* text = nullptr;
    std::int32_t encoding = 0;
    const char* begin = nullptr;
    std::int64_t length = 0;
    bool endsAtPhraseMark = false;
    bool replaced = false;
};

struct SourceSpan {
    std::int64_t offset = 0;
    std::int64_t length = 0;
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

}  // namespace fe_commlangzu
