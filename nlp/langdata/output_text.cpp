#include "nlp/langdata/output_text.h"

#include <cstdint>
#include <string>

#include "nlp/langdata/form_accent_phrases.h"
#include "nlp/langdata/insert_length_pauses.h"
#include "nlp/langdata/phrase_mark.h"
#include "nlp/langdata/zu_vocabulary.h"
#include "nlp/text/inline_tag.h"
#include "nlp/util/encoding.h"
#include "nlp/util/kana.h"

namespace fe_commlangzu {
namespace {

constexpr std::uint32_t kUnknownPos = 0x0d030000;
constexpr std::uint32_t kVerbIndependent = 0x03000000;
constexpr std::uint32_t kSplitAccent = 21;

std::string Sj(const char* u8) { return nlp::Utf8ToCp932(u8, std::char_traits<char>::length(u8), " "); }

bool IsLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

bool InRange(const ZuMorph* m, const ZuMorph* end) { return m != nullptr && m != end && !m->IsEnd(); }

ZuYomi* Selected(ZuMorph& m) { return m.yomi.At(m.yomi.selected()); }

std::string Pron(const ZuMorph& m) {
    const ZuYomi* y = m.yomi.At(m.yomi.selected());
    return y != nullptr ? y->pron : std::string();
}

// Katakana of one hiragana letter (CP932 0x829F-0x82F1 map to 0x8340-0x8393,
// skipping 0x837F).
std::string HiraganaToKatakana(const std::string& c) {
    const unsigned v = (static_cast<unsigned char>(c[0]) << 8) | static_cast<unsigned char>(c[1]);
    unsigned k = 0x8340 + (v - 0x829F);
    if (k >= 0x837F) ++k;
    std::string out(2, '\0');
    out[0] = static_cast<char>(k >> 8);
    out[1] = static_cast<char>(k & 0xFF);
    return out;
}

bool IsHiragana(const std::string& c) {
    if (c.size() != 2) return false;
    const unsigned v = (static_cast<unsigned char>(c[0]) << 8) | static_cast<unsigned char>(c[1]);
    return v >= 0x829F && v <= 0x82F1;
}

ZuMorph* SentenceFirst(const ZuSent& s) {
    return s.firstChunk != nullptr && !s.firstChunk->IsEnd() ? s.firstChunk->firstMorph : nullptr;
}

int EndMarkOfLetter(const char* letter) {
    static const struct {
        const char* letter;
        int code;
    } kLetters[] = {{"F", 0}, {"N", 1}, {"A", 5}, {"J", 6}, {"R", 2}, {"H", 4}, {"W", 3}, {"T", 9}, {"M", 7}, {"C", 8}};
    if (letter == nullptr) return -1;
    for (const auto& l : kLetters)
        if (std::string(letter) == l.letter) return l.code;
    return -1;
}

// Pron of the word with "!" after the nucleus mora.
std::string WordText(const ZuPWord& w, const ZuMorph* end) {
    std::string pron;
    for (const ZuMorph* m = w.firstMorph; InRange(m, w.ChildEnd()) && m != end; m = m->NextElem()) pron += Pron(*m);
    if (w.accent <= 0) return pron;
    int mora = 0;
    std::size_t at = 0;
    while (at < pron.size()) {
        const std::size_t step = IsLead(static_cast<unsigned char>(pron[at])) && at + 1 < pron.size() ? 2 : 1;
        if (nlp::CountMora(pron.data() + at, static_cast<std::uint32_t>(step)) > 0) {
            if (mora == w.accent) break;
            ++mora;
        }
        at += step;
    }
    std::string marked = pron.substr(0, at);
    marked.push_back('!');
    marked.append(pron, at, std::string::npos);
    return marked;
}

}  // namespace

const char* EndMarkText(int code) {
    static const char* const kMarks[] = {"<F>", "<N>", "<R>", "<W>", "<H>", "<A>", "<J>", "<M>", "<C>", "<T>"};
    return code >= 0 && code < 10 ? kMarks[code] : "";
}

ZuMorph* SpliceAttached(SentenceWork& work, ZuMorph* m) {
    if (m == nullptr || m->attachedHead == nullptr) return m;
    ZuMorph* head = m->attachedHead;
    ZuMorph* tail = m->attachedTail != nullptr ? m->attachedTail : head;
    ZuLangElem* oldNext = m->next;
    m->next = head;
    head->prev = m;
    tail->next = oldNext;
    if (oldNext != nullptr) oldNext->prev = tail;
    m->attachedHead = m->attachedTail = nullptr;
    const std::uint32_t former = m->btypeId;
    std::string surface = m->surface;
    int added = 0;
    m->btypeId = kSplitAccent;
    for (ZuMorph* c = head;; c = c->NextElem()) {
        ++added;
        surface += c->surface;
        c->surface.clear();
        if (c == tail) {
            c->btypeId = former;
            c->bptn = m->bptn;
            break;
        }
        c->btypeId = kSplitAccent;
    }
    m->surface = surface;
    work.morphs.count += added;
    return tail;
}

void FixReadings(ZuSent& sentence) {
    const ZuMorph* end = sentence.GrandchildEnd();
    const std::string choon = Sj("ー");
    const std::string ke = Sj("ヶ");
    const std::string ga = Sj("ガ");
    const std::string iu = Sj("イウ");
    const std::string yuu = Sj("ユー");
    const std::string ku = Sj("ク"), gu = Sj("グ"), wa = Sj("ヮ"), a = Sj("ァ");
    for (ZuMorph* m = SentenceFirst(sentence); InRange(m, end); m = m->NextElem()) {
        if (m->posId == kUnknownPos && Pron(*m).empty() && m->surface.size() == 2) {
            std::string reading;
            if (IsHiragana(m->surface))
                reading = HiraganaToKatakana(m->surface);
            else if (m->surface == choon)
                reading = choon;
            else if (m->surface == ke)
                reading = ga;
            if (!reading.empty()) {
                if (m->yomi.count() == 0) m->yomi.Resize(1);
                if (m->yomi.selected() < 0 || m->yomi.selected() >= m->yomi.count()) m->yomi.Select(0);
                if (ZuYomi* y = Selected(*m)) y->read = y->pron = reading;
            }
        }
        ZuYomi* y = Selected(*m);
        if (y == nullptr) continue;
        if (m->posId == kVerbIndependent && y->pron == iu) y->pron = yuu;
        for (std::size_t i = 0; i + 4 <= y->pron.size(); i += 2) {
            const std::string c = y->pron.substr(i, 2);
            if ((c == ku || c == gu) && y->pron.compare(i + 2, 2, wa) == 0 && a.size() == 2) {
                y->pron[i + 2] = a[0];
                y->pron[i + 3] = a[1];
            }
        }
    }
}

std::string MakeOutputText(const OutputTextMaker& maker, const char* extraText) {
    std::string out;
    SentenceWork* work = maker.work;
    if (work == nullptr) return out;

    for (ZuMorph* m = work->morphs.head; m != nullptr && m != work->morphs.tail; m = m->NextElem())
        m = SpliceAttached(*work, m);
    for (ZuMorph* m = work->morphs.head; m != nullptr && m != work->morphs.tail; m = m->NextElem())
        m->UpdateAccentPosition();

    const std::string comma = Sj("、"), question = Sj("？"), period = Sj("。"), bang = Sj("！");
    for (ZuSent* s = work->sents.head; s != nullptr && s != work->sents.tail; s = s->NextElem()) {
        FixReadings(*s);
        ZuMorph* first = SentenceFirst(*s);
        const ZuMorph* end = s->GrandchildEnd();
        ZuMorph* last = nullptr;
        for (ZuMorph* m = first; InRange(m, end); m = m->NextElem()) last = m;

        if (s->frameKind == 2) {
            const int kana = first != nullptr && InRange(first, end) ? first->tagPiece.frameKind : 2;
            s->frameKind = kana == 2 ? 0 : kana;
        }
        bool byTag = false;
        if (last != nullptr) {
            for (const nlp::InlineTag* t : last->tags) {
                if (t == nullptr || t->type != nlp::kTagEos) continue;
                const int code = EndMarkOfLetter(t->GetAttr(nlp::kAttrType));
                if (code >= 0) {
                    s->endMark = code;
                    byTag = true;
                    break;
                }
            }
        }
        if (!byTag && s->endMark == 10) {
            if (last == nullptr) {
                s->endMark = 0;
            } else if (last->tagPiece.endMark != 10) {
                s->endMark = last->tagPiece.endMark;
            } else if (last->base == comma) {
                s->endMark = 8;
            } else if (last->base == question) {
                s->endMark = 2;
            } else if (last->base == period || last->base == bang) {
                s->endMark = 0;
            } else {
                s->endMark = 0;
                for (const ZuMorph* m = last; m != nullptr; m = m == first ? nullptr : m->PrevElem())
                    if (!Pron(*m).empty()) {
                        s->endMark = (m->posId >> 24) == 1 ? 1 : 0;
                        break;
                    }
            }
        }

        const bool formed = FormAccentPhrases(maker, *work, *s);
        if (formed) InsertLengthPauses(maker, *s);

        if (s->frameKind == 0) out += "<S>";
        if (s->frameKind == 1) out += "<D>";
        if (extraText != nullptr) out += extraText;
        if (formed) {
            const ZuPWord* wordEnd = s->PWordEnd();
            for (ZuPWord* w = s->firstPWord; w != nullptr && w != wordEnd && !w->IsEnd(); w = w->NextElem()) {
                if (w->firstMorph == end) break;
                ZuPWord* nw = w->NextElem();
                const bool lastWord = nw == nullptr || nw == wordEnd || nw->IsEnd() || nw->firstMorph == end;
                if (lastWord && !byTag) {
                    ZuMorph* wl = nullptr;
                    for (ZuMorph* m = w->firstMorph; InRange(m, w->ChildEnd()) && m != end; m = m->NextElem()) wl = m;
                    for (ZuMorph* m = wl; m != nullptr; m = m == w->firstMorph ? nullptr : m->PrevElem()) {
                        if (m->yomi.count() == 0 && m->tagPiece.text == nullptr) continue;
                        if (m->btypeId >= 27 && m->btypeId <= 36) {
                            static const int kCodes[] = {0, 2, 3, 4, 5, 6, 7, 1, 8, 9};
                            if (s->endMark != 2 && s->endMark != 8) s->endMark = kCodes[m->btypeId - 27];
                        }
                        break;
                    }
                }
                out += WordText(*w, end);
                if (!lastWord) out += PhraseMark(*w);
            }
        }
        out += EndMarkText(s->endMark);
    }
    return out;
}

}  // namespace fe_commlangzu
