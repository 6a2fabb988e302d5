#include "nlp/bancha/bangou_rc.h"

#include <string_view>
#include <utility>

#include "nlp/bancha/rule_file.h"
#include "nlp/config/nlp_log.h"
#include "nlp/util/encoding.h"

namespace fe_bancha::bancha {

namespace {

struct TypeRow {
    int id;
    const char* name;
};
const TypeRow kTypeNames[] = {
#include "nlp/bancha/number_types.inc"
};

std::string Sj(std::string_view utf8) { return nlp::Utf8ToCp932(utf8.data(), utf8.size(), " "); }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trim(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && IsBlank(s[a])) ++a;
    while (b > a && IsBlank(s[b - 1])) --b;
    return s.substr(a, b - a);
}

void TrimRight(std::string& s) {
    while (!s.empty() && IsBlank(s.back())) s.pop_back();
}

bool StartsWith(const std::string& s, const std::string& p, std::size_t at = 0) {
    return s.size() >= at + p.size() && s.compare(at, p.size(), p) == 0;
}

// Text after `label` up to the next TAB; found tells whether the label occurs.
std::string LabelValue(const std::string& text, const std::string& label, bool* found = nullptr,
                       std::size_t from = 0, std::size_t* end = nullptr) {
    const long at = FindText(text, label, from);
    if (found) *found = at >= 0;
    if (at < 0) return std::string();
    const std::size_t v = static_cast<std::size_t>(at) + label.size();
    const long tab = FindText(text, "\t", v);
    const std::size_t stop = tab < 0 ? text.size() : static_cast<std::size_t>(tab);
    if (end) *end = stop;
    return text.substr(v, stop - v);
}

std::size_t CharLen(const std::string& t, std::size_t i) {
    return IsCp932Lead(static_cast<unsigned char>(t[i])) && i + 1 < t.size() ? 2 : 1;
}

const std::vector<std::string>& SectionHeaders() {
    static const std::vector<std::string> h = {
        Sj("[前置助数詞]"), Sj("[符号]"),     Sj("[助数詞]"),   Sj("[接辞]"),       Sj("[数字]"),
        Sj("[読み]"),       Sj("[パターン]"), Sj("[桁区切り]"), Sj("[アクセント]"), Sj("[特殊読み]")};
    return h;
}

}  // namespace

bool CNumChar::Parse(const std::string& line, const std::string* shown) {
    const char* text = shown != nullptr ? shown->c_str() : line.c_str();
    if (line.size() < 2) return false;
    ch = CNumStr(line.substr(0, 2));
    std::size_t at = 3;
    while (at < line.size()) {
        const long eq = FindText(line, "=", at);
        if (eq < 0) return true;
        const std::string name = Trim(line.substr(at, static_cast<std::size_t>(eq) - at));
        const std::size_t v = static_cast<std::size_t>(eq) + 1;
        const long tab = FindText(line, "\t", v);
        const std::size_t stop = tab < 0 ? line.size() : static_cast<std::size_t>(tab);
        const std::string value = line.substr(v, stop - v);
        if (name == "Type") {
            if (value == "Jap")
                cls = 1;
            else if (value == "Eng")
                cls = 2;
            else if (value == "Unit")
                cls = 3;
            else if (value == "Con")
                cls = 4;
            else {
                nlp::NlpLog("bancharc:Type [SKIP] %s", text);
                return false;
            }
        } else if (name == "Read")
            read = CNumStr(value);
        else if (name == "Sound")
            sound = CNumStr(value);
        else if (name == "Eng")
            eng = CNumStr(value);
        else if (name == "Jap")
            jap = CNumStr(value);
        else if (name == "Tj") {
            if (value.size() < 18) {
                nlp::NlpLog("bancharc:Tj [SKIP] %s", text);
                return false;
            }
            tj = CNumStr(value);
        } else if (name == "Tk") {
            if (value.size() < 58) {
                nlp::NlpLog("bancharc:Tk [SKIP] %s", text);
                return false;
            }
            tk = CNumStr(value);
        } else {
            nlp::NlpLog("bancharc: [SKIP] %s", text);
            return false;
        }
        at = stop + 1;
    }
    return true;
}

