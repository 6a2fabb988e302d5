#include "nlp/langdata/alphabet_reader.h"

#include <cstring>
#include <vector>

#include "nlp/langdata/latin_reader.h"
#include "nlp/langdata/zu_vocabulary.h"
#include "nlp/util/encoding.h"
#include "nlp/text/inline_tag.h"
#include "nlp/util/kana.h"

namespace fe_commlangzu {
namespace {

std::string Sj(const char* utf8) { return nlp::Utf8ToCp932(utf8, std::strlen(utf8), " "); }

const std::vector<std::string>& LetterNames() {
    static const std::vector<std::string> names = [] {
        const char* utf8[26] = {"エー",   "ビー",       "シー",     "ディー", "イー",  "エフ",   "ジー",
                                "エイチ", "アイ",       "ジェイ",   "ケー",   "エル",  "エム",   "エヌ",
                                "オー",   "ピー",       "キュー",   "アール", "エス",  "ティー", "ユー",
                                "ブイ",   "ダブリュー", "エックス", "ワイ",   "ゼット"};
        std::vector<std::string> out;
        for (const char* n : utf8) out.push_back(Sj(n));
        return out;
    }();
    return names;
}

int Morae(const std::string& s) { return nlp::CountMora(s.data(), static_cast<std::uint32_t>(s.size())); }

bool IsKatakanaSurface(const std::string& s) {
    if (s.empty() || s.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < s.size(); i += 2) {
        const auto a = static_cast<unsigned char>(s[i]);
        const auto b = static_cast<unsigned char>(s[i + 1]);
        const bool kata = a == 0x83 && ((b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0x96));
        if (!kata && !(a == 0x81 && b == 0x5B)) return false;
    }
    return true;
}

bool IsLetterSurface(const std::string& s) {
    if (s.empty() || s.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < s.size(); i += 2) {
        const auto a = static_cast<unsigned char>(s[i]);
        const auto b = static_cast<unsigned char>(s[i + 1]);
        if (a != 0x82 || !((b >= 0x60 && b <= 0x79) || (b >= 0x81 && b <= 0x9A))) return false;
    }
    return true;
}

// Full-width letters to ASCII.
std::string ToAscii(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        const auto b = static_cast<unsigned char>(s[i + 1]);
        if (b >= 0x60 && b <= 0x79)
            out += static_cast<char>('A' + (b - 0x60));
        else if (b >= 0x81 && b <= 0x9A)
            out += static_cast<char>('a' + (b - 0x81));
    }
    return out;
}

void SetSingleReading(ZuMorph& m, const std::string& reading, int nucleus) {
    m.yomi.Resize(1);
    ZuYomi* y = m.yomi.At(0);
    y->read = reading;
    y->pron = reading;
    // The nucleus is written as the reading's accent item: the output
    // recomputes every morpheme's accent from its item.
    y->accent.FormatAccentItem(nucleus, nucleus >= 0 ? Morae(reading) : 0, -1);
    y->accent.SetAccentCon("*");
    m.yomi.accClass = -1;
    m.yomi.nucleus = nucleus;
    m.yomi.moraCount = -1;
}

using Test = bool (*)(const std::string&);

// Joins the run [first, end) of one chunk; returns the finished words that
// carry the joined mark.
std::vector<ZuMorph*> JoinRun(SentenceWork& work, std::vector<ZuMorph*> run, std::size_t secondLimit) {
    std::vector<ZuMorph*> joined;
    const std::uint32_t mark = LookupPosId(Sj("未知語"));
    const std::string skip[] = {Sj("ン"), Sj("ッ"), Sj("ー")};
    std::size_t i = 0;
    while (i < run.size()) {
        const std::string r = run[i]->GetRead();
        if (r != skip[0] && r != skip[1] && r != skip[2]) break;
        ++i;
    }
    if (i >= run.size()) return joined;
    ZuMorph* cur = run[i];
    bool curJoined = false;
    for (++i; i < run.size(); ++i) {
        ZuMorph* next = run[i];
        const bool tooLong = cur->surface.size() + next->surface.size() >= 60;
        const bool bothLong = !curJoined && cur->surface.size() > 4 && next->surface.size() > secondLimit;
        if (tooLong || bothLong) {
            if (cur->posId == mark) joined.push_back(cur);
            cur = next;
            curJoined = false;
            continue;
        }
        cur->surface += next->surface;
        cur->base = cur->surface;
        cur->posId = mark;
        curJoined = true;
        next->MoveTagsAfter(*cur);
        work.RemoveMorph(next);
    }
    if (cur->posId == mark) joined.push_back(cur);
    return joined;
}

// Applies a morpheme's tags to the settings copy; true when spelling is on
// at it (the copy is then set back to its state before those tags).
struct AttrWalk {
    nlp::TextAttrs* copy = nullptr;
    const nlp::TextAttrs* defaults = nullptr;
    bool SpellAt(const ZuMorph& m) const {
        if (copy == nullptr || defaults == nullptr) return false;
        const nlp::TextAttrs before = *copy;
        for (const nlp::InlineTag* t : m.tags)
            if (t != nullptr) nlp::TextAttrs::ApplyTag(*copy, *t, *defaults);
        if (copy->readMode != 1) return false;
        *copy = before;
        return true;
    }
};

template <class Finish>
void RunPass(SentenceWork& work, ZuChunk* chunk, Test member, std::size_t secondLimit, Finish finish,
             const AttrWalk* attrs = nullptr) {
    std::vector<ZuMorph*> run;
    const auto close = [&] {
        if (!run.empty())
            for (ZuMorph* m : JoinRun(work, run, secondLimit)) finish(*m);
        run.clear();
    };
    // Collect first: joining removes morphemes.
    std::vector<ZuMorph*> morphs;
    for (ZuMorph* m = chunk->firstMorph; m != nullptr && m != chunk->ChildEnd() && !m->IsEnd();
         m = m->NextElem())
        morphs.push_back(m);
    for (ZuMorph* m : morphs) {
        if (attrs != nullptr && attrs->SpellAt(*m)) close();
        if (!member(m->surface)) {
            close();
            continue;
        }
        if (m->TagsBefore() != 0) close();
        run.push_back(m);
    }
    close();
}

// The letter-by-letter reading: each letter's name, the nucleus on the first
// mora of the last name; empty with nucleus -1 when the last character is
// not a letter.
void Spell(const std::string& ascii, std::string& reading, int& nucleus) {
    std::string last;
    reading.clear();
    nucleus = -1;
    for (char c : ascii) {
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower >= 'a' && lower <= 'z') {
            last = LetterNames()[static_cast<std::size_t>(lower - 'a')];
            reading += last;
        } else {
            last.clear();
        }
    }
    if (last.empty())
        reading.clear();
    else
        nucleus = Morae(reading) + 1 - Morae(last);
}

}  // namespace

