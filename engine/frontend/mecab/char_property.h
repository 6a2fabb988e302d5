// Character categories of the analyzer: each UCS-2 code point has one
// 32-bit word (category set, primary category, unknown-word length, group
// and invoke flags), compiled into "char.bin" from "char.def" and used in
// place from the mapping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/frontend/mecab/mmap.h"
#include "engine/frontend/mecab/output_file.h"

namespace orvane2::open_jtalk::MeCab {

class Param;

struct CharInfo {
    std::uint32_t word = 0;

    std::uint32_t type() const { return word & 0x3FFFFu; }
    std::uint32_t default_type() const { return (word >> 18) & 0xFFu; }
    std::uint32_t length() const { return (word >> 26) & 0xFu; }
    std::uint32_t group() const { return (word >> 30) & 1u; }
    std::uint32_t invoke() const { return (word >> 31) & 1u; }
    bool isKindOf(CharInfo c) const { return (type() & c.type()) != 0; }

    static CharInfo make(std::uint32_t type, std::uint32_t default_type, std::uint32_t length,
                         std::uint32_t group, std::uint32_t invoke) {
        return CharInfo{(type & 0x3FFFFu) | (default_type & 0xFFu) << 18 | (length & 0xFu) << 26 |
                        (group & 1u) << 30 | (invoke & 1u) << 31};
    }
};

class CharProperty {
public:
    CharProperty() = default;
    virtual ~CharProperty() = default;

    bool open(const Param& param);
    bool open(const std::string& file);
    void close();

    std::size_t size() const { return names_.size(); }
    const char* name(std::size_t i) const { return i < names_.size() ? names_[i].c_str() : ""; }
    void set_charset(const char* charset);
    int charset() const { return charset_; }

    // Category of the character starting at `begin`; *mblen gets its byte
    // length (at least 1). begin must lie before end.
    CharInfo getCharInfo(const char* begin, const char* end, std::size_t* mblen) const;
    CharInfo getCharInfo(std::uint32_t code) const;

    // Writes "char.bin"; into `outputs` when given.
    static bool compile(const char* cfile, const char* ufile, const char* ofile,
                        OutputFiles* outputs = nullptr);

    const std::string& what() const { return what_; }

private:
    Mmap<char> cmmap_;
    std::vector<std::string> names_;
    const unsigned char* map_ = nullptr;
    int charset_ = 2;
    std::string what_;
};

// The character a backslash escape stands for.
char getEscapedChar(char c);

}  // namespace orvane2::open_jtalk::MeCab
