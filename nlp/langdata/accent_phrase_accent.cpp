#include "nlp/langdata/accent_phrase_accent.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "nlp/langdata/analysis_elements.h"
#include "nlp/langdata/zu_vocabulary.h"
#include "nlp/util/encoding.h"
#include "nlp/util/kana.h"

namespace fe_commlangzu {
namespace {

constexpr int kNoRule = 27;
constexpr int kEmptyRule = 26;
constexpr int kA1 = 25;

constexpr std::uint32_t kPosNounSahen = 0x01040000;
constexpr std::uint32_t kPosNounNumber = 0x01060000;
constexpr std::uint32_t kPosNounSuffix = 0x01090000;
constexpr std::uint32_t kPosPrefixNoun = 0x02000000;
constexpr std::uint32_t kPosVerbDependent = 0x03010000;
constexpr std::uint32_t kPosVerbSuffix = 0x03020000;
constexpr std::uint32_t kPosAdjDependent = 0x04010000;
constexpr std::uint32_t kPosAdnominal = 0x06000000;
constexpr std::uint32_t kPosParticleAdnominal = 0x08080000;

constexpr std::uint32_t kCformTaigen = 0x0300;
constexpr std::uint32_t kCformRenyou = 0x0600;

int Major(const ZuMorph& m) { return static_cast<int>(m.posId >> 24); }
int CformGroup(const ZuMorph& m) { return static_cast<int>(m.cformId >> 8); }
int CtypeGroup(const ZuMorph& m) { return static_cast<int>(m.ctypeId >> 8); }
bool IsImperative(const ZuMorph& m) { return m.cformId >= 0x0500 && m.cformId <= 0x0504; }

bool IsLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Whole CP932 characters; a lead byte at the end stands alone.
std::vector<std::string> SplitChars(const std::string& s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t step = IsLead(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
        out.push_back(s.substr(i, step));
        i += step;
    }
    return out;
}

bool EndsWithChars(const std::string& text, const std::string& tail) {
    const auto a = SplitChars(text);
    const auto b = SplitChars(tail);
    return a.size() >= b.size() &&
           std::equal(b.begin(), b.end(), a.end() - static_cast<std::ptrdiff_t>(b.size()));
}

// Byte offsets at which the morae of a CP932 kana text begin.
std::vector<std::size_t> MoraStarts(const std::string& s) {
    std::vector<std::size_t> out;
    std::size_t at = 0;
    for (const std::string& c : SplitChars(s)) {
        if (nlp::CountMora(c.data(), static_cast<std::uint32_t>(c.size())) > 0) out.push_back(at);
        at += c.size();
    }
    return out;
}

struct Words {
    std::string deru, nai, sukunai, yoi, ii, toutoi1, toutoi2, toutoi3, shitekureru, tekureru, teru,
        shitemiru, uttaeru, miru1, miru2, tageru, nahiru;
    std::vector<std::string> notMiru;
    std::string sokuon, choon, hatsuon, small, to, ni, mo, akan, ee, touten;
};

std::string Sj(const char* u8) { return nlp::Utf8ToCp932(u8, std::char_traits<char>::length(u8), " "); }

const Words& W() {
    static const Words w = [] {
        Words x;
        x.deru = Sj("出る");
        x.nai = Sj("ない");
        x.sukunai = Sj("少ない");
        x.yoi = Sj("よい");
        x.ii = Sj("良い");
        x.toutoi1 = Sj("貴い");
        x.toutoi2 = Sj("尊い");
        x.toutoi3 = Sj("とうとい");
        x.shitekureru = Sj("してくれる");
        x.tekureru = Sj("てくれる");
        x.teru = Sj("てる");
        x.shitemiru = Sj("してみる");
        x.uttaeru = Sj("訴える");
        x.miru1 = Sj("見る");
        x.miru2 = Sj("みる");
        x.tageru = Sj("たげる");
        x.nahiru = Sj("なはる");
        for (const char* s : {"染みる", "滲みる", "しみる", "じみる", "凍みる", "沁みる", "侵みる", "試みる"})
            x.notMiru.push_back(Sj(s));
        x.sokuon = Sj("ッ");
        x.choon = Sj("ー");
        x.hatsuon = Sj("ン");
        x.small = Sj("ァィゥェォッャュョヮ");
        x.to = Sj("と");
        x.ni = Sj("に");
        x.mo = Sj("も");
        x.akan = Sj("アカン");
        x.ee = Sj("エエ");
        x.touten = Sj("、");
        return x;
    }();
    return w;
}

const ZuYomi* Selected(const ZuMorph& m) { return m.yomi.At(m.yomi.selected()); }

std::string Pron(const ZuMorph& m) {
    const ZuYomi* y = Selected(m);
    return y != nullptr ? y->pron : std::string();
}

// The nucleus as written in the first accent item (0 without reading).
int RawNucleus(const ZuMorph& m) {
    const ZuYomi* y = Selected(m);
    if (y == nullptr) return 0;
    int cls = 0, nucleus = 0, morae = 0, s = -1;
    y->accent.GetItem(cls, nucleus, morae, s, 0);
    return nucleus;
}

// The nucleus with a value beyond the morae read as flat.
int Nucleus(const ZuMorph& m) {
    const int g = RawNucleus(m);
    return g > MorphMorae(m) ? 0 : g;
}

// The first accent value: the tone class, at least 1 when accented.
int ToneValue(const ZuMorph& m) {
    const ZuYomi* y = Selected(m);
    if (y == nullptr) return 0;
    int cls = 0, nucleus = 0, morae = 0, s = -1;
    y->accent.GetItem(cls, nucleus, morae, s, 0);
    const int n = std::min(nucleus, MorphMorae(m));
    if (n != 0 && (n < cls || cls == 0)) cls = n < cls ? n : 1;
    return std::max(cls, 0);
}

struct Rule {
    int code = kNoRule;
    int star = -9999;
    int at = -9999;
    bool hasAt = false;
};

Rule Kind(const ZuMorph& m, int group, int moraLength) {
    Rule r;
    const ZuYomi* y = Selected(m);
    if (y == nullptr) return r;
    r.code = y->accent.EvalAccentCon(r.star, r.at, group, moraLength, &r.hasAt);
    return r;
}

// The "@" value of a rule, or the following morpheme's own nucleus when the
// rule gives none.
int RuleG(const Rule& r, const ZuMorph& next) { return r.hasAt ? r.at : Nucleus(next); }

bool IsKanaInput(const ZuMorph& m) { return m.tagPiece.text != nullptr; }

bool IsPureMark(const ZuMorph& m) {
    return IsKanaInput(m) && CountKanaMora(m.tagPiece.text, m.tagPiece.length) == 0;
}

bool StartsWithAny(const std::string& text, const std::string& charList) {
    const auto c = SplitChars(text);
    if (c.empty() || c[0].size() != 2) return false;
    for (const std::string& s : SplitChars(charList))
        if (s == c[0]) return true;
    return false;
}

bool IsSpecialMoraText(const std::string& moraText) {
    return StartsWithAny(moraText, W().sokuon + W().choon + W().hatsuon);
}

// The word's morphemes run from its first to the next word's first one.
bool InWord(const ZuMorph* m, const ZuMorph* end) { return m != nullptr && m != end && !m->IsEnd(); }

}  // namespace

std::vector<int> AccentGroupOrder(const ZuMorph& m) {
    const int major = Major(m);
    if (major == 4) return {3, 1};
    if (major == 9) {
        if (m.ctypeId == 0x0a00 || m.ctypeId == 0x0a01 || m.ctypeId == 0x0c00 || m.ctypeId == 0x0c01)
            return {3, 2};
        if (m.ctypeId >= 0x0c02 && m.ctypeId <= 0x0c04) return {4, 2, 1};
    }
    if (m.ctypeId == 0) return {1};
    if (major == 3 || major == 9) return {2, 1};
    return {1};
}

namespace {

int ClampLow(int v) { return v <= 0 ? 1 : v; }

int ApplyConnectionRule(int kind, int accent, int offset, int& tone, int g, int morae, int star,
                        const ZuMorph& m) {
    switch (kind) {
        case 17:  // K1
            if (offset >= 2 && tone == offset) {
                if (accent != 0) return accent;
                if (star == 1) tone = offset + 1;
            }
            if (accent == 0 && tone > 1 && tone < offset + morae) tone = offset + morae;
            if (offset == 1 && tone == 0) tone = morae + 1;
            return accent;
        case 18:  // K2: keeps a set nucleus, else the suffix's own
            return accent != 0 ? accent : ClampLow(offset + g);
        case 19:
            return accent == 0 ? 0 : offset + g;  // K3
        case 20:
            return offset + g;  // K4
        case 21:                // K5
            if (offset < 2) {
                if (offset == 1 && tone == 0) tone = morae + 1;
            } else if (tone >= offset) {
                tone = offset + morae;
                if (star > 1 && g == 0) tone = offset + star;
            }
            if (m.base == W().tageru) tone = 1;
            return 0;
        case 22:  // K6
            if (offset >= 2 && tone >= offset) tone = offset + morae;
            return 0;
        case 23: {  // K7
            int a = accent != 0 ? accent : offset + g;
            if (offset == 1) tone = 1;
            const int mm = MorphMorae(m);
            if (g == -1 && Major(m) == 3 && mm > 1) {
                const bool godan = CtypeGroup(m) == 4;
                if (godan && mm == 3) a -= 1;
                if (tone >= offset) {
                    if (!godan && mm < 3) return ClampLow(a + 1);
                    if (godan && mm == 2) {
                        tone = offset + 1;
                        return ClampLow(a);
                    }
                }
            }
            return ClampLow(a);
        }
        case 24:  // K8
            if (accent != 0) return accent;
            if (offset > 2) return ClampLow(offset + g);
            if (tone == 0 && offset == 2) return ClampLow(offset + g);
            if (offset == 2 && tone == 2) return 2;
            tone = 1;
            return 1;
        default:
            return -1;
    }
}

// C and S kinds, from whichever rule was found.
int ApplyJoinKind(const OutputTextMaker& maker, int code, const ZuMorph& m, const ZuMorph& next, int offset,
                  int accent, int g) {
    int result;
    switch (code) {
        case 4:
            result = offset + g;
            break;  // C1
        case 5:
            result = offset + 1;
            break;  // C2
        case 6: {   // C3
            result = offset;
            const std::string pron = Pron(m);
            const auto starts = MoraStarts(pron);
            if (!starts.empty() && IsSpecialMoraText(pron.substr(starts.back())) && result > 1) --result;
            break;
        }
        case 7:
            result = 0;
            break;  // C4
        case 16: {  // S3
            const int n = RawNucleus(next);
            return n != 0 && n <= MorphMorae(next) ? offset + n : 0;
        }
        default:
            return -1;
    }
    if (Major(m) == 4 && IsFoldedAdjectiveForm(m, maker.active != 0) && accent > 0 && accent < offset &&
        result != accent && result > 1)
        --result;
    return result;
}

// Reduplicated adverbs, adverbs before auxiliaries and forms before nouns.
int RepeatedHalfAccent(const AccentState& s, const ZuMorph& m, const ZuMorph& next) {
    if (s.accent == 0 && Major(m) == 5 && Major(next) == 9) return s.offset;
    if (Major(m) == 5 && !m.surface.empty() && m.surface.size() % 4 == 0 &&
        m.surface.compare(0, m.surface.size() / 2, m.surface, m.surface.size() / 2, std::string::npos) == 0 &&
        Major(next) == 8 && (next.surface == W().to || next.surface == W().ni || next.surface == W().mo))
        return 0;
    const int major = Major(m);
    if ((major == 3 || major == 4 || major == 9) && next.cformId == kCformTaigen) {
        const ZuMorph* after = next.NextElem();
        bool applies = after == nullptr || after->IsEnd() || !IsPronounced(*after) || Major(*after) == 8 ||
                       (Major(*after) == 1 && (after->posId & 0xFFFF0000u) != kPosNounSuffix);
        if (!applies && after != nullptr && (Major(*after) == 3 || Major(*after) == 4) &&
            CformGroup(*after) == 3) {
            applies = true;
            for (const ZuMorph* z = after->NextElem(); z != nullptr && !z->IsEnd(); z = z->NextElem())
                if (IsPronounced(*z)) {
                    applies = false;
                    break;
                }
        }
        if (applies) return s.offset + 1;
    }
    return -1;
}

}  // namespace

int MorphMorae(const ZuMorph& m);

namespace {

// Dialect exceptions of single words.
void KansaiLexical(AccentState& s, const ZuMorph& m, const ZuMorph* next) {
    const Words& w = W();
    if (m.surface.empty()) {
        const std::string pron = Pron(m);
        if (pron == w.akan) s.tone = 1;
        if (pron == w.ee) s.tone = 2;
    }
    if (next == nullptr && s.tone == s.offset && s.accent == 0 &&
        (m.posId == 0x01000000 || m.posId == 0x01010100 || m.posId == 0x01020000)) {
        const ZuMorph* after = m.Next();
        if (after != nullptr && (after->posId == 0x03000000 || after->posId == 0x04000000) &&
            std::min(MorphMorae(*after), ToneValue(*after)) == 1)
            s.tone = 0;
    }
    const bool verbLike =
        m.posId == 0x03000000 || m.posId == kPosVerbDependent || m.posId == kPosVerbSuffix || Major(m) == 9;
    if (verbLike && IsImperative(m) && m.pword != nullptr) {
        const int mm = MorphMorae(m);
        const bool long2 = (m.ctypeId == 0x040b && m.cformId == 0x0501 && mm > 2) || m.base == w.nahiru;
        s.accent = std::max(0, mm - (long2 ? 2 : 1));
    }
    if (m.posId == 0x04000000) {
        const ZuYomi* y = Selected(m);
        const std::string text = y != nullptr ? y->accent.GetAccent() : std::string();
        const std::size_t dash = text.rfind('-');
        if (dash != std::string::npos) {
            int n = 0;
            for (std::size_t i = dash + 1; i < text.size() && text[i] >= '0' && text[i] <= '9' && n < 1000;
                 ++i)
                n = n * 10 + (text[i] - '0');
            if (m.cformId == 0x0603)
                s.accent = std::max(0, n - 1);
            else if (m.cformId == 0x0700)
                s.accent = 0;
            else if ((m.cformId == 0x0202 || m.cformId == 0x0601) && n >= 3)
                s.accent = n - 1;
        }
    }
}

}  // namespace

int MorphMorae(const ZuMorph& m) {
    const std::string pron = Pron(m);
    return std::max(0,
                    static_cast<int>(nlp::CountMora(pron.data(), static_cast<std::uint32_t>(pron.size()))));
}

bool IsPronounced(const ZuMorph& m) { return MorphMorae(m) > 0 || IsKanaInput(m); }

bool IsFoldedAdjectiveForm(const ZuMorph& m, bool active) {
    if (!active) return false;
    if (Major(m) == 4 && CformGroup(m) >= 2 && CformGroup(m) <= 6) {
        const std::string pron = Pron(m);
        const auto starts = MoraStarts(pron);
        if (starts.size() >= 3 && StartsWithAny(pron.substr(starts[2]), W().sokuon)) return false;
    }
    const Words& w = W();
    if (EndsWithChars(m.base, w.nai) && m.base != w.sukunai) return false;
    if (EndsWithChars(m.base, w.yoi) || EndsWithChars(m.base, w.ii)) return false;
    return m.base != w.toutoi1 && m.base != w.toutoi2 && m.base != w.toutoi3;
}

bool IsMiruAuxiliary(const ZuMorph& m) {
    const auto chars = SplitChars(m.base);
    if (chars.size() < 3 || MorphMorae(m) < 4) return false;
    if (!EndsWithChars(m.base, W().miru1) && !EndsWithChars(m.base, W().miru2)) return false;
    const std::string last3 = chars[chars.size() - 3] + chars[chars.size() - 2] + chars[chars.size() - 1];
    for (const std::string& x : W().notMiru)
        if (last3 == x) return false;
    return true;
}

int ConnectAccent(const OutputTextMaker& maker, const ZuMorph& m, const ZuMorph& next, int offset, int accent,
                  int& tone) {
    const int nm = MorphMorae(next);
    const Rule prefix = Kind(m, 0, nm);
    if (prefix.code >= 0 && prefix.code <= 3) {
        const int g = Nucleus(next);
        bool keep = g == 0 || g == -1 || g == nm;
        if (!keep && g > 1 && g < nm && g == nm - 1 && StartsWithAny(Pron(next), W().small)) keep = true;
        if (m.posId == kPosPrefixNoun && Major(next) == 3 && next.cformId == kCformRenyou) keep = true;
        switch (prefix.code) {
            case 0:
                return keep ? 0 : offset + g;
            case 1:
                return keep ? offset + 1 : offset + g;
            case 2:
                return accent;
            default:
                return keep ? offset + 1 : accent;
        }
    }

    const int mm = MorphMorae(m);
    for (const int group : AccentGroupOrder(m)) {
        const Rule r = Kind(next, group, mm);
        if (r.code == kNoRule || r.code == kEmptyRule) continue;
        int g = RuleG(r, next);
        int code = r.code;
        if (code >= 8 && code <= 13) {
            switch (code) {
                case 8:
                    return accent;
                case 9:
                    return accent != 0 ? accent : offset + g;
                case 10:
                    return accent != 0 ? offset + g : 0;
                case 11:
                    return offset + g;
                case 12:
                    return 0;
                default:
                    return accent > 1 && accent == offset ? 0 : accent;
            }
        }
        if (code >= 17 && code <= 24) {
            if ((Major(next) == 3 || Major(next) == 9) && IsImperative(next)) {
                code = 20;
                const bool long2 =
                    (next.ctypeId == 0x040b && next.cformId == 0x0501) || next.base == W().nahiru;
                g = nm - (long2 ? 2 : 1);
            }
            return ApplyConnectionRule(code, accent, offset, tone, g, nm, r.star, m);
        }
        const int joined = ApplyJoinKind(maker, code, m, next, offset, accent, g);
        if (joined >= 0) return joined;
    }

    const Rule r = Kind(next, 0, mm);
    return ApplyJoinKind(maker, r.code, m, next, offset, accent, RuleG(r, next));
}

void CombineAccent(const OutputTextMaker& maker, AccentState& s, const ZuMorph& m, const ZuMorph* next) {
    if (!IsPronounced(m)) return;
    const Words& w = W();

    bool verbForm = false;
    bool adjForm = false;
    if (s.accent > 1) {
        if (Major(m) == 3 && (CtypeGroup(m) == 3 || CtypeGroup(m) == 9) && CformGroup(m) >= 4 &&
            CformGroup(m) <= 6) {
            verbForm = true;
            const ZuMorph* p = m.PrevElem();
            const ZuMorph* pp = p != nullptr ? p->PrevElem() : nullptr;
            if (m.posId == kPosVerbSuffix && p != nullptr && Major(*p) == 3 && p->ctypeId == 0x0200 &&
                pp != nullptr && pp->posId == kPosNounSahen)
                verbForm = false;
        }
        if (maker.active != 0 && Major(m) == 4 && IsFoldedAdjectiveForm(m, true)) adjForm = true;
    }

    if (maker.kansai != 0) KansaiLexical(s, m, next);

    if (maker.kansai == 0 && (verbForm || adjForm) && !EndsWithChars(m.base, w.deru) && !IsMiruAuxiliary(m) &&
        m.posId != kPosVerbDependent && m.posId != kPosAdjDependent && m.base != w.shitekureru &&
        m.base != w.tekureru && m.base != w.teru && m.base != w.shitemiru &&
        !(m.base == w.uttaeru && s.accent == 3))
        s.accent -= 1;

    if (next == nullptr || !IsPronounced(*next)) return;
    if (maker.kansai == 0) {
        const int rh = RepeatedHalfAccent(s, m, *next);
        if (rh >= 0) {
            s.accent = rh;
            return;
        }
    }
    const int c = ConnectAccent(maker, m, *next, s.offset, s.accent, s.tone);
    if (c >= 0) {
        s.accent = c;
        return;
    }
    const ZuMorph* after = next->NextElem();
    const bool hasAfter = after != nullptr && !after->IsEnd();
    if (Major(m) == 3 && m.cformId == kCformRenyou && (next->posId >> 16) == 0x0300 && hasAfter) {
        if (next->cformId == kCformRenyou && Major(*after) == 8) {
            s.accent = 0;
        } else {
            const int g = RawNucleus(*next);
            const int nm = MorphMorae(*next);
            s.accent = s.offset + (g == 0 || g > nm ? nm - 1 : g);
        }
        return;
    }
    if (s.accent != 0) return;
    const int g = RawNucleus(*next);
    s.accent = g > MorphMorae(*next) ? s.offset : s.offset + g;
}

bool AccentPhraseAccent(const OutputTextMaker& maker, ZuPWord* previousWord, ZuPWord& word) {
    return AccentPhraseAccent(maker, previousWord, word, nullptr);
}

bool AccentPhraseAccent(const OutputTextMaker& maker, ZuPWord* previousWord, ZuPWord& word,
                        const ZuMorph* stop) {
    const ZuMorph* end = word.ChildEnd();
    if (stop != nullptr) {
        for (const ZuMorph* m = word.firstMorph; InWord(m, end); m = m->NextElem())
            if (m == stop) {
                end = stop;
                break;
            }
    }
    ZuMorph* r = word.firstMorph;
    while (InWord(r, end) && (!IsPronounced(*r) || IsPureMark(*r))) r = r->NextElem();

    AccentState s;
    if (InWord(r, end) && IsKanaInput(*r)) {
        // Kana input says its own accent: the nucleus is the mora before
        // the first "!", none without one.
        for (const ZuMorph* m = r; InWord(m, end); m = m->NextElem()) {
            if (IsPureMark(*m)) {
                if (s.accent == 0 && m->tagPiece.mark == "!") s.accent = s.offset;
                continue;
            }
            s.offset += MorphMorae(*m);
        }
        s.tone = s.accent == 1 ? 1 : 2;
    } else if (InWord(r, end)) {
        r->UpdateAccentPosition();
        s.tone = std::min(MorphMorae(*r), ToneValue(*r));
        s.accent = Nucleus(*r);
        const ZuMorph* p = r->PrevElem();
        if (previousWord != nullptr && p != nullptr &&
            ((CformGroup(*p) >= 1 && CformGroup(*p) <= 3) || p->posId == kPosAdnominal ||
             p->posId == kPosParticleAdnominal)) {
            const Rule a1 = Kind(*r, 5, MorphMorae(*p));
            if (a1.code == kA1 &&
                (previousWord->accent == 0 || previousWord->accent == previousWord->moraCount))
                s.accent = a1.at;
        }
        for (ZuMorph* m = r; InWord(m, end); m = m->NextElem()) {
            m->UpdateAccentPosition();
            if (!IsPureMark(*m)) s.offset += MorphMorae(*m);
            const ZuMorph* next = m->NextElem();
            CombineAccent(maker, s, *m, InWord(next, end) ? next : nullptr);
        }
    }

    // A nucleus past the word's end cannot be sounded.
    int f = std::clamp(s.accent, 0, s.offset);
    const bool number = InWord(r, end) && r->posId == kPosNounNumber;
    if (maker.kansai == 0) {
        while (f >= 2 && IsSpecialMoraText(word.MoraText(f - 1))) --f;
        word.accType = (s.offset == 1 || f == 1) ? 0 : 2;
    } else {
        int tone = s.tone;
        if (number) {
            while (f >= 2 && IsSpecialMoraText(word.MoraText(f - 1))) --f;
            if (f < tone) tone = f == 1 ? 1 : 2;
        }
        while (f >= 2 && StartsWithAny(word.MoraText(f - 1), W().sokuon)) --f;
        if (!number) {
            if (tone >= 2)
                tone = f == 0 ? s.offset : f;
            else if (tone == 0 && f != 0)
                tone = f;
        }
        word.accType = tone;
        if (tone == 1 && previousWord != nullptr && previousWord->accent == 0 &&
            previousWord->accType == previousWord->moraCount) {
            // A flat word that rises to its end falls back to low before a
            // head-high word unless a boundary stands between them.
            float weight = -1.0f;
            const ZuMorph* prevEnd = previousWord->ChildEnd();
            const ZuMorph* last = nullptr;
            for (const ZuMorph* m = previousWord->firstMorph; InWord(m, prevEnd); m = m->NextElem()) last = m;
            for (const ZuMorph* m = last; m != nullptr && !m->IsEnd() && (m == last || !IsPronounced(*m));
                 m = m->NextElem()) {
                const float wgt = m->surface == W().touten ? 0.2f : BtypeWeight(m->btypeId);
                if (wgt > weight) weight = wgt;
            }
            if (last != nullptr && weight <= 0.01f) previousWord->accType = 0;
        }
    }
    word.accent = f;
    word.moraCount = s.offset;
    return true;
}

}  // namespace fe_commlangzu
