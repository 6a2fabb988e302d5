#include "nlp/util/width.h"

#include "common/text/utf8.h"
#include "nlp/util/encoding.h"

namespace nlp {
namespace {

// U+FF61..U+FF9D in order.
constexpr char16_t kHalfToFullKana[] =
    u"。「」、・ヲァィゥェォャュョッー"
    u"アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン";
static_assert(sizeof(kHalfToFullKana) / sizeof(char16_t) - 1 == 0xFF9D - 0xFF61 + 1);

bool IsVoicedMark(std::uint32_t c) { return c == 0x3099 || c == 0x309B || c == 0xFF9E; }
bool IsSemiVoicedMark(std::uint32_t c) { return c == 0x309A || c == 0x309C || c == 0xFF9F; }

std::uint32_t MapAscii(std::uint32_t c) {
    if (c == 0x20) return 0x3000;
    if (c == 0x22) return 0x201D;
    if (c == 0x27) return 0x2019;
    if (c == 0x5C) return 0xFFE5;
    if (c >= 0x21 && c <= 0x7E) return c + 0xFEE0;
    return c;
}

std::uint32_t Unify(std::uint32_t c) {
    if (c == 0x2D || c == 0x2010 || c == 0x2011 || c == 0x2212 || c == 0xFF0D) return 0x2212;
    if (c >= 0x2012 && c <= 0x2015) return 0x2015;
    if (c == 0x301C || c == 0xFF5E) return 0xFF5E;
    return c;
}

bool IsHaRow(std::uint32_t c, std::uint32_t base) {
    return c >= base && c <= base + 12 && (c - base) % 3 == 0;
}

// The half-width text of a full-width character, or none.
std::optional<std::string> HalfWidthOf(std::uint32_t c) {
    switch (c) {
        case 0x3000:
            return std::string(" ");
        case 0x3001:
            return std::string("､");
        case 0x3002:
            return std::string("｡");
        case 0x300C:
            return std::string("｢");
        case 0x300D:
            return std::string("｣");
        case 0x3099:
        case 0x309B:
            return std::string("ﾞ");
        case 0x309A:
        case 0x309C:
            return std::string("ﾟ");
        case 0x30FB:
            return std::string("･");
        case 0x30FC:
            return std::string("ｰ");
        case 0x30EF:
            return std::string("ﾜ");
        case 0x30F2:
            return std::string("ｦ");
        case 0x30F3:
            return std::string("ﾝ");
        case 0x30F4:
            return std::string("ｳﾞ");
        case 0x30F7:
            return std::string("ﾜﾞ");
        case 0x30FA:
            return std::string("ｦﾞ");
        case 0x2018:
        case 0x2019:
            return std::string("'");
        case 0x201C:
        case 0x201D:
            return std::string("\"");
        default:
            break;
    }
    if (c >= 0xFF01 && c <= 0xFF5E) return std::string(1, static_cast<char>(c - 0xFEE0));
    if (c >= 0x30A1 && c <= 0x30ED) {
        // Find the half-width base: a plain kana, or a voiced / semi-voiced
        // form one or two codes above it.
        for (std::uint32_t i = 0; i <= 0xFF9D - 0xFF61; ++i) {
            const std::uint32_t full = kHalfToFullKana[i];
            std::string base;
            sorvel::utf8::Append(base, 0xFF61 + i);
            if (full == c) return base;
            bool merged = false;
            if (CombineSoundMark(full, 0x3099, merged) == c && merged) return base + "ﾞ";
            if (CombineSoundMark(full, 0x309A, merged) == c && merged) return base + "ﾟ";
        }
    }
    return std::nullopt;
}

template <typename Map>
std::string WalkThreeByte(const std::string& text, Map map) {
    std::string out;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t size = 0;
        if (lead < 0x80)
            size = 1;
        else if (lead >= 0xC2 && lead <= 0xDF)
            size = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
            size = 3;
        else if (lead >= 0xF0 && lead <= 0xF7)
            size = 4;
        else
            break;
        if (n - i < size) break;  // a cut sequence ends the walk
        if (size == 3) {
            if (auto mapped = map(text.data() + i))
                out += *mapped;
            else
                out.append(text, i, 3);
        } else {
            out.append(text, i, size);
        }
        i += size;
    }
    return out;
}

}  // namespace

