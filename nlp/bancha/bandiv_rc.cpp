#include "nlp/bancha/bandiv_rc.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "nlp/bancha/rule_file.h"
#include "nlp/config/nlp_log.h"
#include "nlp/langdata/sentence_work.h"
#include "nlp/langdata/zu_lang_elem.h"
#include "nlp/langdata/zu_morph.h"
#include "nlp/langdata/zu_vocabulary.h"
#include "nlp/util/encoding.h"

namespace fe_bancha::bancha {

using fe_commlangzu::ZuChunk;
using fe_commlangzu::ZuMorph;
using Cond = BandivRC::TCondition;

namespace {

std::string Sj(std::string_view utf8) { return nlp::Utf8ToCp932(utf8.data(), utf8.size(), " "); }

enum class Field { kPos, kCform, kCtype, kSurface, kBase, kNone };
enum class Where { kPrev, kSelf, kNext, kBefore, kAfter, kTarget, kSources, kSentence, kOther };

struct TypeInfo {
    const char* keyword;  // UTF-8
    bool exact;
    Field field;
    Where where;
};

// Row j describes type j + 1.
const TypeInfo kTypes[37] = {
    {"前品詞 ", false, Field::kPos, Where::kPrev},
    {"後品詞 ", false, Field::kPos, Where::kNext},
    {"前活用形 ", false, Field::kCform, Where::kPrev},
    {"現活用形 ", false, Field::kCform, Where::kSelf},
    {"後活用形 ", false, Field::kCform, Where::kNext},
    {"前見出し ", false, Field::kSurface, Where::kPrev},
    {"後見出し ", false, Field::kSurface, Where::kNext},
    {"前活用型 ", false, Field::kCtype, Where::kPrev},
    {"後活用型 ", false, Field::kCtype, Where::kNext},
    {"前基本形 ", false, Field::kBase, Where::kPrev},
    {"後基本形 ", false, Field::kBase, Where::kNext},
    {"前品詞Ｎ", false, Field::kPos, Where::kBefore},
    {"後品詞Ｎ", false, Field::kPos, Where::kAfter},
    {"前活用形Ｎ", false, Field::kCform, Where::kBefore},
    {"後活用形Ｎ", false, Field::kCform, Where::kAfter},
    {"前見出しＮ", false, Field::kSurface, Where::kBefore},
    {"後見出しＮ", false, Field::kSurface, Where::kAfter},
    {"前活用型Ｎ", false, Field::kCtype, Where::kBefore},
    {"後活用型Ｎ", false, Field::kCtype, Where::kAfter},
    {"前基本形Ｎ", false, Field::kBase, Where::kBefore},
    {"後基本形Ｎ", false, Field::kBase, Where::kAfter},
    {"係り先品詞 ", false, Field::kPos, Where::kTarget},
    {"係り元品詞 ", false, Field::kPos, Where::kSources},
    {"係り先見出し ", false, Field::kSurface, Where::kTarget},
    {"係り元見出し ", false, Field::kSurface, Where::kSources},
    {"係り先活用形 ", false, Field::kCform, Where::kTarget},
    {"係り元活用形 ", false, Field::kCform, Where::kSources},
    {"係り先活用型 ", false, Field::kCtype, Where::kTarget},
    {"係り元活用型 ", false, Field::kCtype, Where::kSources},
    {"係り先基本形 ", false, Field::kBase, Where::kTarget},
    {"係り元基本形 ", false, Field::kBase, Where::kSources},
    {"文末", true, Field::kNone, Where::kOther},
    {"文頭", false, Field::kNone, Where::kOther},
    {"ＮＯＴ文末", false, Field::kNone, Where::kOther},
    {"ＮＯＴ文頭", false, Field::kNone, Where::kOther},
    {"全文基本形 ", false, Field::kBase, Where::kSentence},
    {"全文ＦＩＮＤ ", false, Field::kSurface, Where::kSentence},
};

bool StartsWith(const std::string& s, const std::string& p, std::size_t at = 0) {
    return s.size() >= at + p.size() && s.compare(at, p.size(), p) == 0;
}

// Splits on `sep` at character starts.
std::vector<std::string> SplitText(const std::string& text, const std::string& sep) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (;;) {
        const long hit = FindText(text, sep, at);
        if (hit < 0) {
            out.push_back(text.substr(at));
            return out;
        }
        out.push_back(text.substr(at, static_cast<std::size_t>(hit) - at));
        at = static_cast<std::size_t>(hit) + sep.size();
    }
}

bool IsCodeField(Field f) { return f == Field::kPos || f == Field::kCform || f == Field::kCtype; }

void AddCodes(Field f, const std::string& name, std::vector<std::uint32_t>& out) {
    using fe_commlangzu::Vocabulary;
    const Vocabulary v = f == Field::kPos     ? Vocabulary::Pos
                         : f == Field::kCform ? Vocabulary::Cform
                                              : Vocabulary::Ctype;
    const std::string utf8 = nlp::Cp932ToUtf8(name.data(), name.size(), " ");
    if (utf8.empty()) return;
    const std::size_t exact = fe_commlangzu::VocabularyIndexOf(v, utf8);
    if (exact != 0) {
        out.push_back(fe_commlangzu::VocabularyId(v, exact));
        return;
    }
    for (std::size_t i = 1; i < fe_commlangzu::VocabularySize(v); ++i) {
        const auto* row = fe_commlangzu::VocabularyAt(v, i);
        if (row != nullptr && std::string_view(row->name).substr(0, utf8.size()) == utf8)
            out.push_back(row->id);
    }
}

// "{a/b}", "{a&b}" or a single item.
void ParseValues(const std::string& value, Field f, Cond& c) {
    static const std::string kNot = "[not]";
    std::vector<std::string> items;
    if (value.size() >= 2 && value.front() == '{' && value.back() == '}') {
        const std::string inner = value.substr(1, value.size() - 2);
        c.allOf = FindText(inner, "&", 0) >= 0 && FindText(inner, "/", 0) < 0;
        items = SplitText(inner, c.allOf ? "&" : "/");
    } else {
        items.push_back(value);
    }
    for (std::string item : items) {
        const bool negated = StartsWith(item, kNot);
        if (negated) item.erase(0, kNot.size());
        if (IsCodeField(f))
            AddCodes(f, item, negated ? c.values.notCodes : c.values.codes);
        else
            (negated ? c.values.notTexts : c.values.texts).push_back(item);
    }
}

void ParseDistances(const std::string& text, Cond& c) {
    std::vector<std::string> items;
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
        const std::string inner = text.substr(1, text.size() - 2);
        c.allDistances = FindText(inner, "&", 0) >= 0 && FindText(inner, "/", 0) < 0;
        items = SplitText(inner, c.allDistances ? "&" : "/");
    } else {
        items.push_back(text);
    }
    for (const std::string& item : items) {
        const long n = std::strtol(item.c_str(), nullptr, 10);
        if (n > 0 && n < 100000) c.distances.push_back(static_cast<int>(n));
    }
}