bool CNumPat::Parse(const std::string& text) {
    std::size_t at = 0;
    for (int k = 0; k < 5; ++k) {
        std::string part;
        if (at > text.size()) {
            part.clear();
        } else if (k == 4) {
            part = text.substr(at);
            at = text.size() + 1;
        } else {
            const long semi = FindText(text, ";", at);
            const std::size_t stop = semi < 0 ? text.size() : static_cast<std::size_t>(semi);
            part = text.substr(at, stop - at);
            at = semi < 0 ? text.size() + 1 : stop + 1;
        }
        part = Trim(part);
        if (FindText(part, "/", 0) < 0) {
            parts[k].AddTail(CNumStr(part));
            continue;
        }
        std::size_t from = 0;
        for (long slash = FindText(part, "/", 0); slash >= 0; slash = FindText(part, "/", from)) {
            const std::string alt = Trim(part.substr(from, static_cast<std::size_t>(slash) - from));
            if (!alt.empty()) parts[k].AddTail(CNumStr(alt));
            from = static_cast<std::size_t>(slash) + 1;
        }
    }
    return true;
}

bool CNumPat::MatchContext(const std::string& text, const std::string& alt) {
    if (!alt.empty() && alt[0] == '*') return true;
    if (alt == "0") return text.empty();
    if (alt == "@") return !text.empty();
    std::size_t i = 0, p = 0;
    while (i < alt.size()) {
        const char op = alt[i];
        if (op == '*') return true;
        if (p >= text.size()) return false;
        std::size_t j = i + 1;
        while (j < alt.size() && alt[j] != '*' && alt[j] != '!' && alt[j] != '\'') j += CharLen(alt, j);
        const std::string lit = alt.substr(i + 1, j - i - 1);
        if (op == '\'') {
            if (!StartsWith(text, lit, p)) return false;
            p += lit.size();
        } else if (op == '!') {
            if (StartsWith(text, lit, p)) return false;
        } else {
            return false;  // an alternative must start with an operator
        }
        i = j;
    }
    return p >= text.size();
}

bool CNumPat::MatchNumber(const std::string& input, const std::string& alt) const {
    static const std::string kDot = "'" + Sj("．");
    static const std::string kParen = "'" + Sj("（");
    std::string text = input;
    if (rules != nullptr && !StartsWith(alt, kDot) && !StartsWith(alt, kParen)) {
        while (text.size() >= 4 && rules->IsCharClass(4, text.substr(0, 2))) text.erase(0, 2);
        while (text.size() >= 2 && rules->IsCharClass(4, text.substr(text.size() - 2)))
            text.resize(text.size() - 2);
    }
    if (text.empty()) return false;
    static const std::string kOps = "*+-#!bBnNjJu'";
    const auto isOp = [](char c) { return kOps.find(c) != std::string::npos; };
    int mode = 0, count = 1;  // 0 at least, 1 at most, 2 exactly
    std::size_t i = 0, p = 0;
    while (i < alt.size()) {
        const char op = alt[i];
        if (p >= text.size()) return false;
        if (op == '*') return true;
        if (op == '+' || op == '-' || op == '#') {
            if (i + 1 >= alt.size() || alt[i + 1] < '0' || alt[i + 1] > '9') return false;
            mode = op == '+' ? 0 : op == '-' ? 1 : 2;
            count = alt[i + 1] - '0';
            i += 2;
            continue;
        }
        if (op == '\'' || op == '!') {
            std::size_t j = i + 1;
            while (j < alt.size() && !isOp(alt[j])) j += CharLen(alt, j);
            const std::string lit = alt.substr(i + 1, j - i - 1);
            if (op == '\'') {
                if (!StartsWith(text, lit, p)) return false;
                p += lit.size();
            } else if (StartsWith(text, lit, p)) {
                return false;
            }
            i = j;
            continue;
        }
        int set = 0;  // bit per class
        switch (op) {
            case 'j':
                set = 1 << 1;
                break;
            case 'n':
                set = 1 << 2;
                break;
            case 'u':
                set = 1 << 3;
                break;
            case 'b':
                set = (1 << 1) | (1 << 2);
                break;
            case 'J':
                set = (1 << 1) | (1 << 3);
                break;
            case 'N':
                set = (1 << 2) | (1 << 3);
                break;
            case 'B':
                set = (1 << 1) | (1 << 2) | (1 << 3);
                break;
            default:
                return false;
        }
        int run = 0;
        while (p + 1 < text.size() && rules != nullptr) {
            const CNumChar* c = rules->FindChar(text.substr(p, 2));
            if (c == nullptr || c->cls < 1 || c->cls > 3 || !(set & (1 << c->cls)) ||
                c->ch.text != text.substr(p, 2))
                break;
            p += 2;
            ++run;
        }
        const bool ok = mode == 0 ? run >= count : mode == 1 ? (run <= count && run >= 1) : run == count;
        if (!ok) return false;
        mode = 0;
        count = 1;
        ++i;
    }
    return p >= text.size();
}

