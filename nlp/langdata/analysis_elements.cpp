#include "nlp/langdata/analysis_elements.h"

#include <algorithm>

#include "nlp/langdata/phrase_mark.h"

namespace fe_commlangzu {
namespace {

// Bytes of the character at `i`, 0 when the walk must stop there.
std::size_t CharLength(const unsigned char* t, std::size_t i, std::size_t length, std::int32_t encoding) {
    const unsigned char c = t[i];
    if (encoding == 0) {
        std::size_t n = c < 0x80                   ? 1
                        : (c >= 0xC2 && c <= 0xDF) ? 2
                        : (c >= 0xE0 && c <= 0xEF) ? 3
                        : (c >= 0xF0 && c <= 0xF4) ? 4
                                                   : 0;
        if (n == 0 || i + n > length) return 0;
        for (std::size_t k = 1; k < n; ++k)
            if ((t[i + k] & 0xC0) != 0x80) return 0;
        return n;
    }
    if (encoding == 1) {
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
            if (i + 1 >= length) return 0;
            const unsigned char d = t[i + 1];
            return (d >= 0x40 && d <= 0x7E) || (d >= 0x80 && d <= 0xFC) ? 2 : 0;
        }
        return 1;
    }
    return 0;
}

bool IsSmallKanaCode(unsigned code) {
    switch (code) {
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

// Span of a morpheme in the UTF-8 input: its own or its replaced-text entry.
bool MorphSpan(const ZuMorph& m, const AnalysisInput& in, std::int64_t& begin, std::int64_t& end) {
    if (m.srcSegment >= 0) {
        if (static_cast<std::size_t>(m.srcSegment) >= in.replacedSpans.size()) return false;
        const SourceSpan& s = in.replacedSpans[static_cast<std::size_t>(m.srcSegment)];
        begin = s.offset;
        end = s.offset + s.length;
        return true;
    }
    if (m.srcOffset < 0 || m.srcLength < 0) return false;
    begin = m.srcOffset;
    end = m.srcOffset + m.srcLength;
    return true;
}

// Span of one of the input's inline tags.
bool TagSpanOf(const nlp::InlineTag* tag, const AnalysisInput& in, std::int64_t& begin, std::int64_t& end) {
    for (const TagSpan& t : in.tagSpans)
        if (t.tag == tag && tag != nullptr) {
            begin = t.span.offset;
            end = t.span.offset + t.span.length;
            return true;
        }
    return false;
}

struct Stretch {
    const char* begin = nullptr;
    std::int64_t length = 0;
    bool replaced = false;
};

// The input stretch of the morphemes [first, end), in the input's encoding.
Stretch PhraseSpan(const ZuMorph* first, const ZuMorph* end, const AnalysisInput& in) {
    Stretch s;
    std::int64_t b = 0, e = 0, lastEnd = -1;
    bool haveStart = false;
    const ZuMorph* last = nullptr;
    for (const ZuMorph* m = first; m != nullptr && m != end && !m->IsEnd(); m = m->NextElem()) {
        if (m->srcSegment >= 0) s.replaced = true;
        last = m;
    }
    if (first == nullptr || last == nullptr) return s;
    std::int64_t unused = 0;
    haveStart = MorphSpan(*first, in, b, unused);
    // Tags in front of the first word belong to its phrase (a bookmark there
    // marks where the phrase starts); tags behind it do not move the start.
    for (const nlp::InlineTag* tag : first->tags) {
        std::int64_t tb = 0, te = 0;
        if (!TagSpanOf(tag, in, tb, te)) continue;
        if (!haveStart || tb < b) b = tb, haveStart = true;
        break;
    }
    if (!MorphSpan(*last, in, unused, lastEnd)) {
        // A word without a span of its own ends where its last tag ends.
        lastEnd = -1;
        for (auto it = last->tags.rbegin(); it != last->tags.rend(); ++it) {
            std::int64_t tb = 0, te = 0;
            if (TagSpanOf(*it, in, tb, te)) {
                lastEnd = te;
                break;
            }
        }
    }
    e = lastEnd;
    const auto size = static_cast<std::int64_t>(in.utf8.size());
    if (!haveStart || e <= b || b > size) {
        s.begin = nullptr;
        s.length = 0;
        return s;
    }
    if (e > size) e = size;
    if (in.encoding == 0) {
        if (in.text == nullptr || static_cast<std::size_t>(e) > in.length) return s;
        s.begin = in.text + b;
        s.length = e - b;
        return s;
    }
    const char* u = in.utf8.data();
    const std::size_t cb = CountChars(static_cast<std::size_t>(b), u, in.utf8.size(), 0);
    const std::size_t ce = CountChars(static_cast<std::size_t>(e), u, in.utf8.size(), 0);
    const char* pb = AdvanceChars(cb, in.text, in.length, in.encoding);
    const char* pe = AdvanceChars(ce, in.text, in.length, in.encoding);
    s.begin = pb;
    s.length = pe - pb;
    return s;
}

// Calls `each(start, last, stretch)` for every phrase of the sentence; a
// phrase ends at the first prosodic word whose mark `ends` accepts.
template <class Ends, class Each>
void ForEachPhrase(const AnalysisInput& input, const ZuSent& sentence, Ends ends, Each each) {
    const ZuPWord* stop = sentence.PWordEnd();
    for (const ZuPWord* w = sentence.firstPWord; w != nullptr && w != stop && !w->IsEnd();) {
        const ZuPWord* start = w;
        std::string mark;
        while (true) {
            mark = w->PhraseMark();
            const ZuPWord* n = w->NextElem();
            if (ends(mark) || n == nullptr || n == stop || n->IsEnd()) break;
            w = n;
        }
        each(start, mark, PhraseSpan(start->firstMorph, w->ChildEnd(), input));
        w = w->NextElem();
    }
}

bool EndsPhrase(const std::string& m) { return !m.empty() && m[0] == '$'; }
bool EndsAccentPhrase(const std::string& m) { return PhraseMarkClass(m) <= 2; }

template <class Elm, class Ends>
std::size_t Build(std::vector<Elm>& out, const AnalysisInput& input, const ZuSent& sentence, Ends ends) {
    out.clear();
    ForEachPhrase(input, sentence, ends, [&](const ZuPWord*, const std::string& mark, const Stretch& s) {
        Elm e;
        e.text = input.text;
        e.encoding = input.encoding;
        e.begin = s.begin;
        e.length = s.length;
        e.replaced = s.replaced;
        if constexpr (requires { e.endsAtPhraseMark; }) e.endsAtPhraseMark = !mark.empty() && mark[0] == '/';
        out.push_back(e);
    });
    return out.size();
}

}  // namespace

std::size_t CountChars(std::size_t bytes, const char* text, std::size_t length, std::int32_t encoding) {
    if (text == nullptr) return 0;
    const auto* t = reinterpret_cast<const unsigned char*>(text);
    const std::size_t limit = bytes < length ? bytes : length;
    std::size_t i = 0, n = 0;
    while (i < limit) {
        const std::size_t step = CharLength(t, i, length, encoding);
        if (step == 0 || i + step > limit) break;
        i += step;
        ++n;
    }
    return n;
}

const char* AdvanceChars(std::size_t count, const char* text, std::size_t length, std::int32_t encoding) {
    if (text == nullptr) return text;
    const auto* t = reinterpret_cast<const unsigned char*>(text);
    std::size_t i = 0;
    for (std::size_t n = 0; n < count && i < length; ++n) {
        const std::size_t step = CharLength(t, i, length, encoding);
        if (step == 0) break;
        i += step;
    }
    return text + i;
}

int CountKanaMora(const char* text, std::size_t length) {
    if (text == nullptr || length < 2) return 0;
    const auto* t = reinterpret_cast<const unsigned char*>(text);
    const auto code = [&](std::size_t i) { return i + 1 < length ? (unsigned(t[i]) << 8) | t[i + 1] : 0u; };
    int morae = 0;
    std::size_t i = 0;
    while (i + 1 < length) {
        const unsigned c = code(i);
        i += 2;
        if (c == 0x8141 || c == 0x8142) continue;  // "、" "。"
        ++morae;
        if (IsSmallKanaCode(c)) continue;
        for (int k = 0; k < 2 && IsSmallKanaCode(code(i)); ++k) i += 2;
    }
    return morae;
}

std::size_t BuildPhraseElements(std::vector<PhraseAnalysisElmImpl>& out, const AnalysisInput& input,
                                const ZuSent& sentence) {
    return Build(out, input, sentence, EndsPhrase);
}

std::size_t BuildAccentElements(std::vector<AccentAnalysisElmImpl>& out, const AnalysisInput& input,
                                const ZuSent& sentence) {
    return Build(out, input, sentence, EndsAccentPhrase);
}

std::int64_t BuildHighlightElements(std::vector<HighlightAnalysisElmImpl>& out, const AnalysisInput& input,
                                    const ZuSent& sentence, std::int64_t firstIndex) {
    out.clear();
    std::int64_t index = firstIndex;
    const auto add = [&](const ZuPWord* first, const char* begin, std::int64_t length) {
        HighlightAnalysisElmImpl e;
        e.text = input.text;
        e.encoding = input.encoding;
        e.begin = begin;
        e.length = length;
        e.index = index++;
        e.firstPWord = first;
        out.push_back(e);
    };
    if (input.highlightWhole) {
        add(sentence.firstPWord, input.text, static_cast<std::int64_t>(input.length));
        return index;
    }
    ForEachPhrase(input, sentence, EndsAccentPhrase,
                  [&](const ZuPWord* start, const std::string&, const Stretch& s) {
                      if (!out.empty() && s.begin != nullptr && out.back().begin != nullptr) {
                          HighlightAnalysisElmImpl& prev = out.back();
                          // A stretch that starts with the previous one or overlaps it
                          // shares replaced text with it: one element covers both.
                          const char* prevEnd = prev.begin + prev.length;
                          const char* end = s.begin + s.length;
                          if (s.begin == prev.begin || (s.begin < prevEnd && end > prev.begin)) {
                              const char* begin = std::min(prev.begin, s.begin);
                              prev.length = std::max(prevEnd, end) - begin;
                              prev.begin = begin;
                              return;
                          }
                      }
                      add(start, s.begin, s.length);
                  });
    return index;
}

}  // namespace fe_commlangzu