bool ParseCondition(const std::string& text, Cond& c) {
    static const std::string kFind2 = Sj("全文見出し ");
    for (int j = 0; j < 37; ++j) {
        const std::string key = Sj(kTypes[j].keyword);
        const bool hit = kTypes[j].exact ? text == key : StartsWith(text, key);
        const bool alt = j == 36 && StartsWith(text, kFind2);
        if (!hit && !alt) continue;
        c.type = j + 1;
        std::string value = text.substr(alt ? kFind2.size() : key.size());
        if (c.type == 32 || c.type == 34 || c.type == 35) return true;
        if (c.type == 33) {
            static const std::string kNot = "[not]";
            while (!value.empty() && value[0] == ' ') value.erase(0, 1);
            if (value.size() >= 2 && value.front() == '{' && value.back() == '}')
                value = value.substr(1, value.size() - 2);
            if (!value.empty())
                for (std::string item : SplitText(value, "/")) {
                    const bool negated = StartsWith(item, kNot);
                    if (negated) item.erase(0, kNot.size());
                    (negated ? c.values.notTexts : c.values.texts).push_back(item);
                }
            return true;
        }
        if (kTypes[j].where == Where::kBefore || kTypes[j].where == Where::kAfter) {
            while (!value.empty() && value[0] == ' ') value.erase(0, 1);
            const long space = FindText(value, " ", 0);
            const std::string dist = space < 0 ? value : value.substr(0, static_cast<std::size_t>(space));
            ParseDistances(dist, c);
            value = space < 0 ? std::string() : value.substr(static_cast<std::size_t>(space) + 1);
        }
        ParseValues(value, kTypes[j].field, c);
        return true;
    }
    return false;
}

