// Conversion between the Japanese multi-byte code pages and UTF-16 for the
// platform layer: 932 (Windows Shift_JIS), 20932 (EUC-JP with the Windows
// variants), 65001 (UTF-8) and 3 (the thread's code page, UTF-8 here).
// Nothing here reads or changes the process locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvane2::platform {

bool IsSupportedCodePage(std::uint32_t code_page) noexcept;

// Malformed or unmappable input fails the conversion; `out` is then empty.
bool MultiByteToUtf16(std::uint32_t code_page, std::string_view text, std::u16string& out);
bool Utf16ToMultiByte(std::uint32_t code_page, std::u16string_view text, std::string& out);

}  // namespace orvane2::platform
