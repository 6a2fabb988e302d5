// String helpers shared by every reader of engine text files. Engine strings
// are byte strings; texts and paths are UTF-8. Nothing here depends on the
// process locale.
#pragma once

#include <cstdint>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>

namespace orvane2 {

// The blanks trimmed from settings and tokens.
inline constexpr const char* kWhitespace = " \t\r\n";

// Removes leading and trailing " \t\r\n", in place.
void Trim(std::string& text);
// Trim, then drops one pair of matching enclosing ' or " quotes.
void TrimQuotes(std::string& text);
// Lower-cases ASCII letters, byte by byte, in place.
void ToLower(std::string& text);
// The same on a copy.
std::string Lowered(std::string_view text);

// "1", "T", "t", or (case-insensitive) "true" / "on".
bool IsTrue(const std::string& text);
// "0", "F", "f", or (case-insensitive) "false" / "off".
bool IsFalse(const std::string& text);
// 1 for "1", "t", "T", "ok", "true"; -1 for "0", "f", "F", "ng", "false"
// (longer words case-insensitive); 0 otherwise.
int StringToTriState(const std::string& text);
// Non-empty, an optional leading '-', then only 0-9 (a lone '-' passes).
bool IsInteger(const std::string& text);

// Formatted reads from the start of the text (leading blanks skipped,
// trailing text ignored); 0 when nothing can be read.
// StringToUInt reads a signed 32-bit number and returns it wrapped.
std::uint32_t StringToUInt(const std::string& text);
std::int32_t StringToInt(const std::string& text);
std::uint64_t StringToUInt64(const std::string& text);
double StringToDouble(const std::string& text);

// Decimal text of a number, independent of the locale.
template <typename T>
std::string ToString(const T& value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

// UTF-8 to UTF-16 through the platform layer. The text ends at its first
// NUL, as a C string would; malformed sequences become U+FFFD. Throws
// std::runtime_error "Failed to convert char string to wide char string."
// should the conversion fail.
std::u16string MultiByteToWideString(const std::string& text);

}  // namespace orvane2
