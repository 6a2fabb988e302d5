#include "engine/foundation/string_utility.h"

#include <locale>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "engine/foundation/platform/text_encoding.h"

namespace orvane2 {
namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

template <typename T>
T ReadNumber(const std::string& text) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    T value{};
    if (!(in >> value)) return T{};
    return value;
}

}  // namespace

void Trim(std::string& text) {
    const std::size_t first = text.find_first_not_of(kWhitespace);
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    const std::size_t last = text.find_last_not_of(kWhitespace);
    text = text.substr(first, last - first + 1);
}

void TrimQuotes(std::string& text) {
    Trim(text);
    if (text.size() >= 2 && text.front() == text.back() && (text.front() == '\'' || text.front() == '"'))
        text = text.substr(1, text.size() - 2);
}

void ToLower(std::string& text) {
    for (char& c : text) c = AsciiLower(c);
}

std::string Lowered(std::string_view text) {
    std::string lower(text);
    ToLower(lower);
    return lower;
}

bool IsTrue(const std::string& text) {
    if (text.empty()) return false;
    if (text.size() == 1) return text[0] == '1' || text[0] == 'T' || text[0] == 't';
    const std::string lower = Lowered(text);
    return lower == "true" || lower == "on";
}

bool IsFalse(const std::string& text) {
    if (text.empty()) return false;
    if (text.size() == 1) return text[0] == '0' || text[0] == 'F' || text[0] == 'f';
    const std::string lower = Lowered(text);
    return lower == "false" || lower == "off";
}

int StringToTriState(const std::string& text) {
    if (text.size() == 1) {
        const char c = text[0];
        if (c == '1' || c == 't' || c == 'T') return 1;
        if (c == '0' || c == 'f' || c == 'F') return -1;
        return 0;
    }
    const std::string lower = Lowered(text);
    if (lower == "ok" || lower == "true") return 1;
    if (lower == "ng" || lower == "false") return -1;
    return 0;
}

bool IsInteger(const std::string& text) {
    if (text.empty()) return false;
    const std::size_t start = text[0] == '-' ? 1 : 0;
    for (std::size_t i = start; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

std::uint32_t StringToUInt(const std::string& text) {
    return static_cast<std::uint32_t>(ReadNumber<std::int32_t>(text));
}

std::int32_t StringToInt(const std::string& text) { return ReadNumber<std::int32_t>(text); }

std::uint64_t StringToUInt64(const std::string& text) {
    // Stream input would wrap "-1" to the largest value; a negative text is
    // no unsigned number.
    const std::size_t first = text.find_first_not_of(" \t\r\n\v\f");
    if (first != std::string::npos && text[first] == '-') return 0;
    return ReadNumber<std::uint64_t>(text);
}

double StringToDouble(const std::string& text) { return ReadNumber<double>(text); }

std::u16string MultiByteToWideString(const std::string& text) {
    // The text ends at its first NUL, as the C string it stands for would.
    const std::size_t end = text.find('\0');
    std::u16string wide;
    if (!platform::Utf8ToUtf16(std::string_view(text).substr(0, end), wide, platform::InvalidText::kReplace))
        throw std::runtime_error("Failed to convert char string to wide char string.");
    return wide;
}

}  // namespace orvane2
