// The phonetic output text of a work record: the morphemes are prepared,
// prosodic words formed and accented, pauses set, and every sentence is
// written as sentence-type mark, word texts with their boundary marks and
// the sentence-end mark.
#pragma once

#include <string>

#include "nlp/langdata/output_text_maker.h"
#include "nlp/langdata/sentence_work.h"

namespace fe_commlangzu {

// Output of all sentences of `maker.work`; `extraText` (may be null) follows
// every sentence-type mark. Empty without a work record.
std::string MakeOutputText(const OutputTextMaker& maker, const char* extraText);

// Puts a morpheme's attached chain back into the list behind it; returns the
// chain's last element (the morpheme itself without a chain).
ZuMorph* SpliceAttached(SentenceWork& work, ZuMorph* morph);
// Fixed reading repairs of one sentence.
void FixReadings(ZuSent& sentence);
// The sentence-end mark text of a code ("" for 10 and out of range).
const char* EndMarkText(int code);

}  // namespace fe_commlangzu
