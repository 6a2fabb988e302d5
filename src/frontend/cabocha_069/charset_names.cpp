#include "src/frontend/cabocha_069/charset_names.h"

#include <iostream>
#include <string>

namespace CaboCha {
namespace {

std::string Lower(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

int ParseCharsetName(std::string_view name) {
    const std::string n = Lower(name);
    if (n == "sjis" || n == "shift-jis" || n == "shift_jis" || n == "cp932") return CP932;
    if (n == "euc" || n == "euc_jp" || n == "euc-jp" || n == "euc-jp-win" || n == "euc-jp-ms" ||
        n == "eucjp-ms")
        return EUC_JP;
    if (n == "utf8" || n == "utf_8" || n == "utf-8" || n == "utf") return UTF8;
    if (n == "ascii") return ASCII;
    std::cerr << "Cannot parse " << name << std::endl;
    return ASCII;
}

const char* CharsetName(int code) {
    switch (code) {
        case EUC_JP:
            return "EUC-JP";
        case CP932:
            return "CP932";
        case UTF8:
            return "UTF8";
        default:
            break;
    }
    std::cerr << "charset " << code << " is not defined, use SHIFT-JIS" << std::endl;
    return "SHIFT-JIS";
}

int ParsePossetName(std::string_view name) {
    const std::string n = Lower(name);
    if (n == "juman") return JUMAN;
    if (n == "unidic") return UNIDIC;
    return IPA;
}

std::uint16_t DecodeUtf8Char(const char* begin, const char* end, std::size_t* length) {
    // Lax stepping: the lead byte alone decides the length (continuations
    // are taken as they come, 5- and 6-byte leads included). A length is only
    // taken when that many bytes remain, so nothing is read past `end`.
    const std::size_t left = static_cast<std::size_t>(end - begin);
    *length = 1;
    if (left == 0) return 0;
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(begin[i]); };
    const unsigned char lead = b(0);
    if (lead < 0x80) return lead;
    if ((lead & 0xE0) == 0xC0 && left >= 2) {
        *length = 2;
        return static_cast<std::uint16_t>(((lead & 0x1F) << 6) | (b(1) & 0x3F));
    }
    if ((lead & 0xF0) == 0xE0 && left >= 3) {
        *length = 3;
        return static_cast<std::uint16_t>(((lead & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F));
    }
    if ((lead & 0xF8) == 0xF0 && left >= 4) {
        *length = 4;
    } else if ((lead & 0xFC) == 0xF8 && left >= 5) {
        *length = 5;
    } else if ((lead & 0xFE) == 0xFC && left >= 6) {
        *length = 6;
    }
    return 0;
}

std::size_t DisplayWidth(std::string_view text, int charset) {
    std::size_t width = 0;
    std::size_t i = 0;
    const std::size_t n = text.size();
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    while (i < n) {
        switch (charset) {
            case EUC_JP:
                if (b(i) < 0x80) {
                    i += 1;
                    width += 1;
                } else if (b(i) == 0x8F) {
                    if (i + 2 < n && ((b(i + 1) << 8) | b(i + 2)) >= 0xA0A0) {
                        i += 3;
                        width += 2;
                    } else {
                        i += 1;
                        width += 1;
                    }
                } else if (i + 1 < n) {
                    i += 2;
                    width += 2;
                } else {
                    i += 1;
                    width += 1;
                }
                break;
            case CP932:
                if (b(i) >= 0x80 && i + 1 < n) {
                    i += 2;
                    width += 2;
                } else {
                    i += 1;
                    width += 1;
                }
                break;
            case UTF8: {
                std::size_t len = 1;
                DecodeUtf8Char(text.data() + i, text.data() + n, &len);
                i += len;
                width += len == 1 ? 1 : 2;
                break;
            }
            default:
                i += 1;
                width += 1;
                break;
        }
    }
    return width;
}

}  // namespace CaboCha
