#include "nlp/langdata/zu_accent.h"

#include <vector>

namespace fe_commlangzu {
namespace {

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The value of `key` found at the start or right after a ":", up to the next
// ":"; false when absent.
bool FindValue(const std::string& text, const std::string& key, std::string& value) {
    std::size_t at = 0;
    while (at <= text.size()) {
        if (text.compare(at, key.size(), key) == 0) {
            const std::size_t start = at + key.size();
            const std::size_t end = text.find(':', start);
            value = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            return true;
        }
        at = text.find(':', at);
        if (at == std::string::npos) break;
        ++at;
    }
    return false;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int LeadingNumber(const std::string& text, std::size_t at) {
    int v = 0;
    while (at < text.size() && IsDigit(text[at])) {
        if (v < 100000) v = v * 10 + (text[at] - '0');
        ++at;
    }
    return v;
}

int CountDigitItems(const std::string& text) {
    if (text.empty()) return 0;
    int n = IsDigit(text[0]) ? 1 : 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == ',' && IsDigit(text[i + 1])) ++n;
    return n;
}

std::size_t ParseItem(const std::string& text, int& accClass, int& nucleus, int& moraCount, int& sValue,
                      std::size_t start) {
    accClass = nucleus = moraCount = 0;
    sValue = -1;
    std::size_t pos = start;
    if (pos >= text.size()) return 0;
    if (text[pos] == 'p' || text[pos] == 's') {
        std::size_t i = pos;
        int passedS = -1;
        for (;;) {
            i = text.find(',', i);
            if (i == std::string::npos) {
                // A piece without an accent of its own ("p-1,s1": a word the
                // accent table lacks, then a pause) keeps its pause.
                sValue = passedS;
                return 0;
            }
            if (i + 1 < text.size() && IsDigit(text[i + 1])) break;
            if (i + 2 < text.size() && text[i + 1] == 's' && IsDigit(text[i + 2]))
                passedS = LeadingNumber(text, i + 2);
            ++i;
        }
        pos = i + 1;
    }
    std::size_t end = text.find(',', pos);
    const std::size_t itemEnd = end == std::string::npos ? text.size() : end;
    nucleus = LeadingNumber(text, pos);
    const std::size_t dash = text.find('-', pos);
    if (dash != std::string::npos && dash < itemEnd) moraCount = LeadingNumber(text, dash + 1);
    accClass = moraCount == 1 ? nucleus : (nucleus == 1 ? 1 : 2);
    if (end != std::string::npos && end + 2 < text.size() && text[end + 1] == 's' && IsDigit(text[end + 2])) {
        sValue = LeadingNumber(text, end + 2);
        end = text.find(',', end + 1);
    }
    return end == std::string::npos ? 0 : end + 1;
}

int Clamp99(int v) { return v < 0 ? 0 : (v > 99 ? 99 : v); }

}  // namespace

int ZuAccent::CountItems() const { return CountDigitItems(accent_); }

std::size_t ZuAccent::GetItem(int& accClass, int& nucleus, int& moraCount, int& sValue,
                              std::size_t start) const {
    return ParseItem(accent_, accClass, nucleus, moraCount, sValue, start);
}

int ZuAccent2::CountItems() const { return CountDigitItems(kaccent_.empty() ? accent_ : kaccent_); }

std::size_t ZuAccent2::GetItem(int& accClass, int& nucleus, int& moraCount, int& sValue,
                               std::size_t start) const {
    return ParseItem(kaccent_.empty() ? accent_ : kaccent_, accClass, nucleus, moraCount, sValue, start);
}

void ZuAccent::FormatAccentItem(int nucleus, int moraCount, int sValue) {
    if (moraCount <= 0) {
        accent_ = "*";
        return;
    }
    std::string out =
        std::to_string(Clamp99(nucleus)) + "-" + std::to_string(moraCount > 99 ? 99 : moraCount);
    if (sValue >= 0) out += ",s" + std::to_string(sValue > 99 ? 99 : sValue);
    accent_ = out;
}

std::string ZuAccent::ToFeature() const {
    if (accent_.empty()) return {};
    return "accent=" + accent_ + ":accent_con=" + accentCon_;
}

bool ZuAccent::ParseFeature(const std::string& text) {
    std::string a, c;
    if (!FindValue(text, "accent=", a) || !FindValue(text, "accent_con=", c)) return false;
    accent_ = a;
    accentCon_ = c;
    return true;
}

std::string ZuAccent2::ToFeature() const {
    std::string out = ZuAccent::ToFeature();
    if (!kaccent_.empty()) {
        if (!out.empty()) out += ":";
        out += "kaccent=" + kaccent_ + ":kaccent_con=" + kaccentCon_;
    }
    return out;
}

bool ZuAccent2::ParseFeature(const std::string& text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (fields.size() < 5) {
        const std::size_t end = text.find(':', start);
        if (end == std::string::npos || fields.size() == 4) {
            fields.push_back(text.substr(start));
            break;
        }
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    bool haveK = false, haveKc = false, haveA = false, haveAc = false;
    for (const std::string& f : fields) {
        if (StartsWith(f, "kaccent_con=")) {
            if (!haveKc) kaccentCon_ = f.substr(12), haveKc = true;
        } else if (StartsWith(f, "kaccent=")) {
            if (!haveK) kaccent_ = f.substr(8), haveK = true;
        } else if (StartsWith(f, "accent_con=")) {
            if (!haveAc) accentCon_ = f.substr(11), haveAc = true;
        } else if (StartsWith(f, "accent=")) {
            if (!haveA) accent_ = f.substr(7), haveA = true;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace fe_commlangzu
