// Pauses after prosodic words: from the boundary types at the word ends,
// commas inside the boundary, and the length of runs without a pause.
#pragma once

#include <vector>

#include "nlp/langdata/output_text_maker.h"
#include "nlp/langdata/zu_lang_elem.h"

namespace fe_commlangzu {

struct WordPause {
    ZuPWord* word = nullptr;
    float pauseWeight = 0.0f;
    bool pauseAfter = false;
    bool commaInside = false;
};

// One record per word of the sentence, in order; also rewrites the boundary
// types before the following words. Empty for a sentence of fewer than two
// words.
std::vector<WordPause> InsertLengthPauses(const OutputTextMaker& maker, ZuSent& sentence);

}  // namespace fe_commlangzu
