#include "engine/foundation/string_utility.h"

#include <locale>
#include <sstream>

namespace orvane2 {
namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lowered(const std::string& text) {
    std::string lower = text;
    ToLower(lower);
    return lower;
}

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
    std::u16string out;
    const std::size_t end = text.find('\0');
    const std::size_t n = end == std::string::npos ? text.size() : end;
    out.reserve(n);
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    std::size_t i = 0;
    while (i < n) {
        const unsigned lead = byte(i);
        if (lead < 0x80) {
            out.push_back(static_cast<char16_t>(lead));
            ++i;
            continue;
        }
        // Length and the allowed range of the second byte (which excludes
        // overlong forms, surrogates and values past U+10FFFF).
        std::size_t length = 0;
        unsigned low = 0x80, high = 0xBF;
        char32_t code = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        std::size_t taken = 1;
        bool valid = true;
        for (; taken < length; ++taken) {
            if (i + taken >= n) {
                valid = false;
                break;
            }
            const unsigned next = byte(i + taken);
            const unsigned lo = taken == 1 ? low : 0x80;
            const unsigned hi = taken == 1 ? high : 0xBF;
            if (next < lo || next > hi) {
                valid = false;
                break;
            }
            code = (code << 6) | (next & 0x3F);
        }
        i += taken;  // a malformed sequence is replaced as one unit
        if (!valid) {
            out.push_back(u'\uFFFD');
            continue;
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
    }
    return out;
}

}  // namespace orvane2
