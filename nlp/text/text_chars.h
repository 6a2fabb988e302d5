// Character stepping over unit text in the text object's encodings
// (0 UTF-8, 1 CP932; any other value steps byte by byte).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace nlp {

// Bytes of the character at data (at least 1, at most the bytes available).
std::size_t TextCharLength(const char* data, std::size_t available, std::int32_t encoding) noexcept;
// Characters in the first `bytes` bytes (a character cut at the end counts).
std::size_t CountTextChars(const char* data, std::size_t bytes, std::int32_t encoding) noexcept;
// Byte offset after stepping `chars` characters (clamped to the length).
std::size_t StepTextChars(const char* data, std::size_t length, std::size_t chars,
                          std::int32_t encoding) noexcept;
// Bytes of the longest prefix made of well-formed characters of the encoding
// (0 UTF-8, 1 CP932); any other encoding keeps the whole length.
std::size_t ValidTextPrefix(const char* data, std::size_t length, std::int32_t encoding) noexcept;
// Text converted between encodings 0 and 1; the same encoding keeps it, any
// other pair empties it. Characters without a target form become " ".
std::string ConvertTextEncoding(const std::string& text, std::int32_t from, std::int32_t to);

}  // namespace nlp
