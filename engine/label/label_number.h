// Decimal text of label counts and positions.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

#include "engine/foundation/string_utility.h"

namespace orvane2 {

// Unsigned decimal, no sign, no leading zeros, no grouping.
inline std::string DecimalText(std::uint64_t value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, result.ptr);
}

// min(value, limit) in decimal.
inline std::string ClampedText(std::uint64_t value, std::uint64_t limit) {
    return DecimalText(std::min(value, limit));
}

// StringToUInt64 with a fast path for the plain digit strings that label
// fields hold; anything else goes through the stream-based reader so the
// result is the same.
inline std::uint64_t LabelNumber(const std::string& text) {
    if (text.empty() || text.size() > 19) return StringToUInt64(text);
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return StringToUInt64(text);
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

}  // namespace orvane2