bool CNumPat::Match(const std::string (&texts)[5]) const {
    for (int k = 0; k < 5; ++k) {
        bool any = false;
        parts[k].ForEach([&](const CNumStr& alt) {
            if (!any) any = k == 2 ? MatchNumber(texts[k], alt.text) : MatchContext(texts[k], alt.text);
        });
        if (!any) return false;
    }
    return true;
}

bool SpecialReading::Parse(const std::string& line) {
    const long t1 = FindText(line, "\t", 0);
    if (t1 < 0) return false;
    const long t2 = FindText(line, "\t", static_cast<std::size_t>(t1) + 1);
    if (t2 < 0) return false;
    bool r = false, s = false, i = false;
    const std::string readV = LabelValue(line, "Read=", &r, static_cast<std::size_t>(t2));
    const std::string soundV = LabelValue(line, "Sound=", &s, static_cast<std::size_t>(t2));
    std::string infoV = LabelValue(line, "Info=", &i, static_cast<std::size_t>(t2));
    if (!r || !s || !i) return false;
    if (!infoV.empty() && infoV.front() == '"') infoV.erase(0, 1);
    if (!infoV.empty() && infoV.back() == '"') infoV.pop_back();
    surface = line.substr(0, static_cast<std::size_t>(t1));
    reading = line.substr(static_cast<std::size_t>(t1) + 1, static_cast<std::size_t>(t2 - t1 - 1));
    read = readV;
    sound = soundV;
    info = infoV;
    return true;
}

BangouRC::BangouRC() {
    const char* const built[3][2] = {{"ｂ", "s0"}, {"ｐ", "s1"}, {"Ｐ", "s2"}};
    for (const auto& row : built) {
        accentKeys[accentCount] = CNumStr(Sj(row[0]));
        accentReads[accentCount] = CNumStr(Sj(row[0]));
        accentAccents[accentCount] = CNumStr(row[1]);
        accentFlags[accentCount] = CNumStr("00000");
        ++accentCount;
    }
}

BangouRC::BangouRC(Kro::IPackage& package) : BangouRC() { loaded = Load(package); }

std::string BangouRC::TypeName(int id) {
    for (const TypeRow& r : kTypeNames)
        if (r.id == id) return Sj(r.name);
    return std::string();
}

int BangouRC::TypeId(const std::string& name) {
    for (const TypeRow& r : kTypeNames)
        if (Sj(r.name) == name) return r.id;
    return -1;
}

const CNumChar* BangouRC::FindChar(const std::string& ch) const {
    const auto it = chars.find(ch);
    return it == chars.end() ? nullptr : it->second.get();
}

bool BangouRC::IsCharClass(int cls, const std::string& text) const {
    if (text.size() != 2) return false;
    const CNumChar* c = FindChar(text);
    return c != nullptr && c->cls == cls && c->ch.text == text;
}

