#include "nlp/langdata/form_accent_phrases.h"

#include <cstdint>

#include "nlp/langdata/accent_phrase_accent.h"
#include "nlp/langdata/join_rule.h"
#include "nlp/langdata/phrase_mark.h"
#include "nlp/langdata/zu_vocabulary.h"
#include "nlp/text/inline_tag.h"

namespace fe_commlangzu {
namespace {

constexpr std::uint32_t kXml = 0x0b080000;
constexpr std::uint32_t kNounSahen = 0x01040000;
constexpr std::uint32_t kKeptTagMask = 0xEC11;
constexpr std::uint32_t kPauseCandidate = 19;

bool IsXml(const ZuMorph& m) { return m.posId == kXml; }

// Tags after a sentence's last word start no word.
bool HasKeptTag(const ZuMorph& m) {
    for (std::size_t i = 0; i < m.TagsBefore(); ++i) {
        const nlp::InlineTag* t = m.tags[i];
        if (t != nullptr && t->type >= 0 && t->type < 16 && ((kKeptTagMask >> t->type) & 1u) != 0)
            return true;
    }
    return false;
}

bool EmptyKana(const ZuMorph& m) { return m.tagPiece.text != nullptr && m.tagPiece.length == 0; }

bool InWord(const ZuMorph* m, const ZuMorph* end) { return m != nullptr && m != end && !m->IsEnd(); }

// A word's morphemes, also ending at `stop` when given.
bool InWordUntil(const ZuMorph* m, const ZuMorph* end, const ZuMorph* stop) {
    return InWord(m, end) && m != stop;
}

int WordMorae(const ZuPWord& w, const ZuMorph* stop = nullptr) {
    int n = 0;
    for (const ZuMorph* m = w.firstMorph; InWordUntil(m, w.ChildEnd(), stop); m = m->NextElem())
        n += MorphMorae(*m);
    return n;
}

ZuMorph* LastMorph(const ZuPWord& w, const ZuMorph* stop = nullptr) {
    const ZuMorph* end = w.ChildEnd();
    ZuMorph* last = nullptr;
    for (ZuMorph* m = w.firstMorph; InWordUntil(m, end, stop); m = m->NextElem()) last = m;
    return last;
}

class Former {
public:
    Former(const OutputTextMaker& maker, SentenceWork& work, ZuSent& sent)
        : maker_(maker), work_(work), sent_(sent) {}

    ZuPWord* Open(ZuMorph* at) {
        ZuPWord t;
        t.firstMorph = at;
        return work_.InsertPWord(t);
    }

    ZuPWord* PrevInSentence(ZuPWord* w) const { return w == sent_.firstPWord ? nullptr : w->PrevElem(); }

    void Accent(ZuPWord* w) { AccentPhraseAccent(maker_, PrevInSentence(w), *w, end_); }

    // The morpheme after which an over-long word is cut, or null.
    ZuMorph* FindCut(const ZuPWord& w) const {
        const int total = WordMorae(w, end_);
        const int max = maker_.maxPhraseMorae;
        const ZuMorph* end = w.ChildEnd();
        int sum = 0;
        for (ZuMorph* m = w.firstMorph; InWordUntil(m, end, end_); m = m->NextElem()) {
            sum += MorphMorae(*m);
            const ZuMorph* p = m->PrevElem();
            const bool sahenStart = m->posId == kNounSahen && (p == nullptr || p->posId != kNounSahen);
            if (sum > max || (sum > max - 5 && sahenStart)) {
                if (total - sum >= 7 && InWordUntil(m->NextElem(), end, end_)) return m;
                return nullptr;
            }
        }
        return nullptr;
    }

    // A word opened by a suffix join of result -1 or -2 may fold back into
    // the word before it.
    bool MergeBack(ZuPWord* w, int openResult) {
        ZuPWord* p = PrevInSentence(w);
        if (p == nullptr || openResult >= 0) return false;
        ZuMorph* last = LastMorph(*w, end_);
        bool merge;
        if (openResult == -1) {
            merge = p->accent < 1 || w->accent == 0 || w->accent == w->moraCount;
        } else {
            merge = !SameBoundaryStrength(*p, *w);
            if (!merge && last != nullptr) last->btypeId = 16;
        }
        if (!merge) return false;
        if (w->firstMorph->TagsBefore() != 0) {
            if (openResult == -1 && last != nullptr && last->btypeId == 16) last->btypeId = 17;
            return false;
        }
        work_.RemovePWord(w);
        Accent(p);
        return true;
    }

