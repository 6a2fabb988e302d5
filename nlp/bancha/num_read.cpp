// The number-reading stage: finds the expressions of a chunk, chooses their
// number types and writes their readings back as number morphemes.
#include "nlp/bancha/num_read.h"

#include <cstdint>

#include "nlp/bancha/bangou_rc.h"
#include "nlp/bancha/cp932_text.h"
#include "nlp/bancha/morph_reading.h"
#include "nlp/bancha/number_span.h"
#include "nlp/langdata/sentence_work.h"
#include "nlp/langdata/zu_lang_elem.h"
#include "nlp/langdata/zu_morph.h"
#include "nlp/text/text_attrs.h"

namespace fe_bancha::bancha {

using fe_commlangzu::SentenceWork;
using fe_commlangzu::ZuChunk;
using fe_commlangzu::ZuMorph;

namespace {

// Walks the chunks, finds number expressions and puts new morphemes with a katakana reading and
// accent items in their place. ReadNumbers drives the loop, ReadExpression picks a type from the
// rule tables, and CNumRead::Read has Dispatch turn the text into a reading and the shape that the
// counter methods test. NumberSpan is shared, changeable state: Read swaps its number start and
// may drop its counter, and the loop resumes from it. Tags met on the way build up in one running
// state, so expressions must be read in text order.
bool IsReal(const ZuMorph* m) { return m != nullptr && !m->IsEnd(); }

void ApplyTags(const ZuMorph& m, TagState tags) {
    for (const nlp::InlineTag* tag : m.tags)
        if (tag != nullptr) nlp::TextAttrs::ApplyTag(tags.state, *tag, tags.defaults);
}

const std::string& NumberKanji() {
    static const std::string k = Sj("数何幾半余");
    return k;
}

}  // namespace

// The flag stays set once a kanji of the list was met, so characters between it and the digit do
// not matter. The result is a byte offset: a digit right after a leading 数 gives 2.
int FindNumberKanjiDigit(const BangouRC& rules, const std::string& text) {
    bool afterKanji = false;
    for (std::size_t i = 0; i < text.size(); i += CharLen(text, i)) {
        const std::string c = text.substr(i, CharLen(text, i));
        if (c.size() == 2 && IsOneOf(c, NumberKanji()))
            afterKanji = true;
        else if (afterKanji && (rules.IsCharClass(1, c) || rules.IsCharClass(2, c)))
            return static_cast<int>(i);
    }
    return -1;
}

int ReadExpression(const BangouRC& rules, SentenceWork& work, NumberSpan& span, TagState tags,
                   const BandakRC* voicing) {
    const std::string text = span.Text();
    const std::string texts[5] = {span.PrefixText(), span.SignText(), text, span.CounterText(),
                                  span.FollowerText()};
    int type = 117;
    for (const auto& p : rules.patterns)
        if (p->Match(texts)) {
            type = p->type;
            break;
        }
    if (span.notPlain) {
        type = 117;
    } else if (FindNumberKanjiDigit(rules, text) < 0) {
        for (const auto& g : rules.groupings)
            if (g->Match(texts)) {
                // A matching grouping rule turns a typed number into type 21, which reads it with
                // the signs taken out. A number still at 117 stays there, and either way the first
                // match ends the search.
                if (g->type != 117) type = 21;
                break;
            }
    } else {
        // "数" before a digit ends the expression right after the kanji.
        for (ZuMorph* m = span.numberStart; IsReal(m) && m != span.resume; m = m->NextElem()) {
            if (m->surface.empty() || FindText(NumberKanji(), m->surface, 0) < 0) continue;
            // The cut must come before Read, which works up to resume and takes the counter from
            // the span. Counter and follower lie behind the new end, so they go too.
            span.resume = m->NextElem();
            span.counter = span.follower = nullptr;
            break;
        }
        type = 117;
    }
    CNumRead(rules, voicing).Read(work, span, type, tags);
    return type;
}

bool ReadNumbers(const BangouRC& rules, ZuChunk* first, ZuChunk* end, SentenceWork& work,
                 const nlp::TextAttrs& textState, const nlp::TextAttrs& defaults, const BandakRC* voicing) {
    // A copy, so tags inside the chunks do not change the caller's state. It lives across the
    // chunks, so what a tag sets in one still holds in the next.
    nlp::TextAttrs local = textState;
    const TagState tags{local, defaults};
    for (ZuChunk* c = first; c != nullptr && c != end && !c->IsEnd(); c = c->NextElem()) {
        NumberSpan span(rules);
        ZuMorph* from = c->firstMorph;
        // Every search resumes behind the expression it read; the bound only
        // guards against a list that does not end.
        for (std::int64_t budget = 2 * static_cast<std::int64_t>(work.morphs.count) + 16;
             budget > 0 && span.FindNext(*c, from); --budget) {
            for (ZuMorph* m = from; IsReal(m) && m != span.start; m = m->NextElem()) ApplyTags(*m, tags);
            ReadExpression(rules, work, span, tags, voicing);
            from = span.resume;
            span.Clear();
        }
    }
    return true;
}

// The result tells Read whether counter adjustments may follow. The digit-by-digit types set up
// options and fall out of the switch to ReadDigits, which yields false; the other types return
// their reader's own result.
bool CNumRead::Dispatch(int type, const std::string& text, Output& out) const {
    // Amounts of more than four digits say the one before 千 (イッセンマン).
    const bool longAmount = text.size() > 8;
    DigitOptions d;
    d.separator = Sj("ｂ");
    const std::string kSmallP = Sj("ｐ"), kBigP = Sj("Ｐ"), kNoP = Sj("ノｐ");
    switch (type) {
        case 0:
        case 12:
        case 101:
            break;
        case 1:
            d.zeroMaru = true;
            break;
        case 2:
            d.zeroRei = true;
            break;
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
        case 11:
            d.group = 1;
            // Types 3 to 11 form three rows of plain, マル and レー, and the row sets the separator.
            // Type 7 gives 7 % 3 == 1, so マル with ｐ between digits; type 11 gives 2, so レー with Ｐ.
            d.zeroMaru = type % 3 == 1;
            d.zeroRei = type % 3 == 2;
            if (type >= 6) d.separator = type >= 9 ? kBigP : kSmallP;
            break;
        case 13:
            d.breakOnClass = false;
            break;
        case 14:
        case 18:
            d.signText = kNoP;
            break;
        case 15:
        case 16:
        case 17:
            d.signText = kSmallP;
            d.zeroMaru = type == 16;
            d.zeroRei = type == 17;
            break;
        case 19:
        case 20:
            d.signText = kNoP;
            d.zeroMaru = type == 19;
            d.zeroRei = type == 20;
            break;
        case 21: {
            std::string digits;
            for (std::size_t i = 0; i < text.size(); i += CharLen(text, i)) {
                const std::string c = text.substr(i, CharLen(text, i));
                if (ClassOf(c) != 4) digits += c;
            }
            return ReadRuns(digits, std::string(), false, false, out);
        }
        case 22:
        case 76:
            return ReadGrouped(text, out);
        case 23:
        case 77:
            return ReadGroupedDecimal(text, true, out);
        case 24:
            return ReadGroupedDecimal(text, false, out);
        case 25:
            return ReadRuns(text, std::string(), false, false, out);
        case 26:
            return ReadRuns(text, std::string(), true, false, out);
        case 27:
        case 103:
            return ReadRuns(text, Sj("ノ"), false, false, out);
        case 28:
            return ReadRuns(text, Sj("ノ"), false, true, out);
        case 29:
        case 30:
            return ReadDigitSeries(text, type == 30, out);
        case 31:
        case 102:
            return ReadDecimal(text, true, out);
        case 32:
            return ReadDecimal(text, false, out);
        case 33:
        case 34:
        case 35:
            return ReadFraction(text, type == 35, false, out);
        case 74:
        case 110: {
            const bool ok = ReadCurrency(text, {true, true, true, true}, out);
            // The longer word goes first because it ends in the shorter one: the other way round
            // トビトビマル would become トビトビトビ. So 1005 gets トンデ for its two skipped places and 105 gets
            // トビトビ for its one.
            ReplaceAll(out.reading, Sj("トビトビマル"), Sj("トンデ"));
            ReplaceAll(out.reading, Sj("トビマル"), Sj("トビトビ"));
            return ok;
        }
        case 75:
            return ReadDollarCent(text, out);
        case 80:
        case 113:
        case 82:
        case 115: {
            const bool ok = ReadCurrency(
                text, {false, true, (type == 82 || type == 115) && text != Sj("１０"), longAmount}, out);
            for (const char* from : {"トビトビマル", "トビマル", "マル"})
                ReplaceAll(out.reading, Sj(from), Sj("トンデ"));
            ReplaceAll(out.reading, Sj("トビ"), std::string());
            return ok;
        }
        case 84:
            return ReadEnglish(text, out);
        case 85:
        case 86:
        case 87:
        case 88:
        case 89:
        case 90:
        case 104:
            return ReadPair(text, type, out);
        case 117:
            return ReadDefault(text, out);
        default:
            if (type >= 36 && type <= 45) return ReadTime(text, type, out);
            if (type >= 46 && type <= 54) return ReadTimeRange(text, type, out);
            if (type >= 55 && type <= 64) return ReadDate(text, type, out);
            if (type >= 65 && type <= 73) return ReadDateRange(text, type, out);
            if ((type >= 91 && type <= 100) || (type >= 105 && type <= 109))
                return ReadFromTo(text, type, out);
            if (type == 81 || type == 114)
                return ReadCurrency(text, {false, false, text != Sj("１０"), longAmount}, out);
            if (type == 83 || type == 116) return ReadCurrency(text, {false, false, false, true}, out);
            // Reached by types 78, 79, 111 and 112 and by numbers outside 0 to 117. longAmount
            // counts bytes of text: １１００ has 8 and drops the one (千百), １１１００ has 10 and keeps it
            // (一万一千百).
            return ReadCurrency(text, {false, false, false, longAmount}, out);
    }
    ReadDigits(text, d, out);
    return false;
}

void CNumRead::Read(SentenceWork& work, NumberSpan& span, int type, TagState tags) const {
    if (!IsReal(span.numberStart) || !IsReal(span.start) || span.AfterEnd() == nullptr) return;
    // 1. The source span of the whole expression.
    const ZuMorph* ns = span.numberStart;
    std::int64_t s = ns->srcOffset, l = ns->srcLength, x = ns->srcSegment;
    if (const ZuMorph* lastIn = span.AfterEnd()->PrevElem();
        lastIn != nullptr && x == -1 && lastIn->srcSegment == -1) {
        // The length is stretched to the end of the last morpheme inside: a start at 10 and a last
        // one at 14 with length 2 give 14 + 2 - 10 = 6. Negative offsets or lengths leave the
        // first morpheme's own span in place.
        const std::int64_t s2 = lastIn->srcOffset, l2 = lastIn->srcLength;
        if (s >= 0 && l >= 0 && s2 >= 0 && l2 >= 0 && s != s2 + l2 + 1 && s2 + l2 >= s) l = s2 + l2 - s;
    }
    // 2. Tags at the expression; spelling reads every number digit by digit.
    ApplyTags(*span.start, tags);
    // Tested after the tags of the first morpheme are applied, as one of them may have switched
    // the mode.
    if (tags.state.readMode == 1) type = 0;
    // 3.
    int n = 0;
    for (const ZuMorph* m = span.start; IsReal(m) && m != span.resume; m = m->NextElem()) ++n;
    // 4. A leading sign is dropped unless the type reads it.
    std::string text = span.Text();
    static const std::string kDot = Sj("．"), kParen = Sj("（");
    const bool keepSign = ((type == 31 || type == 32) && StartsWith(text, kDot)) ||
                          (type >= 14 && type <= 20 && StartsWith(text, kParen));
    if (!keepSign && ClassOf(span.numberStart->surface) == 4) {
        ZuMorph* next = span.numberStart->NextElem();
        span.ReplaceNumberStart(next);
        if (!IsReal(next)) return;
        text = span.Text();
        if (text.empty()) return;
    }
    // Leaves the first morpheme of the number in the sentence, since it marks the place for the
    // results and holds the tags until step 10. The loop goes on from what RemoveMorph returns, so
    // it does not step through a removed morpheme.
    const auto dropInner = [&] {
        for (ZuMorph* m = span.numberStart->NextElem(); IsReal(m) && m != span.AfterEnd();)
            m = work.RemoveMorph(m);
    };
    // 5.
    if (type != 117) dropInner();
    // 6.
    static const std::string kDay = Sj("日");
    const bool date = type >= 55 && type <= 64;
    Output out;
    out.dayCounterFollows = date && span.counter != nullptr && span.counter->surface == kDay;
    bool ok = Dispatch(type, text, out);
    if (type <= 20) ok = false;
    if (type == 117) {
        // The default reader may find nothing to say, so for 117 the inner morphemes are removed
        // after the reading and not before; leaving here lets the expression keep them.
        if (!ok && out.reading.empty()) return;
        dropInner();
    } else if (out.reading.empty()) {
        // A reader that could not cut its text still says the digits.
        DigitOptions d;
        d.separator = Sj("ｂ");
        // The failed reader may have left a shape that does not belong to the digits. Type 36 on
        // １２, which has no second part, ends up here and is read digit by digit.
        out.shape.clear();
        ReadDigits(text, d, out);
    }
    if (type == 74 || type == 110) {
        if (span.counter == nullptr) {
            ZuMorph unit;
            ZuMorph* made = work.InsertMorphBefore(span.AfterEnd(), unit);
            if (made != nullptr) {
                SetMorphFromLatticeText(
                    *made,
                    Sj("株円\tエン\t株円\t名詞-接尾-助数詞\t\t\tエン\taccent=1-2:accent_con=C3\tI-MONEY"));
                span.counter = made;
                span.counterMade = true;
            }
        }
    } else if (type == 75) {
        // ReadDollarCent has already said ドル between the two parts, so the ＄ counter now has to
        // say セント; otherwise the cents would be followed by dollars.
        if (FindText(text, kDot, 0) >= 0 && span.counter != nullptr && span.CounterText() == Sj("＄"))
            SetMorphFromLatticeText(*span.counter, Sj("セント\tセント\tセント\t名詞-接尾-助数詞\t\t\tセント\t"
                                                      "accent=1-3:accent_con=C1\tI-NUMBER"));
    } else if (type == 76 || type == 77) {
        span.MovePrefixCurrency(work);
    }
    // 7. Counters with readings of their own.
    bool adjusted = false;
    // dayAt starts as npos, so the size test also rejects a date whose reader stopped before the
    // day.
    if (ok && out.dayCounterFollows && out.dayAt <= out.reading.size()) {
        // A date's day before the counter "日": the counter is the day
        // counter, and the day takes its own forms (ツイタチ, ハツカ).
        SetMorphFromLatticeText(
            *span.counter,
            Sj("日\tニチ\t日\t名詞-接尾-助数詞\t\t\tニチ\taccent=1-2:accent_con=C3\tI-NUMBER"));
        std::string day = out.reading.substr(out.dayAt);
        AdjustDayCounter(out.dayShape, *span.counter, day);
        out.reading = out.reading.substr(0, out.dayAt) + day;
        adjusted = true;
    } else if (ok && span.counter != nullptr && !text.empty())
        adjusted = AdjustDayCounter(out.shape, *span.counter, out.reading, CountsDays(span.counter->NextElem())) ||
                   AdjustPersonCounter(out.shape, *span.counter, out.reading) ||
                   AdjustCounterEntry(out.shape, *span.counter, out.reading);
    // 8.
    std::string accents;
    std::vector<std::size_t> positions;
    // The floor is 13: six morphemes give 2 * 6 + 1 = 13 and seven give 15, so the capacity does
    // not jump.
    const std::size_t capacity = 2 * n - 1 >= 11 ? static_cast<std::size_t>(2 * n + 1) : 13;
    BuildAccentItems(out.reading, accents, positions, capacity);
    // 9. One result morpheme per accent item (with its boundary mark).
    static const std::string kTen = Sj("１０"), kTenReading = Sj("テン");
    ZuMorph* const insertAt = span.numberStart->NextElem();
    ZuMorph* first = nullptr;
    std::size_t index = 0, begin = 0;
    // index counts the items used so far, and positions[index] is the byte where the next piece
    // starts. With positions 0, 4 and 10 the pieces are bytes 0 to 4, 4 to 10 and the rest from
    // 10.
    for (;;) {
        int skipped = 0;
        std::string items = PopAccentItem(accents, skipped);
        index += 1 + static_cast<std::size_t>(skipped);
        // A boundary mark stays with the piece in front of it. It does not count as an item of its
        // own, so just the items skipped while taking it add to index.
        if (!accents.empty() && (accents[0] == 's' || accents[0] == 'S')) {
            int more = 0;
            items += "," + PopAccentItem(accents, more);
            index += static_cast<std::size_t>(more);
        }
        const std::size_t stop = index < positions.size() ? positions[index] : 0;
        // A position that does not move forward, or an empty item list, makes this piece take the
        // whole rest, so no kana is lost and the loop ends.
        const bool lastPiece = stop <= begin || accents.empty();
        std::string read = lastPiece ? out.reading.substr(begin) : out.reading.substr(begin, stop - begin);
        std::string pron;
        rules_.ToReading(read, pron);
        ReplaceAll(read, kTen, kTenReading);
        ReplaceAll(pron, kTen, kTenReading);
        ZuMorph r;
        r.posId = kNumberPosId;
        r.srcOffset = s;
        r.srcLength = l;
        r.srcSegment = x;
        SetSingleReading(r, read, pron, "accent=" + items + ":accent_con=*");
        ZuMorph* made = work.InsertMorphBefore(insertAt, r);
        if (made == nullptr) return;
        if (first == nullptr) first = made;
        if (lastPiece) break;
        begin = stop;
    }
    // 10. The result run replaces the number morpheme.
    work.MergeMorphRun(first, insertAt);
    ZuMorph* old = span.numberStart;
    // Moved before the old number is removed; clearing the old fields leaves the tags on one
    // morpheme.
    first->tags = old->tags;
    first->tagsAfter = old->tagsAfter;
    old->tags.clear();
    old->tagsAfter = 0;
    span.ReplaceNumberStart(first);
    work.RemoveMorph(old);
    first->surface = text;
    first->base = text;
    first->ne = "B-NUMBER";
    first->numType = BangouRC::TypeName(type);
    // 11.
    if (span.counter == nullptr) {
        ApplySpecialReading(*first);
        return;
    }
    // The counter attaches to the last piece of the run. If JoinCounter leaves it a word of its
    // own, the span keeps it and no special reading is applied.
    ZuMorph& last = first->attachedTail != nullptr ? *first->attachedTail : *first;
    if (!JoinCounter(out.shape, last, *span.counter, ok, adjusted, type, span.counterMade)) return;
    work.RemoveMorph(span.counter);
    span.counter = span.follower = nullptr;
    ApplySpecialReading(*first);
}

}  // namespace fe_bancha::bancha