// Text between `keyword` (searched from `at`) and the next ")"; `at` moves
// past the ")".
std::string FieldText(const std::string& line, const std::string& keyword, std::size_t& at) {
    const long k = FindText(line, keyword, at);
    if (k < 0) return std::string();
    const std::size_t from = static_cast<std::size_t>(k) + keyword.size();
    const long close = FindText(line, ")", from);
    const std::size_t to = close < 0 ? line.size() : static_cast<std::size_t>(close);
    at = close < 0 ? line.size() : to + 1;
    return line.substr(from, to - from);
}

bool ParseRule(const std::string& line, BandivRC::TKanjiRead& rule) {
    std::size_t at = 0;
    rule.headword = CNumStr(FieldText(line, "(" + Sj("見出し語 "), at));
    rule.pos = static_cast<std::int32_t>(fe_commlangzu::LookupPosId(FieldText(line, "(" + Sj("品詞 "), at)));
    rule.reading = CNumStr(FieldText(line, "(" + Sj("読み "), at));
    const long open = FindText(line, "(", at);
    if (open >= 0 && StartsWith(line, "(" + Sj("発音 "), static_cast<std::size_t>(open))) {
        std::size_t skip = static_cast<std::size_t>(open);
        FieldText(line, "(", skip);
        at = skip;
    }
    for (;;) {
        const long o = FindText(line, "(", at);
        if (o < 0) break;
        std::size_t p = static_cast<std::size_t>(o);
        const std::string text = FieldText(line, "(", p);
        Cond c;
        if (!ParseCondition(text, c)) return false;
        rule.conditions.push_back(std::move(c));
        at = p;
        if (at < line.size() && line[at] == ')') break;
        if (at >= line.size()) break;
    }
    rule.parsed = true;
    for (int j = 0; j < 37; ++j) rule.absent[j] = true;
    for (const Cond& c : rule.conditions) rule.absent[c.type - 1] = false;
    return true;
}

bool HeadsSentence(const ZuMorph& m) {
    return m.chunk != nullptr && m.chunk->firstMorph == &m && m.chunk->sent != nullptr;
}

std::uint32_t CodeOf(const ZuMorph& m, Field f) {
    return f == Field::kPos ? m.posId : f == Field::kCform ? m.cformId : m.ctypeId;
}
const std::string& TextOf(const ZuMorph& m, Field f) { return f == Field::kBase ? m.base : m.surface; }

template <typename T>
bool FormTest(const std::vector<T>& plain, const std::vector<T>& negated, const T& x, bool allOf) {
    if (allOf) {
        for (const T& e : plain)
            if (!(e == x)) return false;
        for (const T& e : negated)
            if (e == x) return false;
        return true;
    }
    for (const T& e : plain)
        if (e == x) return true;
    for (const T& e : negated)
        if (!(e == x)) return true;
    return false;
}

bool ValueTest(const Cond& c, Field f, const ZuMorph& m) {
    if (IsCodeField(f)) return FormTest(c.values.codes, c.values.notCodes, CodeOf(m, f), c.allOf);
    return FormTest(c.values.texts, c.values.notTexts, TextOf(m, f), c.allOf);
}

// Entries found among a set given by `has`.
template <typename T, typename Has>
bool SetTest(const std::vector<T>& plain, const std::vector<T>& negated, bool allOf, Has has) {
    if (allOf) {
        for (const T& e : plain)
            if (!has(e)) return false;
        for (const T& e : negated)
            if (has(e)) return false;
        return true;
    }
    for (const T& e : plain)
        if (has(e)) return true;
    for (const T& e : negated)
        if (!has(e)) return true;
    return false;
}

template <typename Visit>
bool MorphSetTest(const Cond& c, Field f, Visit forEachMorph) {
    if (IsCodeField(f)) {
        return SetTest(c.values.codes, c.values.notCodes, c.allOf, [&](std::uint32_t code) {
            bool found = false;
            forEachMorph([&](const ZuMorph& m) { found = found || CodeOf(m, f) == code; });
            return found;
        });
    }
    return SetTest(c.values.texts, c.values.notTexts, c.allOf, [&](const std::string& t) {
        bool found = false;
        forEachMorph([&](const ZuMorph& m) { found = found || TextOf(m, f) == t; });
        return found;
    });
}

bool NoLinkResult(const Cond& c) {
    const bool notUsed = !c.values.notCodes.empty() || !c.values.notTexts.empty();
    const bool plainEmpty = c.values.codes.empty() && c.values.texts.empty();
    return notUsed && (!c.allOf || plainEmpty);
}

