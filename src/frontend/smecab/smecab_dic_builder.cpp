#include "src/frontend/smecab/smecab_dic_builder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/text/utf8.h"
#include "nlp/langdata/zu_vocabulary.h"
#include "nlp/package/basic_filebuf.h"
#include "nlp/util/encoding.h"
#include "nlp/util/string_util.h"
#include "nlp/util/width.h"

namespace FE_SMecab {
namespace {

using fe_commlangzu::Vocabulary;

constexpr std::size_t kMaxFeatureRecord = 256;
constexpr const char* kFormatError = "input data format error.";

// Connection rule names by code; 32 is "*".
constexpr const char* kRuleNames[33] = {"P1",  "P2",  "P3",  "P4",  "C1",  "C2", "C3", "C4", "F1",
                                        "F2",  "F3",  "F4",  "F5",  "F6",  "S1", "S2", "S3", "K1",
                                        "K2",  "K3",  "K4",  "K5",  "K6",  "K7", "K8", "A1", "CF1",
                                        "CF2", "CF3", "CF4", "CF5", "CF6", "*"};
// Part-of-speech conditions 1-5, in UTF-8 as the record text carries them.
constexpr const char* kPosConditions[6] = {"", "名詞", "動詞", "形容詞", "特殊助動詞", "連体修飾節"};
constexpr const char* kComparisons[3] = {"eq", "le", "ge"};

struct EncodeError {
    _mkdicError error;
};

std::size_t AlternativeCount(const std::string& text) {
    if (text.empty() || text[0] != '{') return 1;
    return 1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), '/'));
}

std::string WithoutBraces(const std::string& text) {
    if (text.empty() || text[0] != '{') return text;
    // Without its first and last character.
    return text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
}

long ToLong(const std::string& text) {
    errno = 0;
    const long v = std::strtol(text.c_str(), nullptr, 10);
    return v;
}

int RuleCode(const std::string& name) {
    for (int i = 0; i < 33; ++i)
        if (name == kRuleNames[i]) return i;
    return -1;
}

// One decimal number 0..255 of an accent item; throws the format error
// otherwise.
unsigned char AccentNumber(const std::string& text) {
    if (text.empty() || text.size() > 3) throw EncodeError{{3, kFormatError}};
    unsigned value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') throw EncodeError{{3, kFormatError}};
        value = value * 10 + static_cast<unsigned>(ch - '0');
    }
    if (value > 255) throw EncodeError{{3, kFormatError}};
    return static_cast<unsigned char>(value);
}

// A shift "@n" (-8..7) as its 4-bit form.
unsigned char Shift(const std::string& text) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || end == nullptr || *end != '\0') throw EncodeError{{3, kFormatError}};
    if (v < -8 || v > 7) throw EncodeError{{2, "acccon bind value overflow."}};
    return static_cast<unsigned char>(v & 0xF);
}

// One connection rule: [condition "%"] name ["@" shift] [cmp digit "else"
// name ["@" shift]]. Names the encoder does not know become "*".
void EncodeRule(std::string rule, bool& hasCondition, std::string& out) {
    unsigned condition = 0;
    const std::size_t percent = rule.find('%');
    if (percent != std::string::npos) {
        const std::string name = rule.substr(0, percent);
        for (unsigned i = 1; i < 6; ++i)
            if (name == kPosConditions[i]) condition = i;
        rule = rule.substr(percent + 1);
    }
    std::string elsePart;
    for (int cmp = 0; cmp < 3; ++cmp) {
        const std::size_t at = rule.find(kComparisons[cmp]);
        if (at != std::string::npos && at > 0 && rule.find("else", at) != std::string::npos) {
            elsePart = rule.substr(at);
            rule = rule.substr(0, at);
            break;
        }
    }
    std::string shift;
    const std::size_t atSign = rule.find('@');
    if (atSign != std::string::npos) {
        shift = rule.substr(atSign + 1);
        rule = rule.substr(0, atSign);
    }
    int code = RuleCode(rule);
    if (code < 0) code = 32;
    const bool hasX = condition != 0 || !shift.empty();
    unsigned char x = static_cast<unsigned char>(condition << 5);
    if (!shift.empty()) x |= static_cast<unsigned char>(0x10 | Shift(shift));
    unsigned char e0 = 0, e1 = 0;
    const bool hasElse = !elsePart.empty();
    if (hasElse) {
        int cmp = 0;
        while (elsePart.compare(0, 2, kComparisons[cmp]) != 0) ++cmp;
        const std::size_t elseAt = elsePart.find("else");
        const std::string digit = elsePart.substr(2, elseAt - 2);
        if (digit.size() != 1 || digit[0] < '0' || digit[0] > '9') throw EncodeError{{3, kFormatError}};
        if (digit[0] > '7') throw EncodeError{{2, "acccon bind value overflow."}};
        std::string target = elsePart.substr(elseAt + 4);
        std::string elseShift;
        const std::size_t at2 = target.find('@');
        if (at2 != std::string::npos) {
            elseShift = target.substr(at2 + 1);
            target = target.substr(0, at2);
        }
        int elseCode = RuleCode(target);
        if (elseCode < 0) elseCode = 32;
        e1 = static_cast<unsigned char>((cmp << 6) | ((digit[0] - '0') << 3) | (elseCode >> 3));
        e0 = static_cast<unsigned char>((elseCode & 7) << 5);
        if (!elseShift.empty()) e0 |= static_cast<unsigned char>(0x10 | Shift(elseShift));
    }
    out.push_back(static_cast<char>((code << 2) | (hasX ? 2 : 0) | (hasElse ? 1 : 0)));
    if (hasX) out.push_back(static_cast<char>(x));
    if (hasElse) {
        out.push_back(static_cast<char>(e0));
        out.push_back(static_cast<char>(e1));
    }
    hasCondition = condition != 0;
}

