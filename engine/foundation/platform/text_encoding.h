// Text conversion of the platform layer. Text inside the engine is UTF-8,
// UTF-16 is char16_t, and the process code page is UTF-8: strings that the
// host hands over "in the process code page" are UTF-8. Nothing here reads
// or changes the process locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvane2::platform {

// The number the code-page functions use for UTF-8.
inline constexpr std::uint32_t kCodePageUtf8 = 65001;

// The code page of the process: always UTF-8.
constexpr std::uint32_t GetProcessCodePage() noexcept { return kCodePageUtf8; }

enum class InvalidText {
    kReplace,  // a malformed sequence becomes U+FFFD
    kFail,     // a malformed sequence fails the conversion
};

// Malformed UTF-8: truncated or stray continuation bytes, overlong forms,
// surrogate code points and values above U+10FFFF. NUL bytes are converted
// like any other character. On failure `out` is left empty.
bool Utf8ToUtf16(std::string_view text, std::u16string& out, InvalidText invalid);

// Malformed UTF-16: an unpaired surrogate.
bool Utf16ToUtf8(std::u16string_view text, std::string& out, InvalidText invalid);

// Text of the process code page as UTF-8, with malformed sequences replaced.
std::string ProcessTextToUtf8(std::string_view text);

}  // namespace orvane2::platform
