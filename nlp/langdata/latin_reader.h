// Readers of Latin-letter words that are not spelled letter by letter: the
// rule-based letter-to-kana reader, the reader over the alphabet model, and
// the loanword accent rule that both readings get. Readings are CP932
// katakana.
#pragma once

#include <string>
#include <vector>

namespace fe_commlangzu {

struct Abc2Kana;

// What the letter rules make of a lower-case ASCII word.
struct LatinLetterReading {
    std::string kana;    // empty when the rules give no reading
    bool spell = false;  // spell it unless the model reads it
};

// Reads a lower-case ASCII word. A word that is whole romaji syllables
// ("toyota", "java") is read as romaji; any other word by English spelling
// rules into loose romaji, with loanword vowels for bare consonants
// ("google" グーグル). A word those rules can only turn into a reading no
// Japanese word has (one that starts with ッ, as "xyzzy" would) gets no
// reading and the spell mark: the model is asked first, and the word is
// spelled only when the model gives no well-formed reading. No reading and
// no mark for a word beyond the rules (no vowel letter, four consonants in
// a row): the model may read it.
LatinLetterReading ReadLatinLetters(const std::string& lowerAscii);

// False for a reading no Japanese word has: one that starts with a special
// mora (ッ ン ー) or a small kana, or whose ッ ends it or stands before a
// special mora or a vowel.
bool IsWellFormedReading(const std::string& cp932Reading);

// Decodes "^" + word + "$" (cut after 30 characters) through the model into
// romaji units ("g_u_:_") and those into katakana. Empty when the model
// cannot cover the word.
std::string ReadLatinByModel(const Abc2Kana& model, const std::string& lowerAscii);

// Katakana of loose romaji: syllables, "n" before a consonant ン, a doubled
// consonant ッ, ":" ー; a bare consonant takes its loanword vowel when
// `loose`, else the whole text is rejected (empty result).
std::string RomajiToKana(const std::string& romaji, bool loose);

// Accent nucleus of a loanword reading (1 for up to 3 morae).
int LoanwordAccent(const std::string& cp932Reading);

}  // namespace fe_commlangzu