// One accent alternative: its items, then its connection rules.
void EncodeUnit(const std::string& alternative, bool moreUnits, std::string& out) {
    const std::size_t colon = alternative.find(':');
    const std::string accentPart = alternative.substr(0, colon);
    std::string connection = colon == std::string::npos ? std::string() : alternative.substr(colon + 1);
    bool k = false;
    std::string items;
    if (accentPart.rfind("kaccent=", 0) == 0) {
        k = true;
        items = accentPart.substr(8);
    } else if (accentPart.rfind("accent=", 0) == 0) {
        items = accentPart.substr(7);
    } else {
        throw EncodeError{{3, kFormatError}};
    }
    const auto list = nlp::SplitString("|", items);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string& item = list[i];
        unsigned char flag = k ? 0x40 : 0;
        if (i + 1 < list.size()) flag |= 0x01;
        if (i == 0 && moreUnits) flag |= 0x02;
        if (item == "*") {
            out.push_back(static_cast<char>(flag));
        } else if (item.size() == 2 && (item[0] == 'S' || item[0] == 's') && item[1] >= '0' &&
                   item[1] <= '9') {
            out.push_back(static_cast<char>(flag | ((item[1] - '0' + 1) << 2)));
        } else {
            const auto numbers = nlp::SplitString("-", item);
            if (numbers.size() != (k ? 3u : 2u)) throw EncodeError{{3, kFormatError}};
            out.push_back(static_cast<char>(flag | 0x80));
            for (const auto& n : numbers) out.push_back(static_cast<char>(AccentNumber(n)));
        }
    }
    for (const char* prefix : {"kaccent_con=", "accent_con="}) {
        if (connection.rfind(prefix, 0) == 0) {
            connection = connection.substr(std::strlen(prefix));
            break;
        }
    }
    // A rule without a condition ends the list; a list ending in a condition
    // gets the closing "*".
    const auto rules = nlp::SplitString(",", connection);
    bool hasCondition = false;
    for (const auto& rule : rules) {
        EncodeRule(rule, hasCondition, out);
        if (!hasCondition) break;
    }
    if (hasCondition) out.push_back(static_cast<char>(32 << 2));
}

}  // namespace

std::vector<_mkdicError> SMecabDicBuilder::EncodeKana(const std::string& text, std::string& out) {
    std::vector<_mkdicError> errors;
    const std::string body = WithoutBraces(text);
    bool bad = false;
    std::size_t at = 0;
    while (at < body.size()) {
        const auto lead = static_cast<unsigned char>(body[at]);
        if (lead > 0xFD) {
            errors.push_back({3, kFormatError});
            return errors;
        }
        char32_t code = 0;
        const std::size_t n = sorvel::utf8::Decode(body.data() + at, body.size() - at, code);
        if (n == 0) {
            bad = true;
            ++at;
            continue;
        }
        at += n;
        int byte = -1;
        if (code >= 0x30A1 && code <= 0x30F6)
            byte = static_cast<int>(code - 0x3000);
        else if (code == 0x30FC)
            byte = 0xFC;
        else if (code >= 0xFF10 && code <= 0xFF19)
            byte = static_cast<int>(code - 0xFF10 + 0x30);
        else if (code == '!' || code == '/' || code == '^' || code == '{' || code == '|' || code == '}')
            byte = static_cast<int>(code);
        else if (code == 0xFF0A)
            continue;  // the full-width asterisk stands for "no reading"
        if (byte < 0) {
            // Letters have codes of their own but are not readings.
            bad = true;
            continue;
        }
        out.push_back(static_cast<char>(byte));
    }
    if (bad) errors.push_back({1, ""});
    return errors;
}

