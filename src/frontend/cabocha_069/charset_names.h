// Character-set and POS-set names and codes, UTF-8 stepping and the display
// width of text in a tree's character set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace CaboCha {

enum Charset { EUC_JP = 0, CP932 = 1, UTF8 = 2, ASCII = 3 };
enum Posset { IPA = 0, JUMAN = 1, UNIDIC = 2 };

int ParseCharsetName(std::string_view name);
const char* CharsetName(int code);
int ParsePossetName(std::string_view name);

// Code of the character at begin (0 for a lead of four bytes or more and for
// a byte that leads nothing); length receives its byte count, at least 1 and
// never more than end - begin. Lax: the lead byte decides, continuation bytes
// are not checked (unlike the strict codec of common/text/utf8.h).
std::uint16_t DecodeUtf8Char(const char* begin, const char* end, std::size_t* length);

// Columns the text takes in a fixed-width drawing.
std::size_t DisplayWidth(std::string_view text, int charset);

}  // namespace CaboCha
