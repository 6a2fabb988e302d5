#include "nlp/langdata/output_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "nlp/langdata/form_accent_phrases.h"
#include "nlp/langdata/insert_length_pauses.h"
#include "nlp/langdata/phrase_mark.h"
#include "nlp/langdata/zu_vocabulary.h"
#include "nlp/text/inline_tag.h"
#include "nlp/text/text_attr_state.h"
#include "nlp/text/text_attrs.h"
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
    } kLetters[] = {{"F", 0}, {"N", 1}, {"A", 5}, {"J", 6}, {"R", 2},
                    {"H", 4}, {"W", 3}, {"T", 9}, {"M", 7}, {"C", 8}};
    if (letter == nullptr) return -1;
    for (const auto& l : kLetters)
        if (std::string(letter) == l.letter) return l.code;
    return -1;
}

// Pron of the word with "!" after the nucleus mora.
std::string WordText(const ZuPWord& w, const ZuMorph* end) {
    std::string pron;
    for (const ZuMorph* m = w.firstMorph; InRange(m, w.ChildEnd()) && m != end; m = m->NextElem())
        pron += Pron(*m);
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

// The sentence input taken from the work record alone, for callers that
// give none.
AnalysisInput InputOf(const SentenceWork& work) {
    AnalysisInput a;
    const SentenceInput& in = work.input;
    if (in.text == nullptr || in.position < 0 || in.length < 0) return a;
    a.text = in.text + in.position;
    a.length = static_cast<std::size_t>(in.length);
    a.encoding = in.encoding;
    a.utf8 = in.encoding == 1 ? nlp::Cp932ToUtf8(a.text, a.length, " ") : std::string(a.text, a.length);
    return a;
}

// UTF-8 offset in the sentence input where a morpheme begins, -1 unknown.
std::int64_t MorphStart(const ZuMorph& m, const AnalysisInput& input) {
    if (m.srcSegment >= 0) {
        const auto i = static_cast<std::size_t>(m.srcSegment);
        return i < input.replacedSpans.size() ? input.replacedSpans[i].offset : -1;
    }
    return m.srcOffset;
}

// The mark name of a bookmark tag ("MARK" is not in the attribute
// vocabulary, so it is the first unknown attribute) in CP932, without the
// characters that would end the quoted value or the command early or read
// as a sentence mark.
std::string MarkName(const nlp::InlineTag& tag) {
    const char* value = tag.GetAttr(nlp::kAttrUnknown);
    if (value == nullptr) return std::string();
    std::string name = nlp::Utf8ToCp932(value, std::char_traits<char>::length(value), " ");
    // None of these bytes can be the second byte of a CP932 pair.
    std::erase_if(name, [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b == 0x7F || b == '"' || b == '(' || b == ')' || b == '<' || b == '>';
    });
    return name;
}

bool IsPlanted(const SentenceWork& work, const nlp::InlineTag* tag) {
    return std::any_of(work.plantedTags.begin(), work.plantedTags.end(),
                       [&](const auto& t) { return t.get() == tag; });
}

// The bookmark tags of a word's morphemes, in morpheme and tag order.
// UTF-8 offset in the unit where an input tag stands (its tag segment), -1
// when the tag is not one of the unit's.
std::int64_t TagStart(const nlp::TextAttrState* state, const nlp::InlineTag* tag) {
    if (state == nullptr) return -1;
    for (const nlp::TextSegment& seg : state->segments)
        if (const auto* t = dynamic_cast<const TagAddInfo*>(seg.info.get()); t != nullptr && &t->tag == tag)
            return static_cast<std::int64_t>(seg.start);
    return -1;
}

// `after` picks the tags that stand after their morpheme (written behind
// the word) instead of those before it.
std::string Bookmarks(const ZuPWord& w, const ZuMorph* end, const SentenceWork& work,
                      const AnalysisInput& input, const nlp::TextAttrState* state, bool positions,
                      bool after) {
    std::string out;
    for (const ZuMorph* m = w.firstMorph; InRange(m, w.ChildEnd()) && m != end; m = m->NextElem()) {
        const std::size_t before = m->TagsBefore();
        for (std::size_t i = after ? before : 0; i < (after ? m->tags.size() : before); ++i) {
            const nlp::InlineTag* t = m->tags[i];
            if (t == nullptr || t->type != nlp::kTagBookmark) continue;
            out += "(BOOKMARK MARK=\"" + MarkName(*t) + "\"";
            std::int64_t at = -1;
            // A highlight mark stands for its whole element, which may begin
            // before its first morpheme (a ruby read as a whole). An input
            // bookmark stands where its tag stands in the input (its own
            // position attribute is not trusted); a tag the unit does not
            // know takes its morpheme's start.
            const char* own = IsPlanted(work, t) ? t->GetAttr(nlp::kAttrInputTextPos) : nullptr;
            if (positions && own != nullptr) {
                at = std::strtoll(own, nullptr, 10);
            } else if (positions) {
                const std::int64_t tagAt = TagStart(state, t);
                at = InputTextOffset(work, input, tagAt >= 0 ? tagAt : MorphStart(*m, input));
            }
            if (at >= 0) out += " input_text_pos=" + std::to_string(at);
            out += ")";
        }
    }
    return out;
}

std::string Silence(std::int32_t msec) { return "(SILENCE msec=" + std::to_string(msec) + ")"; }

// The wait written at the end of the text: the unit's tags decide whether
// EOS_WAIT_LAST is off at its end.
std::string EndSilence(const nlp::TextAttrState& state, std::int32_t eosWaitLast) {
    nlp::TextAttrs attrs = state.startAttrs;
    for (const nlp::TextSegment& seg : state.segments) {
        if (seg.kind != nlp::kSegTag) continue;
        if (const auto* t = dynamic_cast<const TagAddInfo*>(seg.info.get()))
            nlp::TextAttrs::ApplyTag(attrs, t->tag, state.defaultAttrs);
    }
    if (attrs.eosWaitLast == 1) return Silence(0);
    return eosWaitLast >= 0 ? Silence(eosWaitLast) : std::string();
}

}  // namespace

