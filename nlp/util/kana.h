// Kana and phoneme letters: the reading notation of the morphological
// analyzer's lattice, long-vowel marking and mora counting of CP932 readings.
// The tables are constant; every function is reentrant.
#pragma once

#include <cstdint>
#include <string>

namespace nlp {

// Katakana (UTF-8) to phoneme letters, longest match from the left; a
// character no row holds gives "*"; a malformed character ends the result.
std::string KanaToPhoneme(const std::string& kana);

// Phoneme letters back to katakana, the same way.
std::string PhonemeToKana(const std::string& phonemes);

// Marks long vowels ("aa" -> "a:", "ou" -> "o:" ...), scanning from the right
// over the already changed text. The length stays the same.
std::string MarkLongVowels(const std::string& phonemes);

// Morae of a CP932 reading: assigned double-byte characters other than the
// small kana and the semi-voiced mark count one; single bytes count nothing.
// The callers pass whole characters.
std::int32_t CountMora(const char* data, std::uint32_t length) noexcept;

// CP932 strings of one full-width letter each.
inline constexpr const char kCp932LetterSmallB[] = "\x82\x82";
inline constexpr const char kCp932LetterSmallP[] = "\x82\x90";
inline constexpr const char kCp932LetterCapitalP[] = "\x82\x6F";

inline constexpr const char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace nlp