int EffectiveLink(const ZuChunk* c) {
    for (const ZuChunk* k = c; k != nullptr; k = k->PrevElem())
        if (k->idLetter == -1) return k->link;
    return 0;
}

template <typename F>
void ForEachMorphOf(const ZuChunk& c, F f) {
    const ZuMorph* end = c.ChildEnd();
    for (const ZuMorph* m = c.firstMorph; m != nullptr && m != end && !m->IsEnd(); m = m->NextElem()) f(*m);
}

bool DependencyTest(const Cond& c, Field f, Where w, const ZuChunk* chunk) {
    if (chunk == nullptr) return NoLinkResult(c);
    if (w == Where::kTarget) {
        const int link = EffectiveLink(chunk);
        if (link <= 0) return NoLinkResult(c);
        const ZuChunk* target = nullptr;
        for (const ZuChunk* k = chunk; k != nullptr && !k->IsEnd(); k = k->NextElem())
            if (k->id == link) {
                target = k;
                break;
            }
        if (target == nullptr) return c.allOf;
        return MorphSetTest(c, f, [&](auto visit) { ForEachMorphOf(*target, visit); });
    }
    std::vector<const ZuChunk*> sources;
    for (const ZuChunk* k = chunk->PrevElem(); k != nullptr; k = k->PrevElem())
        if (EffectiveLink(k) == chunk->id) sources.push_back(k);
    if (sources.empty()) return NoLinkResult(c);
    return MorphSetTest(c, f, [&](auto visit) {
        for (const ZuChunk* k : sources) ForEachMorphOf(*k, visit);
    });
}

bool DistanceTest(const Cond& c, Field f, bool forward, const ZuMorph& m) {
    bool result = c.allDistances;
    for (int n : c.distances) {
        const ZuMorph* p = &m;
        for (int i = 0; i < n && p != nullptr; ++i) {
            p = forward ? p->NextElem() : p->PrevElem();
            if (p != nullptr && p->IsEnd()) p = nullptr;
        }
        bool r;
        if (p != nullptr)
            r = ValueTest(c, f, *p);
        else if (c.allOf)
            r = c.values.codes.empty() && c.values.texts.empty();
        else
            r = !c.values.notCodes.empty() || !c.values.notTexts.empty();
        if (c.allDistances && !r) return false;
        if (!c.allDistances && r) return true;
    }
    return result;
}

bool SkipsBack(const Cond& c, const ZuMorph* previous) {
    for (const ZuMorph* p = previous; p != nullptr && !p->IsEnd(); p = p->PrevElem()) {
        if (IsSentenceEndMark(*p)) return true;
        if (!FormTest(c.values.texts, c.values.notTexts, p->surface, false)) return false;
        if (HeadsSentence(*p)) return true;
    }
    return true;
}

bool Evaluate(const Cond& c, const ZuMorph* previous, const ZuMorph& m, const ZuMorph* next,
              const std::string& sentence, const ZuChunk* chunk, bool& exists) {
    const TypeInfo& info = kTypes[c.type - 1];
    exists = true;
    switch (info.where) {
        case Where::kPrev:
        case Where::kSelf:
        case Where::kNext: {
            const ZuMorph* t = info.where == Where::kPrev ? previous : info.where == Where::kNext ? next : &m;
            if (t == nullptr) {
                exists = false;
                return false;
            }
            return ValueTest(c, info.field, *t);
        }
        case Where::kBefore:
            return DistanceTest(c, info.field, false, m);
        case Where::kAfter:
            return DistanceTest(c, info.field, true, m);
        case Where::kTarget:
        case Where::kSources:
            return DependencyTest(c, info.field, info.where, chunk);
        case Where::kSentence:
            if (c.type == 36) {
                return MorphSetTest(c, Field::kBase, [&](auto visit) {
                    for (const ZuMorph* p = &m; p != nullptr && !p->IsEnd(); p = p->NextElem()) visit(*p);
                    for (const ZuMorph* p = m.PrevElem(); p != nullptr; p = p->PrevElem()) visit(*p);
                });
            }
            return SetTest(c.values.texts, c.values.notTexts, c.allOf,
                           [&](const std::string& t) { return FindText(sentence, t, 0) >= 0; });
        case Where::kOther:
            break;
    }
    switch (c.type) {
        case 32:
            return next == nullptr || IsSentenceEndMark(*next);
        case 33:
            return previous == nullptr || IsSentenceEndMark(*previous) ||
                   (!(c.values.texts.empty() && c.values.notTexts.empty()) && SkipsBack(c, previous));
        case 34:
            return next != nullptr && !IsSentenceEndMark(*next);
        case 35:
            return previous != nullptr && !IsSentenceEndMark(*previous);
        default:
            return false;
    }
}

}  // namespace

