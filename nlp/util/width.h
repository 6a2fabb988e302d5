// Width normalisation of UTF-8 text: dictionary keys, keyword entries and
// analysed text are compared in full width with precomposed voiced kana, one
// minus sign and one wave dash. Also the kana-only ways back (half width,
// hiragana to katakana). Stateless and reentrant; malformed input shortens
// the output rather than failing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace nlp {

struct NormalizedChar {
    std::size_t consumed = 0;
    std::string text;
};

// Normalises the first character of data (merging a following sound mark).
// A malformed character consumes all the rest and gives an empty text; a
// control character is deleted.
NormalizedChar NormalizeCharToFullWidth(const char* data, std::size_t length);

// Precomposes kana `code` with a following voiced or semi-voiced mark;
// `merged` tells whether the mark was used.
std::uint32_t CombineSoundMark(std::uint32_t code, std::uint32_t following, bool& merged) noexcept;

std::string NormalizeToFullWidth(const std::string& text);

// Half-width form of one three-byte UTF-8 character, or none when it is kept.
std::optional<std::string> HalfWidthKanaOf(const char* p);

std::string ToHalfWidthKana(const std::string& text);
std::string HiraganaToKatakana(const std::string& text);

}  // namespace nlp
