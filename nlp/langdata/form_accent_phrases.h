// Grouping of a sentence's morphemes into prosodic words (accent phrases),
// cutting of over-long words and the accent of every word.
#pragma once

#include "nlp/langdata/output_text_maker.h"
#include "nlp/langdata/sentence_work.h"
#include "nlp/langdata/zu_lang_elem.h"
#include "nlp/langdata/zu_morph.h"

namespace fe_commlangzu {

// False when the sentence has no morpheme or none can start a word.
bool FormAccentPhrases(const OutputTextMaker& maker, SentenceWork& work, ZuSent& sentence);

// Every morpheme from `from` up to (not including) `to` is unpronounced.
bool OnlySilentBetween(const ZuMorph* from, const ZuMorph* to);
// Copies the boundary after `from` (type, label, kana mark) to `to`.
void MoveBoundary(const ZuMorph& from, ZuMorph& to);
// Whether the boundary between two words is strong enough to keep them apart
// after a strong suffix join.
bool SameBoundaryStrength(const ZuPWord& a, const ZuPWord& b);

}  // namespace fe_commlangzu