bool IsSentenceEndMark(const ZuMorph& m) {
    static const char* const kMarks[] = {"\x81\x42", "\x81\x48", "\x81\x49", "\xA1", "?", "!", "\n", "\r"};
    for (const char* mark : kMarks)
        if (StartsWith(m.surface, mark)) return true;
    return false;
}

bool BandivRC::TKanjiRead::Match(const ZuMorph* previous, const ZuMorph& m, const ZuMorph* next,
                                 const std::string& sentence, const ZuChunk* chunk) const {
    if (conditions.empty()) return true;
    bool slots[37];
    bool seen[37] = {};
    for (int j = 0; j < 37; ++j) slots[j] = absent[j];
    for (const Cond& c : conditions) {
        const int j = c.type - 1;
        if (seen[j] && !slots[j]) continue;
        seen[j] = true;
        bool exists = true;
        const bool r = Evaluate(c, previous, m, next, sentence, chunk, exists);
        slots[j] = exists && r;
    }
    for (bool s : slots)
        if (!s) return false;
    return true;
}

std::optional<std::string> BandivRC::Match(const ZuMorph* previous, const ZuMorph& m, const ZuMorph* next,
                                           int& index, const std::string& sentence,
                                           const ZuChunk* chunk) const {
    for (int i = 0; i < rules.count(); ++i) {
        const TKanjiRead& rule = *rules.At(i);
        if (rule.headword.text != m.surface || static_cast<std::uint32_t>(rule.pos) != m.posId) continue;
        int found = -1;
        for (int k = 0; k < m.yomi.count(); ++k)
            if (m.yomi.At(k)->read == rule.reading.text) {
                found = k;
                break;
            }
        if (found < 0) continue;
        if (rule.Match(previous, m, next, sentence, chunk)) {
            index = found;
            return rule.reading.text;
        }
    }
    return std::nullopt;
}

bool BandivRC::Load(Kro::IPackage& package) {
    const auto handler = [&](const std::string& raw, bool enciphered, int number) -> LineResult {
        if (enciphered && raw[0] == '\r') return LineResult::kContinue;
        if (StartsWith(raw, "[END]")) return LineResult::kStop;
        std::string line = raw;
        TrimLineEnd(line);
        TKanjiRead rule;
        if (!ParseRule(line, rule)) {
            const std::string shown = ShownLine(line, enciphered, number);
            nlp::NlpLog(" BandivRC format error! : %s", shown.c_str());
            nlp::NlpLog("BandivRC format error! : %s", shown.c_str());
            return LineResult::kFail;
        }
        rules.AddTail(rule);
        return LineResult::kContinue;
    };
    return ReadRuleFile(package, "bandivrc", NumberedRuleLineHandler(handler));
}

bool BandivRC::Apply(ZuChunk* first, ZuChunk* end, fe_commlangzu::SentenceWork& work) {
    std::string sentence;
    if (work.surfaceText && work.surfaceSize > 0)
        sentence.assign(work.surfaceText.get(),
                        strnlen(work.surfaceText.get(), static_cast<std::size_t>(work.surfaceSize)));
    for (ZuChunk* c = first; c != nullptr && c != end && !c->IsEnd(); c = c->NextElem()) {
        ZuMorph* mEnd = c->ChildEnd();
        for (ZuMorph* m = c->firstMorph; m != nullptr && m != mEnd && !m->IsEnd(); m = m->NextElem()) {
            const ZuMorph* previous = HeadsSentence(*m) ? nullptr : m->PrevElem();
            const ZuMorph* next = m->NextElem();
            if (next != nullptr && (next->IsEnd() || HeadsSentence(*next))) next = nullptr;
            int index = -1;
            if (!Match(previous, *m, next, index, sentence, first)) continue;
            const fe_commlangzu::ZuYomi* y = m->yomi.At(index);
            if (y == nullptr) continue;
            const std::string read = y->read, pron = y->pron, accent = y->accent.ToFeature();
            m->ParseYomiFeature(read, pron, accent);
        }
    }
    return true;
}

}  // namespace fe_bancha::bancha