std::int64_t InputTextOffset(const SentenceWork& work, const AnalysisInput& input, std::int64_t utf8Offset) {
    if (utf8Offset < 0 || static_cast<std::size_t>(utf8Offset) > input.utf8.size()) return -1;
    if (input.encoding == 0) return work.input.position + utf8Offset;
    if (input.text == nullptr) return -1;
    const std::size_t chars =
        CountChars(static_cast<std::size_t>(utf8Offset), input.utf8.data(), input.utf8.size(), 0);
    const char* at = AdvanceChars(chars, input.text, input.length, input.encoding);
    return work.input.position + (at - input.text);
}

void PlantHighlightMarks(const SentenceWork& work, ZuSent& sentence, const AnalysisInput& input,
                         std::vector<std::unique_ptr<nlp::InlineTag>>& store) {
    std::vector<HighlightAnalysisElmImpl> elements;
    BuildHighlightElements(elements, input, sentence, 0);
    const std::int64_t start = work.input.position;
    const std::int64_t consumed = work.morphResult.consumed;
    const std::int64_t length = consumed > 0 && consumed <= work.input.length ? consumed : work.input.length;
    const std::int64_t sentenceEnd = start + std::max<std::int64_t>(length, 0);

    // Offsets in the caller's text; -1 for an element without a stretch,
    // which gets no bookmark and does not end the one before it.
    std::vector<std::int64_t> begins(elements.size(), -1);
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const char* b = elements[i].begin;
        if (b != nullptr && input.text != nullptr && b >= input.text && b <= input.text + input.length)
            begins[i] = start + (b - input.text);
    }
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const ZuPWord* word = elements[i].firstPWord;
        ZuMorph* first = word != nullptr ? word->firstMorph : nullptr;
        if (begins[i] < 0 || first == nullptr || first->IsEnd()) continue;
        std::int64_t end = sentenceEnd;
        for (std::size_t j = i + 1; j < elements.size(); ++j)
            if (begins[j] >= 0) {
                end = begins[j];
                break;
            }
        end = std::max(end, begins[i]);
        char text[96];
        std::snprintf(text, sizeof text, "Irq MARK=\"_Zu@%llu\" input_text_pos=%llu",
                      static_cast<unsigned long long>(end), static_cast<unsigned long long>(begins[i]));
        store.push_back(std::make_unique<nlp::InlineTag>(nlp::InlineTag::Parse(text)));
        first->tags.insert(first->tags.begin() + static_cast<std::ptrdiff_t>(first->TagsBefore()),
                           store.back().get());
    }
}