int BangouRC::FindAccent(const std::string& text, std::string& accent, std::string& flag) const {
    for (int i = 0; i < accentCount; ++i) {
        const std::string& key = accentKeys[i].text;
        if (StartsWith(text, key)) {
            accent = accentAccents[i].text;
            flag = accentFlags[i].text;
            return static_cast<int>(key.size());
        }
    }
    accent.clear();
    flag.clear();
    return 0;
}

void BangouRC::ToReading(const std::string& text, std::string& reading) const {
    std::size_t p = 0;
    while (p < text.size()) {
        bool matched = false;
        for (int i = 0; i < accentCount; ++i) {
            const std::string& key = accentKeys[i].text;
            if (!key.empty() && StartsWith(text, key, p)) {  // an empty key would never advance
                reading += accentReads[i].text;
                p += key.size();
                matched = true;
                break;
            }
        }
        if (matched) continue;
        const std::size_t n = text.size() - p >= 2 ? 2 : 1;
        reading.append(text, p, n);
        p += n;
    }
}

std::string BangouRC::FindTypeEntry(const std::string& key, const std::string& label) const {
    for (int i = 0; i < typeCount; ++i) {
        if (!StartsWith(key, typeKeys[i].text)) continue;
        bool found = false;
        const std::string v = LabelValue(typeValues[i].text, label, &found);
        return found ? v : typeValues[i].text;
    }
    return std::string();
}

std::string BangouRC::CounterField(const std::string& counter, const std::string& label) const {
    const auto it = tables[2].find(counter);
    if (it == tables[2].end()) return std::string();
    return LabelValue(it->second.text, label);
}

std::string BangouRC::SignReading(const std::string& ch, const std::string& joined, std::size_t pos,
                                  std::size_t length) const {
    if (pos == 0 && (ch == Sj("ｐ") || ch == Sj("Ｐ"))) return std::string();
    if (!joined.empty() && pos != 0 && pos + 2 != length) return joined;
    const CNumChar* c = FindChar(ch);
    return c != nullptr ? c->sound.text : std::string();
}

bool BangouRC::AddPattern(std::vector<std::unique_ptr<CNumPat>>& list, const std::string& name,
                          const std::string& text) {
    const int id = TypeId(name);
    if (id < 0) return false;
    auto pat = std::make_unique<CNumPat>();
    pat->type = id;
    pat->rules = this;
    if (!pat->Parse(text)) return false;
    list.push_back(std::move(pat));
    return true;
}

