// Integer settings: strtol in the given base (0: "0x" hexadecimal, leading
// "0" octal, else decimal; leading blanks and a sign allowed, trailing text
// ignored).
#pragma once

namespace Kro {

// Throws std::invalid_argument("Kro::stoi") without digits and
// std::out_of_range("Kro::stoi") when the value does not fit a long.
long stoi(const char* text, int base);

}  // namespace Kro
