#include "engine/frontend/mecab/char_property.h"

#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>

#include "engine/foundation/engine_log.h"
#include "engine/foundation/platform/code_page_conversion.h"
#include "engine/frontend/mecab/euc_jp.h"
#include "engine/frontend/mecab/output_file.h"
#include "engine/frontend/mecab/param.h"
#include "engine/frontend/mecab/utils.h"

namespace orvane2::open_jtalk::MeCab {

namespace {

constexpr std::size_t kTableSize = 0xFFFF;
constexpr std::size_t kNameField = 32;

// Multi-byte code to UCS-2, built once per process from the platform's
// code-page conversion. Index: the code's bytes read big-endian.
struct DecodeTable {
    std::vector<std::uint16_t> two_byte = std::vector<std::uint16_t>(65536, 0);
    std::vector<std::uint16_t> three_byte = std::vector<std::uint16_t>(65536, 0);
};

std::uint16_t ConvertOne(std::uint32_t code_page, const char* bytes, std::size_t n) {
    std::u16string out;
    if (!platform::MultiByteToUtf16(code_page, std::string_view(bytes, n), out)) return 0;
    return out.size() == 1 ? static_cast<std::uint16_t>(out[0]) : 0;
}

const DecodeTable& Cp932Table() {
    static const std::unique_ptr<DecodeTable> table = [] {
        auto t = std::make_unique<DecodeTable>();
        for (unsigned lead = 0xA1; lead <= 0xDF; ++lead) {
            const char b[1] = {static_cast<char>(lead)};
            t->two_byte[lead] = ConvertOne(932, b, 1);
        }
        for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
            if (lead >= 0xA1 && lead <= 0xDF) continue;
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                const char b[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                t->two_byte[lead << 8 | trail] = ConvertOne(932, b, 2);
            }
        }
        return t;
    }();
    return *table;
}

std::uint32_t Decode(int charset, const char* begin, const char* end, std::size_t* mblen) {
    const std::size_t avail = static_cast<std::size_t>(end - begin);
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(begin[i]); };
    const unsigned lead = byte(0);
    switch (charset) {
        case CP932:
            if (lead >= 0xA1 && lead <= 0xDF) {
                *mblen = 1;
                return Cp932Table().two_byte[lead];
            }
            if (lead >= 0x80 && avail >= 2) {
                *mblen = 2;
                return Cp932Table().two_byte[lead << 8 | byte(1)];
            }
            *mblen = 1;
            return lead;
        case EUC_JP:
        case EUC_JP_MS:
            return DecodeEucJpChar(charset == EUC_JP ? EucJpForm::kStandard : EucJpForm::kMicrosoft,
                                   reinterpret_cast<const unsigned char*>(begin), avail, mblen);
        case UTF16:
        case UTF16BE:
        case UTF16LE:
            if (avail >= 2) {
                *mblen = 2;
                return charset == UTF16LE ? (byte(1) << 8 | lead) : (lead << 8 | byte(1));
            }
            *mblen = 1;
            return 0;
        case ASCII:
            *mblen = 1;
            return lead;
        default:
            break;
    }
    if (lead < 0x80) {
        *mblen = 1;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0 && avail >= 2) {
        *mblen = 2;
        return (lead & 0x1F) << 6 | (byte(1) & 0x3F);
    }
    if ((lead & 0xF0) == 0xE0 && avail >= 3) {
        *mblen = 3;
        return (lead & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
    }
    if ((lead & 0xF8) == 0xF0 && avail >= 4) {
        *mblen = 4;
        return 0;
    }
    if ((lead & 0xFC) == 0xF8 && avail >= 5) {
        *mblen = 5;
        return 0;
    }
    if ((lead & 0xFE) == 0xFC && avail >= 6) {
        *mblen = 6;
        return 0;
    }
    *mblen = 1;
    return 0;
}

std::vector<std::string> SplitBlanks(const std::string& line, std::size_t max) {
    std::vector<std::string> cols;
    std::istringstream is(line);
    std::string c;
    while (cols.size() < max && is >> c) cols.push_back(c);
    return cols;
}

// A code of char.def: "0x" and hexadecimal digits only, so that "0xZZ" or
// "0x30zz" is refused instead of read as its leading digits. `where` names
// the file and line.
bool ReadHex(const std::string& s, int* out, const std::string& where) {
    bool digits = s.size() >= 3 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    long v = 0;
    for (std::size_t i = 2; digits && i < s.size(); ++i) {
        const char c = s[i];
        int d = 0;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            digits = false;
        v = v * 16 + d;
        if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;
    }
    if (!digits) {
        MECAB_REPORT("std::strlen(s) >= 3 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')",
                     "no hex value: " + s + where);
        return false;
    }
    *out = static_cast<int>(v);
    return true;
}

struct Range {
    int low;
    int high;
    std::vector<std::string> categories;
};

std::uint32_t LoadLE32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

char getEscapedChar(char c) {
    switch (c) {
        case '0':
            return '\0';
        case '\\':
            return '\\';
        case 'a':
            return '\a';
        case 'b':
            return '\b';
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 's':
            return ' ';
        case 't':
            return '\t';
        case 'v':
            return '\v';
        default:
            return '\0';
    }
}

bool CharProperty::open(const Param& param) {
    const std::string file = create_filename(param.get_string("dicdir"), "char.bin");
    return open(file);
}

bool CharProperty::open(const std::string& file) {
    close();
    what_.clear();
    if (!cmmap_.open(file, "r")) {
        what_ = MECAB_CHECK_TEXT("cmmap_->open(filename, \"r\")", cmmap_.what());
        return false;
    }
    const std::size_t size = cmmap_.byte_size();
    const auto* p = reinterpret_cast<const unsigned char*>(cmmap_.bytes());
    if (size < 4) {
        what_ = MECAB_CHECK_TEXT("fsize == 32 * csize + 0x40000", "invalid file size: " + file);
        close();
        return false;
    }
    const std::uint32_t csize = LoadLE32(p);
    if (csize > 256 || size != static_cast<std::size_t>(32) * csize + 4 + 4 * kTableSize) {
        what_ = MECAB_CHECK_TEXT("fsize == 32 * csize + 0x40000", "invalid file size: " + file);
        close();
        return false;
    }
    for (std::uint32_t i = 0; i < csize; ++i) {
        const char* n = reinterpret_cast<const char*>(p + 4 + kNameField * i);
        names_.emplace_back(n, strnlen(n, kNameField));
    }
    map_ = p + 4 + kNameField * csize;
    return true;
}

void CharProperty::close() {
    cmmap_.close();
    names_.clear();
    map_ = nullptr;
}

void CharProperty::set_charset(const char* charset) { charset_ = decode_charset(charset); }

CharInfo CharProperty::getCharInfo(std::uint32_t code) const {
    if (map_ == nullptr) return CharInfo{};
    if (code >= kTableSize) code = 0;  // outside the table: treated as code 0 (DEFAULT)
    CharInfo c{LoadLE32(map_ + 4 * code)};
    // A damaged table may name a category that does not exist.
    if (c.default_type() >= names_.size()) c = CharInfo{};
    return c;
}

CharInfo CharProperty::getCharInfo(const char* begin, const char* end, std::size_t* mblen) const {
    if (begin >= end) {
        *mblen = 1;
        return getCharInfo(0u);
    }
    const std::uint32_t code = Decode(charset_, begin, end, mblen);
    return getCharInfo(code);
}

bool CharProperty::compile(const char* cfile, const char* ufile, const char* ofile, OutputFiles* outputs) {
    std::string ctext;
    {
        std::ifstream ifs(native_path(std::string(cfile)), std::ios::binary);
        if (!ifs) {
            OutputLog(kLogWarning, "%s is not found. minimum setting is used", cfile);
            ctext = "DEFAULT 1 0 0\nSPACE   0 1 0\n0x0020 SPACE\n";
        } else {
            std::ostringstream os;
            os << ifs.rdbuf();
            ctext = os.str();
        }
    }
    std::map<std::string, CharInfo> category;
    std::vector<std::string> category_ary;
    std::vector<Range> ranges;
    {
        std::istringstream is(ctext);
        std::string line;
        for (std::size_t number = 1; std::getline(is, line); ++number) {
            const std::string where = " (" + std::string(cfile) + " line " + std::to_string(number) + ")";
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.size() >= 8191) line.resize(8191);
            if (line.empty() || line[0] == '#') continue;
            const std::vector<std::string> col = SplitBlanks(line, 512);
            if (col.size() < 2) {
                MECAB_REPORT("size >= 2", "format error: " + line + where);
                return false;
            }
            if (col[0].compare(0, 2, "0x") != 0) {
                if (col.size() < 4) {
                    MECAB_REPORT("size >= 4", "format error: " + line + where);
                    return false;
                }
                if (category.count(col[0]) != 0) {
                    MECAB_REPORT("category.find(key) == category.end()",
                                 "category " + col[0] + " is already defined" + where);
                    return false;
                }
                // Whole numbers that fit their bits: "x" or 2 would otherwise
                // be stored as some other setting.
                static const char* const kFields[] = {"invoke", "group", "length"};
                static const long long kLargest[] = {1, 1, 15};
                long long values[3] = {};
                for (int f = 0; f < 3; ++f) {
                    if (!ParseDecimal(col[f + 1], values[f]) || values[f] < 0 || values[f] > kLargest[f]) {
                        MECAB_REPORT("field is an integer in range",
                                     std::string("not a number from 0 to ") + std::to_string(kLargest[f]) +
                                         " in column " + std::to_string(f + 2) + " (" + kFields[f] +
                                         "): " + col[f + 1] + where);
                        return false;
                    }
                }
                const std::uint32_t id = static_cast<std::uint32_t>(category.size());
                category[col[0]] = CharInfo::make(0, id, static_cast<std::uint32_t>(values[2]),
                                                  static_cast<std::uint32_t>(values[1]),
                                                  static_cast<std::uint32_t>(values[0]));
                category_ary.push_back(col[0]);
                continue;
            }
            Range r{};
            const std::size_t dots = col[0].find("..");
            if (dots != std::string::npos) {
                if (!ReadHex(col[0].substr(0, dots), &r.low, where) ||
                    !ReadHex(col[0].substr(dots + 2), &r.high, where))
                    return false;
            } else {
                if (!ReadHex(col[0], &r.low, where)) return false;
                r.high = r.low;
            }
            if (!(r.low >= 0 && r.low < 0xFFFF && r.high >= 0 && r.high < 0xFFFF && r.low <= r.high)) {
                MECAB_REPORT(
                    "r.low >= 0 && r.low < 0xffff && r.high >= 0 && r.high < 0xffff && "
                    "r.low <= r.high",
                    "range error: low=" + std::to_string(r.low) + " high=" + std::to_string(r.high) + where);
                return false;
            }
            for (std::size_t i = 1; i < col.size(); ++i) {
                if (col[i][0] == '#') break;
                if (category.count(col[i]) == 0) {
                    MECAB_REPORT("category.find(std::string(col[i])) != category.end()",
                                 "category [" + col[i] + "] is undefined" + where);
                    return false;
                }
                r.categories.push_back(col[i]);
            }
            ranges.push_back(std::move(r));
        }
    }
    if (category.size() >= 18) {
        MECAB_REPORT("category.size() < 18", "too many categories(>= 18)");
        return false;
    }
    if (category.count("DEFAULT") == 0) {
        MECAB_REPORT("category.find(\"DEFAULT\") != category.end()", "category [DEFAULT] is undefined");
        return false;
    }
    if (category.count("SPACE") == 0) {
        MECAB_REPORT("category.find(\"SPACE\") != category.end()", "category [SPACE] is undefined");
        return false;
    }