std::uint32_t CombineSoundMark(std::uint32_t a, std::uint32_t b, bool& merged) noexcept {
    merged = true;
    if (IsVoicedMark(b)) {
        if (a >= 0x30AB && a <= 0x30C1 && (a % 2) == 1) return a + 1;
        if (a >= 0x30C4 && a <= 0x30C8 && (a % 2) == 0) return a + 1;
        if (IsHaRow(a, 0x30CF)) return a + 1;
        if (a == 0x30A6) return 0x30F4;
        if (a >= 0x304B && a <= 0x3061 && (a % 2) == 1) return a + 1;
        if (a >= 0x3064 && a <= 0x3068 && (a % 2) == 0) return a + 1;
        if (IsHaRow(a, 0x306F)) return a + 1;
        if (a == 0x3046) return 0x3094;
    } else if (IsSemiVoicedMark(b)) {
        if (IsHaRow(a, 0x30CF) || IsHaRow(a, 0x306F)) return a + 2;
    }
    merged = false;
    return a;
}

NormalizedChar NormalizeCharToFullWidth(const char* data, std::size_t length) {
    NormalizedChar result;
    if (length == 0) return result;
    char32_t code = 0;
    const std::size_t size = sorvel::utf8::Decode(data, length, code);
    if (size == 0) {
        // An encoded surrogate passes the text object's checks but has no
        // UTF-8 form: it is deleted, and the text after it goes on. Anything
        // else ends here.
        if (length >= 3 && Utf8ValidLength(data, 3) == 3) {
            result.consumed = 3;
            return result;
        }
        result.consumed = length;
        return result;
    }
    result.consumed = size;
    if ((code >= 0x01 && code <= 0x1F) || (code >= 0x7F && code <= 0x9F)) return result;

    char32_t following = 0;
    std::size_t followingSize = 0;
    if (size < length) followingSize = sorvel::utf8::Decode(data + size, length - size, following);

    if (code >= 0x100) {
        if (code >= 0xFF61 && code <= 0xFF9D) code = kHalfToFullKana[code - 0xFF61];
    } else if (code >= 0x20 && code <= 0x7E) {
        code = MapAscii(code);
    }
    if (followingSize != 0) {
        bool merged = false;
        code = CombineSoundMark(code, following, merged);
        if (merged) result.consumed += followingSize;
    }
    code = Unify(code);
    sorvel::utf8::Append(result.text, code);
    return result;
}

std::string NormalizeToFullWidth(const std::string& text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        NormalizedChar c = NormalizeCharToFullWidth(text.data() + i, text.size() - i);
        if (c.consumed == 0) break;
        out += c.text;
        i += c.consumed;
    }
    return out;
}

std::optional<std::string> HalfWidthKanaOf(const char* p) {
    char32_t code = 0;
    if (sorvel::utf8::Decode(p, 3, code) != 3) return std::nullopt;
    return HalfWidthOf(code);
}

std::string ToHalfWidthKana(const std::string& text) {
    return WalkThreeByte(text, [](const char* p) { return HalfWidthKanaOf(p); });
}

std::string HiraganaToKatakana(const std::string& text) {
    return WalkThreeByte(text, [](const char* p) -> std::optional<std::string> {
        char32_t code = 0;
        if (sorvel::utf8::Decode(p, 3, code) != 3) return std::nullopt;
        if ((code >= 0x3041 && code <= 0x3096) || code == 0x309D || code == 0x309E) {
            std::string out;
            sorvel::utf8::Append(out, code + 0x60);
            return out;
        }
        return std::nullopt;
    });
}

}  // namespace nlp
