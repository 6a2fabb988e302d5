// Character normalisation of token surfaces before they reach feature
// strings: full-width ASCII forms to ASCII, spaces to "___", half-width
// katakana (with their voicing marks) to full-width kana.
#pragma once

#include <cstddef>
#include <string>

namespace CaboCha {

// charset 0 EUC-JP, 1 CP932, 2 UTF-8; any other charset copies the input.
void NormalizeSurface(int charset, const char* input, std::size_t length, std::string* output);

}  // namespace CaboCha
