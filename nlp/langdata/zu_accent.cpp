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

}  // namespace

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