std::vector<_mkdicError> SMecabDicBuilder::EncodeAccent(const std::string& text, std::string& out) {
    std::vector<_mkdicError> errors;
    try {
        const auto alternatives = text.empty() || text[0] != '{' ? std::vector<std::string>{text}
                                                                 : nlp::SplitString("/", WithoutBraces(text));
        for (std::size_t i = 0; i < alternatives.size(); ++i)
            EncodeUnit(alternatives[i], i + 1 < alternatives.size(), out);
    } catch (const EncodeError& e) {
        errors.push_back(e.error);
    }
    return errors;
}

std::vector<_mkdicError> SMecabDicBuilder::AddEntry(const std::string& key, std::vector<SMecabToken>& tokens,
                                                    const std::string& record) {
    std::vector<_mkdicError> errors;
    // The accent field may hold commas: it is the rest after the twelfth.
    std::vector<std::string> f;
    std::size_t start = 0;
    while (f.size() < 12) {
        const std::size_t comma = record.find(',', start);
        if (comma == std::string::npos) break;
        f.push_back(record.substr(start, comma - start));
        start = comma + 1;
    }
    if (f.size() < 12) {
        errors.push_back({3, kFormatError});
        return errors;
    }
    f.push_back(record.substr(start));

    SMecabToken token;
    token.word0 = static_cast<std::uint16_t>(static_cast<unsigned long>(ToLong(f[0])) & 0x1FFF);
    for (const auto& t : tokens) {
        if (t.posId() == token.word0) {
            char message[256];
            std::snprintf(message, sizeof message,
                          "The same key and ID are already registered. (key=\"%s\", id=%d)", key.c_str(),
                          static_cast<int>(token.word0));
            errors.push_back({2, message});
            break;
        }
    }
    // Clamped, not wrapped: a level past the 16-bit range ("40000") must stay
    // expensive (or, below it, preferred) instead of turning over. Only
    // -32768 written as itself marks a forced word; lower levels stop at
    // -32767, as resolved costs do.
    const long level = ToLong(f[2]);
    token.cost = static_cast<std::int16_t>(level == -32768 ? -32768L : std::clamp(level, -32767L, 32767L));

    std::string pos;
    for (int i = 3; i <= 6; ++i) {
        if (f[i] == "*") continue;
        if (!pos.empty()) pos += "-";
        pos += f[i];
    }
    const std::size_t posIndex = fe_commlangzu::VocabularyIndexOf(Vocabulary::Pos, pos);
    if (posIndex == 0) errors.push_back({3, "pos can not be found in the table."});
    std::size_t ctype = 0;
    // Only "*" means none; an empty name is looked up like any other.
    if (f[7].empty() || f[7][0] != '*') {
        ctype = fe_commlangzu::VocabularyIndexOf(Vocabulary::Ctype, f[7]);
        if (ctype == 0) errors.push_back({1, "ctype can not be found in the table."});
    }
    std::size_t cform = 0;
    if (f[8].empty() || f[8][0] != '*') {
        cform = fe_commlangzu::VocabularyIndexOf(Vocabulary::Cform, f[8]);
        if (cform == 0) errors.push_back({3, "cform can not be found in the table."});
    }
    token.cform = static_cast<std::uint8_t>(cform);

    std::string feature;
    feature.push_back(static_cast<char>(posIndex));
    feature.push_back(static_cast<char>(ctype));
    std::string written = f[9];
    if (!sorvel::utf8::IsValid(written))
        errors.push_back({1, "A character that can not be converted to ucs2 was detected."});
    written = nlp::NormalizeToFullWidth(written);
    feature += written;
    feature.push_back('\0');

    const std::size_t reads = AlternativeCount(f[10]);
    if (reads != AlternativeCount(f[11])) errors.push_back({2, "The number of yomi and pron do not match."});
    if (AlternativeCount(f[12]) < reads) errors.push_back({2, "More yomi and pos than accinfo."});

    std::string reading;
    for (auto& e : EncodeKana(f[10], reading)) {
        if (e.code == 1) e.message = "Bad character in yomi discarded.";
        errors.push_back(e);
    }
    feature += reading;
    feature.push_back('\0');
    std::string pron;
    for (auto& e : EncodeKana(f[11], pron)) {
        if (e.code == 1) e.message = "Bad character in pron discarded.";
        errors.push_back(e);
    }
    if (pron == reading) {
        feature += std::string("\xFE\x01\x00", 3);
    } else {
        feature += pron;
        feature.push_back('\0');
    }
    for (const auto& e : EncodeAccent(f[12], feature)) errors.push_back(e);
    if (feature.size() > kMaxFeatureRecord) errors.push_back({3, "fea data is too long."});

    const bool refused =
        std::any_of(errors.begin(), errors.end(), [](const _mkdicError& e) { return e.code != 1; });
    if (!refused) {
        const std::size_t last = lastFeature_;
        if (!features_.empty() && last + feature.size() <= features_.size() &&
            features_.compare(last, feature.size(), feature) == 0 &&
            (last + feature.size() == features_.size())) {
            token.feature = static_cast<std::uint32_t>(last);
        } else {
            lastFeature_ = static_cast<std::uint32_t>(features_.size());
            token.feature = lastFeature_;
            features_ += feature;
        }
        tokens.push_back(token);
    }
    return errors;
}

