#include "src/frontend/cabocha_069/surface_normalizer.h"

#include <array>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "common/text/utf8.h"
#include "nlp/util/encoding.h"
#include "src/frontend/cabocha_069/charset_names.h"

namespace CaboCha {
namespace {

using Rule = std::pair<std::u32string, std::u32string>;

// 191 rules, the count of the forms a surface must lose: the two spaces, the
// 94 full-width ASCII forms, 4 further signs, the 63 half-width forms, 20
// kana with a voiced mark and 5 with a semi-voiced mark that become one
// kana, and the 3 voiced pairs with a form of their own (ｳﾞ, ｦﾞ, ﾜﾞ). A
// shorter table would leave some of these forms in the features, which
// then no longer match the model's.
std::vector<Rule> UnicodeRules() {
    std::vector<Rule> rules;
    rules.push_back({U" ", U"___"});
    rules.push_back({U"\u3000", U"___"});
    for (char32_t c = 0xFF01; c <= 0xFF5E; ++c)
        rules.push_back({std::u32string(1, c), std::u32string(1, c - 0xFEE0)});
    rules.push_back({U"\u2015", U"-"});
    rules.push_back({U"\u2019", U"'"});
    rules.push_back({U"\u201D", U"\""});
    rules.push_back({U"\uFFE5", U"\\"});
    // Full-width forms of U+FF61..U+FF9F in order.
    static constexpr char16_t kWide[] = {
        0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
        0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB,
        0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1,
        0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5,
        0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9,
        0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C};
    static_assert(sizeof(kWide) / sizeof(kWide[0]) == 0xFF9F - 0xFF61 + 1);
    for (char32_t c = 0xFF61; c <= 0xFF9F; ++c) {
        const char32_t wide = kWide[c - 0xFF61];
        rules.push_back({std::u32string(1, c), std::u32string(1, wide)});
        const bool voiceable = (c >= 0xFF76 && c <= 0xFF84) || (c >= 0xFF8A && c <= 0xFF8E);
        if (voiceable) rules.push_back({std::u32string{c, 0xFF9E}, std::u32string(1, wide + 1)});
        if (c >= 0xFF8A && c <= 0xFF8E)
            rules.push_back({std::u32string{c, 0xFF9F}, std::u32string(1, wide + 2)});
    }
    rules.push_back({U"\uFF73\uFF9E", U"\u30F4"});
    rules.push_back({U"\uFF66\uFF9E", U"\u30F2\u309B"});
    rules.push_back({U"\uFF9C\uFF9E", U"\u30EF\u309B"});
    return rules;
}

// False when the character has no form in the charset.
bool Encode(char32_t c, int charset, std::string* out) {
    if (charset == UTF8) {
        return sorvel::utf8::Append(*out, c);
    }
    if (c < 0x80) {
        *out += static_cast<char>(c);
        return true;
    }
    const std::uint16_t sjis = nlp::UnicodeToCp932(static_cast<std::uint16_t>(c));
    if (sjis == 0xFFFF || sjis < 0x80) return false;
    if (charset == CP932) {
        if (sjis > 0xFF) *out += static_cast<char>(sjis >> 8);
        *out += static_cast<char>(sjis & 0xFF);
        return true;
    }
    if (sjis >= 0xA1 && sjis <= 0xDF) {
        *out += '\x8E';
        *out += static_cast<char>(sjis);
        return true;
    }
    const unsigned s1 = sjis >> 8, s2 = sjis & 0xFF;
    if (!((s1 >= 0x81 && s1 <= 0x9F) || (s1 >= 0xE0 && s1 <= 0xEF)) || s2 < 0x40 || s2 == 0x7F || s2 > 0xFC)
        return false;
    unsigned j1 = (s1 <= 0x9F ? s1 - 0x70 : s1 - 0xB0) * 2;
    unsigned j2;
    if (s2 < 0x9F) {
        j1 -= 1;
        j2 = s2 - (s2 >= 0x80 ? 0x20 : 0x1F);
    } else {
        j2 = s2 - 0x7E;
    }
    *out += static_cast<char>(j1 | 0x80);
    *out += static_cast<char>(j2 | 0x80);
    return true;
}

struct Table {
    std::map<std::string, std::string, std::less<>> rules;
    std::size_t longest = 0;
};

const Table& TableFor(int charset) {
    static const std::array<Table, 3> tables = [] {
        std::array<Table, 3> t;
        const std::vector<Rule> rules = UnicodeRules();
        for (int cs = 0; cs < 3; ++cs) {
            for (const Rule& rule : rules) {
                std::string key, value;
                bool ok = true;
                for (char32_t c : rule.first) ok = ok && Encode(c, cs, &key);
                for (char32_t c : rule.second) ok = ok && Encode(c, cs, &value);
                if (!ok || key.empty()) continue;
                t[static_cast<std::size_t>(cs)].longest =
                    std::max(t[static_cast<std::size_t>(cs)].longest, key.size());
                t[static_cast<std::size_t>(cs)].rules.emplace(std::move(key), std::move(value));
            }
        }
        return t;
    }();
    return tables[static_cast<std::size_t>(charset)];
}

std::size_t CharLength(int charset, const unsigned char* p, std::size_t left) {
    switch (charset) {
        case CP932:
            return p[0] >= 0x80 && left >= 2 ? 2 : 1;
        case EUC_JP:
            if (p[0] == 0x8F) {
                if (left >= 3 && ((p[1] << 8) | p[2]) > 0xA09F) return 3;
                return left == 2 ? 2 : 1;
            }
            if (p[0] >= 0x80) return left >= 2 ? 2 : 1;
            return 1;
        default: {
            std::size_t length = 1;
            DecodeUtf8Char(reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(p) + left,
                           &length);
            return length;
        }
    }
}

}  // namespace

void NormalizeSurface(int charset, const char* input, std::size_t length, std::string* output) {
    output->clear();
    if (charset < EUC_JP || charset > UTF8) {
        output->assign(input, length);
        return;
    }
    const Table& table = TableFor(charset);
    std::size_t i = 0;
    while (i < length) {
        bool matched = false;
        for (std::size_t n = std::min(table.longest, length - i); n > 0; --n) {
            auto it = table.rules.find(std::string_view(input + i, n));
            if (it != table.rules.end()) {
                *output += it->second;
                i += n;
                matched = true;
                break;
            }
        }
        if (matched) continue;
        const std::size_t n =
            CharLength(charset, reinterpret_cast<const unsigned char*>(input + i), length - i);
        output->append(input + i, n);
        i += n;
    }
}

}  // namespace CaboCha
