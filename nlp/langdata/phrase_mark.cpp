#include "nlp/langdata/phrase_mark.h"

#include <array>
#include <cstring>
#include <string_view>

#include "nlp/text/inline_tag.h"
#include "nlp/util/kana.h"

namespace fe_commlangzu {
namespace {

constexpr std::array<const char*, 2> kFrames = {"<S>", "<D>"};
constexpr std::array<const char*, 10> kEnds = {"<F>", "<N>", "<R>", "<W>", "<H>",
                                               "<A>", "<J>", "<M>", "<C>", "<T>"};
// Listed in trial order; the sentence-end code is not the list position.
constexpr std::array<int, 10> kEndCodes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
constexpr std::array<const char*, 8> kPauses = {"|0", "|1", "|2", "/0", "/1", "/2", "|", "/"};
constexpr std::array<const char*, 4> kDollar = {"$0", "$1", "$2", "$"};
constexpr std::array<const char*, 4> kUnder = {"_0", "_1", "_2", "_"};

bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

unsigned WideAt(std::string_view t, std::size_t i) {
    if (i + 1 >= t.size() || !IsLead(static_cast<unsigned char>(t[i]))) return 0;
    return (static_cast<unsigned char>(t[i]) << 8) | static_cast<unsigned char>(t[i + 1]);
}

bool IsSmallKana(unsigned c) {
    switch (c) {
        case 0x8340:
        case 0x8342:
        case 0x8344:
        case 0x8346:
        case 0x8348:
        case 0x8383:
        case 0x8385:
        case 0x8387:
        case 0x838E:
        case 0x814B:
            return true;
        default:
            return false;
    }
}

bool IsKatakana(unsigned c) { return (c >= 0x8340 && c <= 0x8396 && c != 0x837F) || c == 0x815B; }

// Length in bytes of the katakana mora at `i` and whether it is written with
// three or more characters; 0 when there is none.
std::size_t MoraAt(std::string_view t, std::size_t i, bool& longForm) {
    const unsigned c = WideAt(t, i);
    if (!IsKatakana(c)) return 0;
    std::size_t n = 2;
    int smalls = 0;
    if (!IsSmallKana(c)) {
        while (smalls < 2 && IsSmallKana(WideAt(t, i + n))) n += 2, ++smalls;
    }
    longForm = smalls >= 2;
    return n;
}

template <std::size_t N>
const char* MatchAny(std::string_view t, std::size_t i, const std::array<const char*, N>& list,
                     int* index = nullptr) {
    for (std::size_t k = 0; k < N; ++k) {
        const std::size_t len = std::strlen(list[k]);
        if (t.compare(i, len, list[k]) == 0) {
            if (index != nullptr) *index = static_cast<int>(k);
            return list[k];
        }
    }
    return nullptr;
}

// A mark token (kinds 0-8) at `i`, or kind -1.
PhraseMarkToken MarkAt(std::string_view t, std::size_t i) {
    if (const char* m = MatchAny(t, i, kFrames)) return {0, m};
    if (const char* m = MatchAny(t, i, kEnds)) return {1, m};
    if (const char* m = MatchAny(t, i, kPauses)) return {2, m};
    if (const char* m = MatchAny(t, i, kDollar)) return {3, m};
    if (const char* m = MatchAny(t, i, kUnder)) return {4, m};
    switch (t[i]) {
        case '^':
            return {5, "^"};
        case '!':
            return {6, "!"};
        case 'D':
            return {7, "D"};
        case 'V':
            return {8, "V"};
        default:
            return {-1, {}};
    }
}

int EndCodeAtEnd(std::string_view t) {
    if (t.size() < 3) return 10;
    int k = -1;
    if (MatchAny(t, t.size() - 3, kEnds, &k) != nullptr) return kEndCodes[static_cast<std::size_t>(k)];
    return 10;
}

int MorphMorae(const ZuMorph& m) {
    const ZuYomi* y = m.yomi.At(m.yomi.selected());
    return y != nullptr ? nlp::CountMora(y->pron.data(), static_cast<std::uint32_t>(y->pron.size())) : 0;
}

}  // namespace

std::vector<PhraseMarkToken> SplitPhraseMarks(const std::string& text) {
    std::vector<PhraseMarkToken> out;
    const std::string_view t(text);
    std::string plain;
    const auto flush = [&] {
        if (!plain.empty()) out.push_back({11, std::move(plain)}), plain.clear();
    };
    for (std::size_t i = 0; i < t.size();) {
        PhraseMarkToken mark = MarkAt(t, i);
        if (mark.kind >= 0) {
            flush();
            i += mark.text.size();
            out.push_back(std::move(mark));
            continue;
        }
        bool longForm = false;
        if (const std::size_t n = MoraAt(t, i, longForm); n > 0) {
            flush();
            out.push_back({longForm ? 9 : 10, std::string(t.substr(i, n))});
            i += n;
            continue;
        }
        const std::size_t step = WideAt(t, i) != 0 ? 2 : 1;
        plain.append(t.substr(i, step));
        i += step;
    }
    flush();
    return out;
}

bool IsMoraOnly(const PhraseMarkPiece& piece) {
    if (piece.text == nullptr || piece.length == 0) return true;
    for (const PhraseMarkToken& tok : SplitPhraseMarks(std::string(piece.text, piece.length)))
        if (tok.kind != 10) return false;
    return true;
}

void PhraseMarkParser::Parse(const std::string& text) {
    pieces_.clear();
    if (text.empty()) return;
    std::string_view t(text);
    const char* base = text.data();
    std::size_t begin = 0;
    int frame = 2;
    if (t.size() > 2) {
        if (t.compare(0, 3, "<S>") == 0)
            frame = 0, begin = 3;
        else if (t.compare(0, 3, "<D>") == 0)
            frame = 1, begin = 3;
    }
    std::size_t end = t.size();
    const int endCode = end - begin >= 3 ? EndCodeAtEnd(t.substr(begin)) : 10;
    if (endCode != 10) end -= 3;
    std::size_t i = begin;
    while (i < end) {
        // Kana text up to the next mark, then the mark.
        std::size_t j = i;
        PhraseMarkToken mark{-1, {}};
        while (j < end) {
            mark = MarkAt(t.substr(0, end), j);
            if (mark.kind >= 0) break;
            j += WideAt(t, j) != 0 ? 2 : 1;
        }
        if (j > end) j = end;
        const bool haveMark = mark.kind >= 0 && j < end;
        const std::size_t markEnd = haveMark ? j + mark.text.size() : j;
        const int code = markEnd >= end ? endCode : 10;
        if (j > i && haveMark) {
            pieces_.push_back({base + i, j - i, {}, 2, 10});
            pieces_.push_back({base + j, 0, mark.text, 2, code});
        } else if (j > i) {
            pieces_.push_back({base + i, j - i, {}, 2, code});
        } else if (haveMark) {
            pieces_.push_back({base + j, 0, mark.text, 2, code});
        }
        i = markEnd > i ? markEnd : i + 1;
    }
    if (pieces_.empty() && (frame != 2 || endCode != 10))
        pieces_.push_back({base + begin, 0, {}, 2, endCode});
    if (!pieces_.empty()) pieces_.front().frameKind = frame;
}

bool ReadPauseRecord(const std::string& mark, PauseRecord& record) {
    if (mark.empty()) return false;
    PauseRecord r;
    switch (mark[0]) {
        case '$':
            r.markClass = 0;
            break;
        case '|':
            r.markClass = 1;
            break;
        case '/':
            r.markClass = 2;
            break;
        default:
            return false;
    }
    std::size_t i = 1;
    const auto digit = [&](int& out) {
        if (i < mark.size() && mark[i] >= '0' && mark[i] <= '2') {
            out = mark[i] - '0';
            ++i;
        } else {
            out = 3;
        }
    };
    digit(r.level);
    while (i < mark.size() && mark[i] == '_') {
        ++i;
        int v = 3;
        digit(v);
        r.marks.push_back(v);
    }
    record = std::move(r);
    return true;
}

int PhraseMarkClass(const std::string& mark) {
    if (mark.empty()) return 3;
    switch (mark[0]) {
        case '$':
            return 0;
        case '|':
            return 1;
        case '/':
            return 2;
        default:
            return 3;
    }
}

std::string PhraseMark(const ZuPWord& word) {
    const ZuPWord* next = word.NextElem();
    if (next == nullptr || next->IsEnd()) return {};
    if (next->firstMorph != nullptr && next->firstMorph->chunk != nullptr &&
        next->firstMorph->chunk->sent != nullptr)
        return {};
    const ZuMorph* end = word.ChildEnd();
    if (word.firstMorph == nullptr || end == nullptr) return "|0";
    const ZuMorph* decider = nullptr;
    for (const ZuMorph* m = end->PrevElem(); m != nullptr; m = m->PrevElem()) {
        const bool skip = MorphMorae(*m) == 0 && m->tagPiece.text == nullptr && m->btypeId == 0;
        if (!skip) {
            decider = m;
            break;
        }
        if (m == word.firstMorph) break;
    }
    if (decider == nullptr) return "|0";
    switch (decider->btypeId) {
        case 2:
        case 4:
        case 8:
        case 9:
        case 13:
        case 22:
            return "$2_2";
        case 3:
        case 7:
        case 14:
            return "$1_1";
        case 15:
            return "$2_1";
        case 16:
            return word.accent > 0 && word.accent < word.moraCount ? "/0" : "/1";
        case 25:
            // An accent or voicing mark ("!", "D") is no phrase boundary.
            return PhraseMarkClass(decider->tagPiece.mark) == 3 ? "|0" : decider->tagPiece.mark;
        case 26:
            if (next->firstMorph != nullptr) {
                for (const nlp::InlineTag* tag : next->firstMorph->tags) {
                    if (tag == nullptr || tag->type != nlp::kTagBound) continue;
                    const char* v = tag->GetAttr(nlp::kAttrType);
                    if (v == nullptr) continue;
                    return *v != '\0' ? std::string(v) : "|0";
                }
            }
            return "|0";
        default:
            return "|0";
    }
}

std::string ZuPWord::MoraText(int i) const {
    std::string pron;
    const ZuMorph* end = ChildEnd();
    for (const ZuMorph* m = firstMorph; m != nullptr && m != end && !m->IsEnd(); m = m->NextElem()) {
        const ZuYomi* y = m->yomi.At(m->yomi.selected());
        if (y != nullptr) pron += y->pron;
    }
    int mora = -1;
    for (std::size_t at = 0; at < pron.size();) {
        const std::size_t step = WideAt(pron, at) != 0 ? 2 : 1;
        if (nlp::CountMora(pron.data() + at, static_cast<std::uint32_t>(step)) > 0 && ++mora == i)
            return pron.substr(at);
        at += step;
    }
    return i <= 0 ? pron : std::string();
}

std::string ZuPWord::PhraseMark() const { return fe_commlangzu::PhraseMark(*this); }

}  // namespace fe_commlangzu