void ReadLatinWord(const Abc2Kana* model, ZuMorph& m) {
    const std::string ascii = ToAscii(m.surface);
    bool hasLower = false;
    for (char c : ascii) hasLower = hasLower || (c >= 'a' && c <= 'z');
    std::string reading;
    int nucleus = -1;
    if (ascii.size() <= 3 || (ascii.size() == 4 && !hasLower)) {
        Spell(ascii, reading, nucleus);
    } else {
        std::string lower;
        for (char c : ascii) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        const LatinLetterReading letters = ReadLatinLetters(lower);
        reading = letters.kana;
        if (reading.empty() && model != nullptr && model->loaded) reading = ReadLatinByModel(*model, lower);
        // The order for a word the rules could only misread: rules, then
        // the model, and spelling last, when the model has no well-formed
        // reading either (a spelled word beats a reading no word has).
        if (letters.spell && !IsWellFormedReading(reading))
            Spell(ascii, reading, nucleus);
        else if (!reading.empty())
            nucleus = LoanwordAccent(reading);
    }
    SetSingleReading(m, reading, nucleus);
    m.posId = LookupPosId(Sj("名詞-固有名詞-英単語"));
}

void ReadAlphabetWords(const Abc2Kana* model, SentenceWork& work, const nlp::TextAttrs* attrs,
                       const nlp::TextAttrs* defaults) {
    nlp::TextAttrs copy = attrs != nullptr ? *attrs : nlp::TextAttrs{};
    const AttrWalk walk{attrs != nullptr ? &copy : nullptr, defaults};
    const std::uint32_t sahen = LookupPosId(Sj("名詞-サ変接続"));
    std::vector<ZuChunk*> chunks;
    for (ZuChunk* c = work.chunks.head; c != nullptr && !c->IsEnd(); c = c->NextElem()) chunks.push_back(c);
    const std::string dot = Sj("・"), space = Sj("　"), bar = Sj("｜");
    const std::uint32_t given = LookupPosId(Sj("名詞-固有名詞-人名-名"));
    const std::uint32_t family = LookupPosId(Sj("名詞-固有名詞-人名-姓"));
    const std::uint32_t suffix = LookupPosId(Sj("名詞-接尾-一般"));
    for (ZuChunk* c : chunks) {
        RunPass(work, c, IsKatakanaSurface, 4, [&](ZuMorph& m) {
            const std::string kana = KeepKatakana(m.surface);
            SetSingleReading(m, kana, LoanwordAccent(kana));
            m.base = m.surface;
            m.posId = sahen;
        });
        RunPass(
            work, c, IsLetterSurface, 2, [&](ZuMorph& m) { ReadLatinWord(model, m); }, &walk);
        std::vector<ZuMorph*> morphs;
        for (ZuMorph* m = c->firstMorph; m != nullptr && m != c->ChildEnd() && !m->IsEnd(); m = m->NextElem())
            morphs.push_back(m);
        for (std::size_t i = 1; i + 1 < morphs.size(); ++i) {
            ZuMorph* m = morphs[i];
            ZuMorph* prev = morphs[i - 1];
            ZuMorph* next = morphs[i + 1];
            if (m->chunk != nullptr || next->chunk != nullptr) continue;
            const bool kataSep =
                m->surface == dot && IsKatakanaSurface(prev->surface) && IsKatakanaSurface(next->surface);
            const bool letterSep =
                m->surface == space && IsLetterSurface(prev->surface) && IsLetterSurface(next->surface);
            if (!kataSep && !letterSep) continue;
            SetSingleReading(*m, bar, -1);
            m->yomi.At(0)->pron.clear();
            if (kataSep && prev->posId == given && next->posId == family) {
                const ZuYomi* y = next->yomi.At(next->yomi.selected());
                int cls = 0, nuc = 0, mor = 0, sv = 0;
                if (y != nullptr) y->accent.GetItem(cls, nuc, mor, sv, 0);
                if (nuc > 0) {
                    next->posId = suffix;
                    work.RemoveMorph(m);
                    morphs.erase(morphs.begin() + static_cast<std::ptrdiff_t>(i));
                    --i;
                }
            }
        }
    }
}

}  // namespace fe_commlangzu
