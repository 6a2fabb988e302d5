// The alphabet stage: joins runs of katakana and of full-width Latin letter
// morphemes into words, gives them readings and accents, and gives "・" and
// full-width spaces between such words a pause reading.
#pragma once

#include <string>

#include "nlp/langdata/abc2kana.h"
#include "nlp/langdata/sentence_work.h"

namespace fe_commlangzu {

// Katakana loanword reading and its accent nucleus (1 for up to 3 morae).
int LoanwordAccent(const std::string& cp932Reading);

// Reads one joined letter word (its surface in full-width letters): spelled
// when short, else by the letter readers. Resets its reading list.
void ReadLatinWord(const Abc2Kana* model, ZuMorph& morph);

void ReadAlphabetWords(const Abc2Kana* model, SentenceWork& work);

}  // namespace fe_commlangzu