const char* EndMarkText(int code) {
    static const char* const kMarks[] = {"<F>", "<N>", "<R>", "<W>", "<H>",
                                         "<A>", "<J>", "<M>", "<C>", "<T>"};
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
    m->MoveTagsAfter(*tail);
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

namespace {

// Boundary type named by an accent item's separator kind (its ",sV" value):
// 0 plain accent split, 1 short pause, 2 long pause, 3 secondary phrase
// boundary; an item without a separator names `none`.
std::uint32_t SeparatorBoundary(int kind, std::uint32_t none) {
    switch (kind) {
        case 0:
            return kSplitAccent;
        case 1:
            return 14;
        case 2:
            return 13;
        case 3:
            return 16;
        default:
            return none;
    }
}

// Bytes of `text` from `at` that hold `morae` morae of kana; characters
// without a mora of their own (small kana, boundary and pause marks) stay
// with the mora before them. npos when the text has fewer morae.
std::size_t MoraeBytes(const std::string& text, std::size_t at, int morae) {
    std::size_t end = at;
    int seen = 0;
    while (end < text.size()) {
        const std::size_t step =
            IsLead(static_cast<unsigned char>(text[end])) && end + 1 < text.size() ? 2 : 1;
        const unsigned code = step == 2 ? (static_cast<unsigned char>(text[end]) << 8) |
                                              static_cast<unsigned char>(text[end + 1])
                                        : 0;
        const bool kana =
            (code >= 0x8340 && code <= 0x8396) || (code >= 0x829F && code <= 0x82F1) || code == 0x815B;
        const bool mora = kana && nlp::CountMora(text.data() + end, static_cast<std::uint32_t>(step)) > 0;
        if (mora && seen == morae) break;
        if (mora) ++seen;
        end += step;
    }
    return seen == morae ? end - at : std::string::npos;
}

// The number readings' boundary marks ("ｂ", "ｐ", "Ｐ") at the end of a
// part: its separator has become a boundary type and they are not read.
void DropSeparatorMarks(std::string& text) {
    static const std::string kMarks[] = {Sj("ｂ"), Sj("ｐ"), Sj("Ｐ")};
    for (bool again = true; again;) {
        again = false;
        for (const std::string& mark : kMarks)
            if (text.size() >= mark.size() &&
                text.compare(text.size() - mark.size(), mark.size(), mark) == 0) {
                text.resize(text.size() - mark.size());
                again = true;
            }
    }
}

struct AccentPart {
    int nucleus = 0;
    int morae = 0;
    int kind = 0;
};

}  // namespace

ZuMorph* SplitMultiAccent(SentenceWork& work, ZuMorph* m) {
    if (m == nullptr || m->IsEnd()) return m;
    ZuYomi* y = Selected(*m);
    if (y == nullptr) return m;
    const int count = y->accent.CountItems();
    if (count <= 0) return m;
    std::vector<AccentPart> parts;
    std::size_t at = 0;
    for (int i = 0; i < count; ++i) {
        AccentPart p;
        int cls = 0;
        at = y->accent.GetItem(cls, p.nucleus, p.morae, p.kind, at);
        parts.push_back(p);
        if (at == 0) break;
    }
    if (count == 1 || parts.size() < 2) {
        if (m->btypeId == 0 || m->btypeId == kSplitAccent)
            m->btypeId = SeparatorBoundary(parts[0].kind, m->btypeId);
        if (parts[0].kind >= 0) DropSeparatorMarks(y->pron);
        return m;
    }
    // Build every part first: a reading the items do not cover leaves the
    // morpheme as it is.
    std::vector<ZuMorph> made(parts.size());
    std::size_t readAt = 0, pronAt = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        const std::size_t pronLen = MoraeBytes(y->pron, pronAt, parts[i].morae);
        const std::size_t readLen =
            last ? y->read.size() - readAt : MoraeBytes(y->read, readAt, parts[i].morae);
        if (pronLen == std::string::npos || readLen == std::string::npos || pronLen == 0 ||
            parts[i].morae <= 0)
            return m;
        ZuMorph& p = made[i];
        p.srcOffset = m->srcOffset;
        p.srcLength = m->srcLength;
        p.srcSegment = m->srcSegment;
        p.posId = m->posId;
        p.cformId = m->cformId;
        p.ctypeId = m->ctypeId;
        p.btypeId = m->btypeId;
        p.endTagBtypeId = m->endTagBtypeId;
        p.yomi.Resize(1);
        ZuYomi* py = p.yomi.At(0);
        py->read = y->read.substr(readAt, readLen);
        py->pron = y->pron.substr(pronAt, pronLen);
        if (parts[i].kind >= 0 || !last) DropSeparatorMarks(py->pron);
        py->accent.SetAccent(std::to_string(parts[i].nucleus) + "-" + std::to_string(parts[i].morae));
        py->accent.SetAccentCon(i == 0 ? y->accent.GetAccentCon() : (parts[i - 1].kind == 3 ? "S3" : "*"));
        if (!last)
            p.btypeId = SeparatorBoundary(parts[i].kind, kSplitAccent);
        else if (m->btypeId == 0 || m->btypeId == kSplitAccent)
            p.btypeId = SeparatorBoundary(parts[i].kind, m->btypeId);
        readAt += readLen;
        pronAt += pronLen;
    }
    if (pronAt != y->pron.size()) return m;
    // The first part stands for the written word: it keeps the surface and
    // the tags, so highlight and bookmark output still find them.
    made[0].surface = m->surface;
    made[0].base = m->base;
    made[0].ne = m->ne;
    made[0].numType = m->numType;
    made[0].bptn = m->bptn;
    ZuMorph* next = m->NextElem();
    std::vector<ZuMorph*> inserted;
    for (const ZuMorph& p : made) {
        ZuMorph* q = work.InsertMorphBefore(next, p);
        if (q == nullptr) {
            for (ZuMorph* r : inserted) work.RemoveMorph(r);
            return m;
        }
        inserted.push_back(q);
    }
    ZuMorph* first = inserted.front();
    m->MoveTagsAfter(*inserted.back());
    first->tags.insert(first->tags.begin(), m->tags.begin(), m->tags.end());
    m->tags.clear();
    if (m->chunk != nullptr && m->chunk->firstMorph == m) {
        m->chunk->firstMorph = first;
        first->chunk = m->chunk;
    }
    if (m->pword != nullptr && m->pword->firstMorph == m) {
        m->pword->firstMorph = first;
        first->pword = m->pword;
    }
    m->chunk = nullptr;
    m->pword = nullptr;
    work.RemoveMorph(m);
    return inserted.back();
}