void BangouRC::ParseLine(const std::string& line, int section, bool enciphered, int number) {
    const std::string shown = ShownLine(line, enciphered, number);
    const long tab = FindText(line, "\t", 0);
    switch (section) {
        case 0:
        case 1:
        case 2:
        case 3: {
            const std::string key = tab < 0 ? line : line.substr(0, static_cast<std::size_t>(tab));
            const std::string value =
                tab < 0 ? std::string() : line.substr(static_cast<std::size_t>(tab) + 1);
            if (section == 2 && !value.empty()) {
                for (const char* label : {"Tn=", "Tw="}) {
                    bool found = false;
                    const std::string v = LabelValue(value, label, &found);
                    if (found && !v.empty() && v.size() < 3) {
                        nlp::NlpLog("bancharc: [SKIP] %s", shown.c_str());
                        return;
                    }
                }
            }
            tables[section][key] = CNumStr(value);
            return;
        }
        case 4: {
            auto c = std::make_unique<CNumChar>();
            if (!c->Parse(line, &shown)) {
                nlp::NlpLog("bancharc:number [SKIP] %s", shown.c_str());
                return;
            }
            auto& slot = chars[c->ch.text];
            if (slot)
                slot->Parse(line, &shown);
            else
                slot = std::move(c);
            return;
        }
        case 5: {
            if (tab < 0) {
                nlp::NlpLog("bancharc:read [SKIP] %s", shown.c_str());
                return;
            }
            if (typeCount >= kTypeRows) {
                nlp::NlpLog("bancharc:read [SKIP] %s", shown.c_str());
                return;
            }
            std::string value = line.substr(static_cast<std::size_t>(tab) + 1);
            TrimRight(value);
            typeKeys[typeCount] = CNumStr(line.substr(0, static_cast<std::size_t>(tab)));
            typeValues[typeCount] = CNumStr(value);
            ++typeCount;
            return;
        }
        case 6: {
            const long eq = FindText(line, "=", 0);
            if (eq < 0 || !AddPattern(patterns, line.substr(0, static_cast<std::size_t>(eq)),
                                      line.substr(static_cast<std::size_t>(eq) + 1)))
                nlp::NlpLog("bancharc:pattern [SKIP] %s", shown.c_str());
            return;
        }
        case 7:
            if (!AddPattern(groupings, Sj("桁区切り"), line))
                nlp::NlpLog("bancharc:divide [SKIP] %s", shown.c_str());
            return;
        case 8: {
            bool hasRead = false, hasAccent = false, hasFlag = false;
            std::size_t accentEnd = 0;
            const std::string key = tab < 0 ? std::string() : line.substr(0, static_cast<std::size_t>(tab));
            const std::size_t from = tab < 0 ? 0 : static_cast<std::size_t>(tab);
            const std::string read = LabelValue(line, "Read=", &hasRead, from);
            const std::string accent = LabelValue(line, "Accent=", &hasAccent, from, &accentEnd);
            const bool tabAfterAccent = hasAccent && accentEnd < line.size();
            const std::string flag =
                tabAfterAccent ? LabelValue(line, "Flag=", &hasFlag, accentEnd) : std::string();
            if (tab < 0 || !hasRead || !hasAccent || !tabAfterAccent || !hasFlag || flag.size() <= 4 ||
                accentCount >= kAccentRows) {
                nlp::NlpLog("bancharc:accent(%s) [SKIP] %s", enciphered ? "" : key.c_str(), shown.c_str());
                return;
            }
            accentKeys[accentCount] = CNumStr(key);
            accentReads[accentCount] = CNumStr(read);
            accentAccents[accentCount] = CNumStr(accent);
            accentFlags[accentCount] = CNumStr(flag);
            ++accentCount;
            return;
        }
        case 9: {
            SpecialReading row;
            if (!row.Parse(line)) {
                nlp::NlpLog("bancharc:misread [SKIP] %s", shown.c_str());
                return;
            }
            specials.push_back(std::move(row));
            return;
        }
        default:
            return;
    }
}

bool BangouRC::Load(Kro::IPackage& package) {
    const auto& headers = SectionHeaders();
    int section = -1;
    const auto handler = [&](const std::string& raw, bool enciphered, int number) -> LineResult {
        std::string line;
        if (enciphered) {
            line = raw;
        } else {
            for (char c : raw)
                if (c != '\n' && c != '\r') line.push_back(c);
        }
        if (section >= 0) {
            if (!enciphered) TrimRight(line);
            if (line.empty()) {
                section = -1;
                return LineResult::kContinue;
            }
            if (line[0] == ';') return LineResult::kContinue;
            ParseLine(line, section, enciphered, number);
            return LineResult::kContinue;
        }
        if (line.empty() || line[0] == ';') return LineResult::kContinue;
        if (line == "[END]") return LineResult::kStop;
        for (int i = 0; i < static_cast<int>(headers.size()); ++i)
            if (enciphered ? StartsWith(line, headers[static_cast<std::size_t>(i)])
                           : line == headers[static_cast<std::size_t>(i)]) {
                section = i;
                break;
            }
        return LineResult::kContinue;
    };
    PlainLineOptions plain;
    plain.deliverBlankLines = true;
    plain.deliverEmptyEncipheredLines = true;
    plain.atPlainEnd = [] { return false; };  // a plain file must end with "[END]"
    return ReadRuleFile(package, "bancharc", NumberedRuleLineHandler(handler), plain);
}

}  // namespace fe_bancha::bancha
