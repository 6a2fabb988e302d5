// Small utilities shared by the analyzer: character-set names, file names,
// CSV sources of a directory and CSV field splitting.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvane2::open_jtalk::MeCab {

// EUC_JP is the standard JIS mapping; its Microsoft form (code page 932's
// characters on the two-byte plane) has its own names and number.
enum Charset {
    EUC_JP = 0,
    CP932 = 1,
    UTF8 = 2,
    UTF16 = 3,
    UTF16LE = 4,
    UTF16BE = 5,
    ASCII = 6,
    EUC_JP_MS = 7
};

// Every name not recognised reads as UTF-8.
int decode_charset(const std::string& name);
// The same, but -1 for a name not recognised.
int decode_known_charset(const std::string& name);

// Directory and file name joined with "/" unless the directory is empty or
// already ends in a separator ("/" or "\").
std::string create_filename(const std::string& dir, const std::string& file);

// Every file of `dir` whose name ends in ".csv", in name order.
std::vector<std::string> enum_csv_dictionaries(const std::string& dir);

bool file_exists(const std::string& path);

// A whole decimal integer: an optional sign and digits, blanks and tabs
// allowed around it. False for anything else and for a value beyond 64 bits.
bool ParseDecimal(std::string_view text, long long& value);

// Splits `text` in place (NUL-cutting) into at most `max` CSV fields, the
// last keeping the rest of the text. Returns the number of fields.
std::size_t tokenizeCSV(char* text, char** out, std::size_t max);

}  // namespace orvane2::open_jtalk::MeCab

namespace orvane2::open_jtalk::MeCab {
// A path as the file layer opens it ("\" accepted as a separator).
std::string native_path(const std::string& path);
}  // namespace orvane2::open_jtalk::MeCab
