// Integer settings: strtol in the given base (0: "0x" hexadecimal, leading
// "0" octal, else decimal; leading blanks and a sign allowed, trailing text
// ignored).
#pragma once

#include <cstdint>

namespace Kro {

// A 32-bit result. Throws std::invalid_argument("Kro::stoi") without digits
// and std::out_of_range("Kro::stoi") when the value does not fit 32 bits.
std::int32_t stoi(const char* text, int base);

}  // namespace Kro
