// LH+ mora table. The notation's morae are written as the romaji syllables
// of our Latin reader ("ka", "kya", "shi", "tsu", "wi", "fa", "va"), with:
//   - a capital vowel for a devoiced mora ("kU", "shI", "jA"), written as the
//     kana followed by "D" (the kana text's devoiced form, as in JEITA);
//   - "n" not followed by a vowel or "y", "N", and "nK" (the nasal written
//     before a velar) for the moraic nasal ン;
//   - "q" for the geminate ッ and "-" for the long vowel ー.
// Units are matched longest first (4, 3, 2, 1 characters); anything else is
// not LH+ and fails the conversion (the run then reads its alternative).
#include "nlp/text/lhp_text.h"

#include <cctype>
#include <map>
#include <vector>

#include "nlp/text/kana_phrase.h"
#include "nlp/util/encoding.h"
#include "nlp/util/romaji_syllables.h"

namespace nlp {
namespace {

const std::map<std::string, std::string>& MoraTable() {
    static const std::map<std::string, std::string> table = [] {
        std::map<std::string, std::string> t;
        for (const auto& [romaji, kana] : RomajiSyllables()) {
            const std::string utf8 = Cp932ToUtf8(kana.data(), kana.size(), " ");
            t.emplace(romaji, utf8);
            const char v = romaji.back();
            if (v == 'a' || v == 'i' || v == 'u' || v == 'e' || v == 'o') {
                std::string devoiced = romaji;
                devoiced.back() = static_cast<char>(std::toupper(static_cast<unsigned char>(v)));
                t.emplace(devoiced, utf8 + "D");
            }
        }
        t.emplace("n", "ン");
        t.emplace("N", "ン");
        t.emplace("nK", "ン");
        t.emplace("q", "ッ");
        t.emplace("-", "ー");
        return t;
    }();
    return table;
}

bool StartsWith(const std::string& s, std::size_t at, const char* p) {
    return s.compare(at, std::char_traits<char>::length(p), p) == 0;
}

// The phrase mark a separator at `at` writes, and its length; 0 for none.
std::size_t PhraseMarkAt(const std::string& s, std::size_t at, std::string& mark) {
    static const struct {
        const char* separator;
        const char* mark;
    } kMarks[] = {{"#", "$1_1"}, {"*,", "$2_2"}, {"*;", "$2_2"}, {"*:", "$1_1"}, {"_", "|0"}};
    for (const auto& m : kMarks)
        if (StartsWith(s, at, m.separator)) {
            mark = m.mark;
            return std::char_traits<char>::length(m.separator);
        }
    return 0;
}

// The sentence-end mark at `at` ("*!", "*?", "*."), empty for none.
const char* SentenceEndAt(const std::string& s, std::size_t at) {
    if (StartsWith(s, at, "*!")) return "<A>";
    if (StartsWith(s, at, "*?")) return "<R>";
    if (StartsWith(s, at, "*.")) return "<F>";
    return nullptr;
}

}  // namespace

bool ConvertLhp(const std::string& text, std::string& out) {
    out.clear();
    const auto& table = MoraTable();
    bool ok = true;
    bool firstSentence = true;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!firstSentence) out += "<S>";
        firstSentence = false;
        while (i < text.size() && SentenceEndAt(text, i) == nullptr) {
            std::string mark;
            i += PhraseMarkAt(text, i, mark);
            std::vector<std::string> morae;
            std::size_t nucleus = 0;
            while (i < text.size() && SentenceEndAt(text, i) == nullptr) {
                std::string ignored;
                if (PhraseMarkAt(text, i, ignored) > 0) break;
                if (text[i] == '\'') {
                    nucleus = morae.size() + 1;
                    ++i;
                    continue;
                }
                const auto keyOf = [&](std::size_t len) { return text.substr(i, len); };
                i += ReadMoraUnit(table, text.size() - i, keyOf, 77, morae, ok);
            }
            AppendKanaPhrase(out, mark, morae, nucleus);
        }
        if (const char* end = SentenceEndAt(text, i)) {
            out += end;
            i += 2;
        }
    }
    if (out.size() > kLhpOutputLimit) {
        // Never cut inside a character.
        std::size_t cut = kLhpOutputLimit;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        out.resize(cut);
    }
    return ok;
}

}  // namespace nlp