void MarkTokenRun(std::vector<SMecabToken>& tokens) noexcept {
    const std::size_t n = tokens.size();
    if (n == 0) return;
    const std::size_t mark = n > 7 ? n - 7 : 0;
    for (std::size_t i = 0; i < n; ++i) tokens[i].word0 &= 0x1FFF;
    tokens[mark].word0 = static_cast<std::uint16_t>(tokens[mark].word0 | ((n - mark) << 13));
}

void SMecabDicBuilder::AddWord(const std::string& rawKey, const std::string& record) {
    if (!sorvel::utf8::IsValid(rawKey)) return;
    const std::string key = nlp::NormalizeToFullWidth(rawKey);
    if (key.empty() || key.find('\0') != std::string::npos) return;
    auto it = keys_.find(key);
    std::vector<SMecabToken> fresh;
    std::vector<SMecabToken>& tokens = it != keys_.end() ? it->second : fresh;
    const std::size_t before = tokens.size();
    const auto errors = AddEntry(key, tokens, record);
    bool drop = false;
    for (const auto& e : errors) {
        if (e.code == 3) fatal_ = true;
        if (e.code >= 2) drop = true;
    }
    if (drop) {
        tokens.resize(before);
        return;
    }
    if (tokens.size() == before) return;
    tokenCount_ += tokens.size() - before;
    MarkTokenRun(tokens);
    if (it == keys_.end()) {
        keys_.emplace(key, std::move(fresh));
        keyOrder_.push_back(key);
    }
}

bool SMecabDicBuilder::Build() {
    std::vector<std::string> keys;
    std::vector<std::uint32_t> values;
    table_.clear();
    for (auto& [key, tokens] : keys_) {
        // On the whole first word, run bits included: the token that carries
        // the run of the adds sorts after the others.
        std::stable_sort(tokens.begin(), tokens.end(),
                         [](const SMecabToken& a, const SMecabToken& b) { return a.word0 < b.word0; });
        MarkTokenRun(tokens);
        keys.push_back(key);
        values.push_back(static_cast<std::uint32_t>(table_.size()));
        table_.insert(table_.end(), tokens.begin(), tokens.end());
    }
    return BuildDoubleArray(keys, values, units_);
}

bool SMecabDicBuilder::Write(const std::string& base, const char* comment) {
    if (units_.empty()) return false;
    SMecabDicHeader header;
    header.format = 0;
    header.stamp = 256;
    header.userFlag = 1;
    auto writeFile = [](const std::string& path, const std::string& bytes) {
        Kro::basic_ofstream out(path.c_str(),
                                std::ios_base::out | std::ios_base::binary | std::ios_base::trunc);
        if (!out.is_open()) return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        return !out.fail();
    };
    std::string dic = header.Write(DicFileKind::Dic, comment);
    for (std::uint32_t u : units_)
        for (int s = 0; s < 32; s += 8) dic.push_back(static_cast<char>(u >> s));
    std::string fea = header.Write(DicFileKind::Fea, comment) + features_;
    std::string tok = header.Write(DicFileKind::Tok, comment);
    const auto count = static_cast<std::uint32_t>(table_.size());
    for (int s = 0; s < 32; s += 8) tok.push_back(static_cast<char>(count >> s));
    for (const auto& t : table_) {
        tok.push_back(static_cast<char>(t.word0));
        tok.push_back(static_cast<char>(t.word0 >> 8));
        tok.push_back(static_cast<char>(static_cast<std::uint16_t>(t.cost)));
        tok.push_back(static_cast<char>(static_cast<std::uint16_t>(t.cost) >> 8));
        tok.push_back(static_cast<char>(t.cform));
        for (int s = 0; s < 32; s += 8) tok.push_back(static_cast<char>(t.feature >> s));
    }
    return writeFile(base + ".dic", dic) && writeFile(base + ".fea", fea) && writeFile(base + ".tok", tok);
}

}  // namespace FE_SMecab
