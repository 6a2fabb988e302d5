#include "src/frontend/smecab/smecab_feature_decoder.h"

#include <vector>

#include "nlp/langdata/zu_vocabulary.h"
#include "nlp/util/encoding.h"
#include "nlp/util/string_util.h"
#include "src/frontend/smecab/smecab_dic_file.h"

namespace FE_SMecab {
namespace {

constexpr const char* kRuleNames[33] = {"P1",  "P2",  "P3",  "P4",  "C1",  "C2", "C3", "C4", "F1",
                                        "F2",  "F3",  "F4",  "F5",  "F6",  "S1", "S2", "S3", "K1",
                                        "K2",  "K3",  "K4",  "K5",  "K6",  "K7", "K8", "A1", "CF1",
                                        "CF2", "CF3", "CF4", "CF5", "CF6", "*"};
// CP932 names of the part-of-speech conditions 1-5.
constexpr const char* kConditions[6] = {"",
                                        "\x96\xBC\x8E\x8C",
                                        "\x93\xAE\x8E\x8C",
                                        "\x8C\x60\x97\x65\x8E\x8C",
                                        "\x93\xC1\x8E\xEA\x8F\x95\x93\xAE\x8E\x8C",
                                        "\x98\x41\x91\xCC\x8F\x43\x8F\xFC\x90\xDF"};
constexpr const char* kComparisons[4] = {"eq", "le", "ge", ""};
constexpr const char* kAsterisk = "\x81\x96";

int Nibble(unsigned v) { return (v & 0x8) ? static_cast<int>(v & 0xF) - 16 : static_cast<int>(v & 0xF); }

void RuleName(unsigned code, std::string& out) {
    if (code < 33) out += kRuleNames[code];
}

// One unit: items then rules. Returns the first item byte (0 when cut).
unsigned char DecodeUnit(const unsigned char*& p, const unsigned char* end, std::string& out) {
    if (p >= end) return 0;
    const unsigned char first = *p;
    const bool k = (first & 0x40) != 0;
    out += k ? "kaccent=" : "accent=";
    while (p < end) {
        const unsigned char b = *p++;
        bool numbers = false;
        if (b & 0x80) {
            const std::size_t count = (b & 0x40) ? 3 : 2;
            if (static_cast<std::size_t>(end - p) < count) {
                p = end;
                break;
            }
            out += std::to_string(p[0]) + "-" + std::to_string(p[1]);
            if (count == 3 && k) out += "-" + std::to_string(p[2]);
            p += count;
            numbers = true;
        }
        const unsigned s = (b >> 2) & 0xF;
        if (s != 0) {
            if (numbers) out += ",";
            out += "s" + std::to_string(s - 1);
        } else if (!numbers) {
            out += "*";
        }
        if (!(b & 0x01)) break;
        out += ",";
    }
    out += ":";
    out += k ? "kaccent_con=" : "accent_con=";
    while (p < end) {
        const unsigned char r = *p++;
        const bool hasX = (r & 0x02) != 0;
        const bool hasElse = (r & 0x01) != 0;
        const std::size_t need = (hasX ? 1 : 0) + (hasElse ? 2 : 0);
        if (static_cast<std::size_t>(end - p) < need) {
            p = end;
            break;
        }
        const unsigned char x = hasX ? *p++ : 0;
        unsigned char e0 = 0, e1 = 0;
        if (hasElse) {
            e0 = *p++;
            e1 = *p++;
        }
        const unsigned condition = x >> 5;
        if (hasX && condition >= 1 && condition <= 5) out += std::string(kConditions[condition]) + "%";
        RuleName(r >> 2, out);
        if (hasX && (x & 0x10)) out += "@" + std::to_string(Nibble(x));
        if (hasElse) {
            out += kComparisons[e1 >> 6];
            out += std::to_string((e1 >> 3) & 7);
            out += "else";
            RuleName(((e1 & 7u) << 3) | (e0 >> 5), out);
            if (e0 & 0x10) out += "@" + std::to_string(Nibble(e0));
        }
        if (hasX && condition != 0) {
            out += ",";
            continue;
        }
        break;
    }
    if (out.size() >= 2 && out.compare(out.size() - 2, 2, ",*") == 0) out.resize(out.size() - 2);
    return first;
}

}  // namespace

void DecodeReading(const unsigned char*& p, const unsigned char* end, std::string& out) {
    bool empty = true;
    while (p < end && *p != 0) {
        const unsigned char b = *p++;
        if (b == '/') {
            if (empty) out += kAsterisk;
            out.push_back('/');
            empty = true;
            continue;
        }
        if (b >= 0xA1 && b <= 0xDF) {
            out.push_back('\x83');
            out.push_back(static_cast<char>(b - 0x61));
        } else if (b >= 0xE0 && b <= 0xF6) {
            out.push_back('\x83');
            out.push_back(static_cast<char>(b - 0x60));
        } else if (b == 0xFC) {
            out += "\x81\x5B";
        } else if (b >= 0x30 && b <= 0x39) {
            out.push_back('\x82');
            out.push_back(static_cast<char>(b + 0x1F));
        } else if ((b >= 0x41 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A)) {
            continue;
        } else {
            out.push_back(static_cast<char>(b));
        }
        empty = false;
    }
    if (empty) out += kAsterisk;
    if (p < end) ++p;  // the zero byte
}

void DecodeAccent(const unsigned char*& p, const unsigned char* end, std::string& out) {
    if (p >= end) return;
    const bool braces = (*p & 0x02) != 0;
    if (braces) out += "{";
    while (p < end) {
        const unsigned char first = DecodeUnit(p, end, out);
        if (!(first & 0x02)) break;
        out += "/";
    }
    if (braces) out += "}";
}

void RemoveAlternatives(std::uint64_t classBits, std::string& read, std::string& pron, std::string& accent) {
    if (classBits == 0) return;
    auto keep = [classBits](const std::vector<std::string>& parts) {
        std::vector<std::string> kept;
        for (std::size_t i = 0; i < parts.size(); ++i)
            if (i >= 64 || !((classBits >> i) & 1u)) kept.push_back(parts[i]);
        return kept;
    };
    auto join = [](const std::vector<std::string>& parts) {
        std::string out;
        for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
        return out;
    };
    read = join(keep(nlp::SplitString("/", read)));
    pron = join(keep(nlp::SplitString("/", pron)));
    std::string inner = accent;
    if (inner.size() >= 2 && inner.front() == '{' && inner.back() == '}')
        inner = inner.substr(1, inner.size() - 2);
    const auto units = keep(nlp::SplitString("/", inner));
    accent = units.size() > 1 ? "{" + join(units) + "}" : join(units);
}

namespace {

// The record at `offset` decoded up to its accent information, which `p`
// then points at; `written` is the written form (indexes at -2 and -1 before
// it). False when the offset lies outside the set's features. A record ends
// by its own terminators, so it is read whole, however long; only the end of
// the area (before the zero byte the reader appends) bounds it.
bool DecodeRecord(const SMecabDicFile& set, std::uint32_t offset, const unsigned char*& p,
                  const unsigned char*& recordEnd, const unsigned char*& written, std::string& read,
                  std::string& pron) {
    p = set.FeatureAt(offset);
    if (p == nullptr) return false;
    recordEnd = reinterpret_cast<const unsigned char*>(set.features().data()) + set.features().size() - 1;
    if (recordEnd - p < 2) return false;
    written = p + 2;
    p += 2;
    while (p < recordEnd && *p != 0) ++p;
    if (p < recordEnd) ++p;
    DecodeReading(p, recordEnd, read);
    if (recordEnd - p >= 3 && p[0] == 0xFE && p[1] == 0x01 && p[2] == 0x00) {
        pron = read;
        p += 3;
    } else {
        DecodeReading(p, recordEnd, pron);
    }
    return true;
}

}  // namespace

bool DecodeReadings(const SMecabDicFile& set, std::uint32_t offset, std::string& read, std::string& pron) {
    const unsigned char *p = nullptr, *recordEnd = nullptr, *written = nullptr;
    return DecodeRecord(set, offset, p, recordEnd, written, read, pron);
}

bool FillMorph(const SMecabDicFile& set, std::uint32_t offset, std::uint8_t cform, std::uint64_t classBits,
               fe_commlangzu::ZuMorph& morph) {
    using fe_commlangzu::Vocabulary;
    const unsigned char *p = nullptr, *recordEnd = nullptr, *written = nullptr;
    std::string read, pron, accent;
    if (!DecodeRecord(set, offset, p, recordEnd, written, read, pron)) return false;
    morph.posId = fe_commlangzu::VocabularyId(Vocabulary::Pos, written[-2]);
    morph.ctypeId = fe_commlangzu::VocabularyId(Vocabulary::Ctype, written[-1]);
    morph.cformId = fe_commlangzu::VocabularyId(Vocabulary::Cform, cform);
    const unsigned char* writtenEnd = written;
    while (writtenEnd < recordEnd && *writtenEnd != 0) ++writtenEnd;
    morph.base = nlp::Utf8ToCp932(reinterpret_cast<const char*>(written),
                                  static_cast<std::size_t>(writtenEnd - written), " ");
    DecodeAccent(p, recordEnd, accent);
    RemoveAlternatives(classBits, read, pron, accent);
    morph.ParseYomiFeature(read, pron, accent);
    return true;
}

}  // namespace FE_SMecab