    ZuPWord* Close(ZuPWord* w, int openResult) {
        Accent(w);
        ZuPWord* target = w;
        if (MergeBack(w, openResult)) target = nullptr;
        if (target == nullptr) return nullptr;
        while (WordMorae(*target, end_) > 2 * maker_.maxPhraseMorae) {
            ZuMorph* cut = FindCut(*target);
            if (cut == nullptr) break;
            ZuPWord* rest = Open(cut->NextElem());
            if (rest == nullptr) break;
            cut->btypeId = kPauseCandidate;
            Accent(target);
            target = rest;
            Accent(target);
        }
        return target;
    }

    bool Run() {
        if (sent_.firstChunk == nullptr || sent_.firstChunk->IsEnd()) return false;
        ZuMorph* first = sent_.firstChunk->firstMorph;
        const ZuMorph* end = sent_.GrandchildEnd();
        end_ = end;
        if (!InWord(first, end)) return false;
        ZuMorph* start = first;
        while (InWord(start, end) && !IsXml(*start) && !HasKeptTag(*start) &&
               (!IsPronounced(*start) || EmptyKana(*start)))
            start = start->NextElem();
        if (!InWord(start, end)) return false;
        ZuPWord* word = Open(start);
        if (word == nullptr) return false;
        sent_.firstPWord = word;
        word->sent = &sent_;

        int openResult = 1;
        for (ZuMorph* m = start->NextElem();; m = m->NextElem()) {
            const bool atEnd = !InWord(m, end);
            ZuMorph* h = m != nullptr ? m->PrevElem() : nullptr;
            int g;
            if (atEnd || h == nullptr) {
                g = openResult < 0 ? openResult : 1;
            } else {
                g = Decide(*h, *m);
                if (g != 0 && !IsXml(*m) &&
                    (OnlySilentBetween(word->firstMorph, m) || OnlySilentBetween(m, end)))
                    g = 0;
            }
            ZuPWord* next = g != 0 && !atEnd ? Open(m) : nullptr;
            if (g != 0 && (atEnd || next != nullptr)) {
                Close(word, openResult);
                if (atEnd) break;
                word = next;
                openResult = g;
            } else if (h != nullptr && !IsPronounced(*m) && h->btypeId != 24 && m->btypeId != 24 &&
                       m->btypeId != 25 && BtypeWeight(h->btypeId) > BtypeWeight(m->btypeId)) {
                MoveBoundary(*h, *m);
            }
        }
        return true;
    }

private:
    int Decide(ZuMorph& h, const ZuMorph& m) const {
        const bool pron = IsPronounced(m);
        if (h.btypeId == 21 || (h.btypeId == 17 && pron)) return 1;
        if (IsXml(m)) return 2;
        if (IsXml(h)) return 1;
        if (h.btypeId == 16 && pron) return -2;
        if (HasKeptTag(m)) {
            const int r = JoinRule(h, m);
            return r == 0 ? 1 : r;
        }
        if (h.btypeId == 12 && pron) return 0;
        if (h.btypeId == 15 || h.btypeId == 26) return 1;
        // Kana input: a pause or phrase mark ends the word it stands in, and
        // so does the end of the kana input; accent and voicing marks ("!",
        // "^", "D", "V") stay inside it.
        if (h.btypeId == 24 || h.btypeId == 25)
            return PhraseMarkClass(h.tagPiece.mark) != 3 || (pron && m.tagPiece.text == nullptr) ? 1 : 0;
        return JoinRule(h, m);
    }

    const OutputTextMaker& maker_;
    SentenceWork& work_;
    ZuSent& sent_;
    const ZuMorph* end_ = nullptr;
};

}  // namespace

bool OnlySilentBetween(const ZuMorph* from, const ZuMorph* to) {
    for (const ZuMorph* m = from; InWord(m, to); m = m->NextElem())
        if (IsPronounced(*m)) return false;
    return true;
}

void MoveBoundary(const ZuMorph& from, ZuMorph& to) {
    to.btypeId = from.btypeId;
    to.bptn = from.bptn;
    to.tagPiece.mark = from.tagPiece.mark;
}

bool SameBoundaryStrength(const ZuPWord& a, const ZuPWord& b) {
    const ZuMorph* last = LastMorph(a);
    const ZuMorph* first = b.firstMorph;
    if (last != nullptr && first != nullptr && !first->IsEnd()) {
        const ZuYomi* y = first->yomi.At(first->yomi.selected());
        if (y != nullptr) {
            for (const int kind : AccentGroupOrder(*last)) {
                int n = 0, v = 0;
                const int code = y->accent.EvalAccentCon(n, v, kind, MorphMorae(*last));
                if (code == 27) continue;
                if (code == 11 || code == 12) return false;
                break;
            }
        }
    }
    const auto inside = [](const ZuPWord& w) { return w.accent > 0 && w.accent < w.moraCount; };
    return inside(a) || inside(b);
}

bool FormAccentPhrases(const OutputTextMaker& maker, SentenceWork& work, ZuSent& sentence) {
    return Former(maker, work, sentence).Run();
}

}  // namespace fe_commlangzu