std::string MakeOutputText(const OutputTextMaker& maker, const char* extraText) {
    return MakeOutputText(maker, extraText, OutputSource{});
}

std::string MakeOutputText(const OutputTextMaker& maker, const char* extraText, const OutputSource& source) {
    std::string out;
    SentenceWork* work = maker.work;
    if (work == nullptr) return out;
    const AnalysisInput own = source.input == nullptr ? InputOf(*work) : AnalysisInput{};
    const AnalysisInput& input = source.input != nullptr ? *source.input : own;
    // A second run over the same record plants its marks afresh.
    work->ClearPlantedTags();

    for (ZuMorph* m = work->morphs.head; m != nullptr && m != work->morphs.tail; m = m->NextElem())
        m = SpliceAttached(*work, m);
    for (ZuMorph* m = work->morphs.head; m != nullptr && m != work->morphs.tail; m = m->NextElem())
        m = SplitMultiAccent(*work, m);
    for (ZuMorph* m = work->morphs.head; m != nullptr && m != work->morphs.tail; m = m->NextElem())
        m->UpdateAccentPosition();

    const std::string comma = Sj("、"), question = Sj("？"), period = Sj("。"), bang = Sj("！");
    const nlp::TextAttrState* state = source.state;
    for (ZuSent* s = work->sents.head; s != nullptr && s != work->sents.tail; s = s->NextElem()) {
        const bool textStart = state != nullptr && state->first && s == work->sents.head;
        ZuSent* nextSent = s->NextElem();
        const bool textEnd = state != nullptr && state->last &&
                             (nextSent == nullptr || nextSent == work->sents.tail || nextSent->IsEnd());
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
        if (source.highlight) PlantHighlightMarks(*work, *s, input, work->plantedTags);

        if (s->frameKind == 0) out += "<S>";
        if (s->frameKind == 1) out += "<D>";
        if (extraText != nullptr) out += extraText;
        if (textStart && maker.bosWaitFirst > 0) out += Silence(maker.bosWaitFirst);
        if (formed) {
            const ZuPWord* wordEnd = s->PWordEnd();
            for (ZuPWord* w = s->firstPWord; w != nullptr && w != wordEnd && !w->IsEnd(); w = w->NextElem()) {
                if (w->firstMorph == end) break;
                ZuPWord* nw = w->NextElem();
                const bool lastWord = nw == nullptr || nw == wordEnd || nw->IsEnd() || nw->firstMorph == end;
                if (lastWord && !byTag) {
                    ZuMorph* wl = nullptr;
                    for (ZuMorph* m = w->firstMorph; InRange(m, w->ChildEnd()) && m != end; m = m->NextElem())
                        wl = m;
                    for (ZuMorph* m = wl; m != nullptr; m = m == w->firstMorph ? nullptr : m->PrevElem()) {
                        if (m->yomi.count() == 0 && m->tagPiece.text == nullptr) continue;
                        if (m->btypeId >= 27 && m->btypeId <= 36) {
                            static const int kCodes[] = {0, 2, 3, 4, 5, 6, 7, 1, 8, 9};
                            if (s->endMark != 2 && s->endMark != 8) s->endMark = kCodes[m->btypeId - 27];
                        }
                        break;
                    }
                }
                // A word read as a whole keeps its bookmarks: the host waits
                // for them, and the highlight marks stand on them.
                const bool positions = maker.outputPositions != 0;
                out += Bookmarks(*w, end, *work, input, state, positions, false);
                std::string alphabet = source.alphabetReading ? source.alphabetReading(*w) : std::string();
                out += alphabet.empty() ? WordText(*w, end) : alphabet;
                out += Bookmarks(*w, end, *work, input, state, positions, true);
                if (!lastWord) out += PhraseMark(*w);
            }
        }
        if (textEnd) out += EndSilence(*state, maker.eosWaitLast);
        out += EndMarkText(s->endMark);
    }
    return out;
}

}  // namespace fe_commlangzu