    std::string utext;
    {
        std::ifstream ifs(native_path(std::string(ufile)), std::ios::binary);
        if (!ifs) {
            OutputLog(kLogWarning, "%s is not found. minimum setting is used.", ufile);
            utext = "DEFAULT,0,0,0,*\nSPACE,0,0,0,*\n";
        } else {
            std::ostringstream os;
            os << ifs.rdbuf();
            utext = os.str();
        }
    }
    std::set<std::string> unk;
    {
        std::istringstream is(utext);
        std::string line;
        while (std::getline(is, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::vector<char> buf(line.begin(), line.end());
            buf.push_back('\0');
            char* col[2];
            // A blank line has no field: it names no category.
            const std::size_t n = line.empty() ? 0 : tokenizeCSV(buf.data(), col, 2);
            if (n < 1) {
                MECAB_REPORT("n >= 1", "format error: " + line);
                return false;
            }
            const std::string key = col[0];
            if (category.count(key) == 0) {
                MECAB_REPORT("category.find(key) != category.end()",
                             "category [" + key + "] is undefined in " + ufile);
                return false;
            }
            unk.insert(key);
        }
    }
    for (const auto& c : category) {
        if (unk.count(c.first) == 0) {
            MECAB_REPORT("unk.find(it->first) != unk.end()",
                         "category [" + c.first + "] is undefined in " + ufile);
            return false;
        }
    }

    const auto encode = [&](const std::vector<std::string>& list, std::uint32_t* out) {
        if (list.empty()) {
            MECAB_REPORT("c.size()", "category size is empty");
            return false;
        }
        CharInfo base = category[list[0]];
        std::uint32_t type = 0;
        for (const std::string& name : list) type |= 1u << category[name].default_type();
        *out = CharInfo::make(type, base.default_type(), base.length(), base.group(), base.invoke()).word;
        return true;
    };
    std::vector<std::uint32_t> table(kTableSize);
    std::uint32_t def = 0;
    if (!encode({"DEFAULT"}, &def)) return false;
    std::fill(table.begin(), table.end(), def);
    for (const Range& r : ranges) {
        std::uint32_t w = 0;
        if (!encode(r.categories, &w)) return false;
        for (int i = r.low; i <= r.high; ++i) table[static_cast<std::size_t>(i)] = w;
    }

    std::string out;
    const auto put32 = [&](std::uint32_t v) {
        const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
        out.append(b, 4);
    };
    put32(static_cast<std::uint32_t>(category_ary.size()));
    for (const std::string& name : category_ary) {
        char field[kNameField] = {};
        std::memcpy(field, name.data(), std::min<std::size_t>(name.size(), kNameField - 1));
        out.append(field, kNameField);
    }
    for (std::uint32_t w : table) put32(w);
    std::string reason;
    if (!WriteOutput(ofile, out, outputs, reason)) {
        MECAB_REPORT("ofs", reason);
        return false;
    }
    return true;
}

}  // namespace orvane2::open_jtalk::MeCab
