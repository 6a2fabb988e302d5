// Decimal text of label counts and positions.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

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

}  // namespace orvane2
