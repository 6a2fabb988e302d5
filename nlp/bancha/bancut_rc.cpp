#include "nlp/bancha/bancut_rc.h"

#include <iostream>

#include "nlp/bancha/rule_file.h"
#include "nlp/config/nlp_log.h"
#include "nlp/langdata/sentence_work.h"
#include "nlp/langdata/zu_lang_elem.h"
#include "nlp/langdata/zu_morph.h"
#include "nlp/langdata/zu_vocabulary.h"

namespace fe_bancha::bancha {

namespace {

constexpr int kMaxListDepth = 64;

bool StartsWith(const std::string& line, const std::string& key) {
    return line.compare(0, key.size(), key) == 0;
}

}  // namespace

bool CReqList::Match(const ReqLists& lists, const fe_commlangzu::ZuMorph& m, int depth) const {
    if (depth > kMaxListDepth) return false;
    bool matched = false;
    ForEach([&](const CReq& r) {
        if (matched) return;
        switch (r.kind) {
            case 'H':
                matched = m.posId == static_cast<std::uint32_t>(r.id);
                break;
            case 'G':
                matched = m.ctypeId == static_cast<std::uint32_t>(r.id);
                break;
            case 'K':
                matched = m.cformId == static_cast<std::uint32_t>(r.id);
                break;
            case 'C':
                matched = m.GetAccentCon() == r.text.text;
                break;
            case 'J': {
                const auto it = lists.find(r.text.text);
                matched = it != lists.end() && it->second && it->second->Match(lists, m, depth + 1);
                break;
            }
            default:
                break;
        }
    });
    return matched;
}

bool BancutRC::Load(Kro::IPackage& package) {
    static const std::string kCondition = "\x8F\xF0\x8C\x8F";        // 条件
    static const std::string kPos = "\x95\x69\x8E\x8C";              // 品詞
    static const std::string kCtype = "\x8A\x88\x97\x70\x8C\x5E";    // 活用型
    static const std::string kCform = "\x8A\x88\x97\x70\x8C\x60";    // 活用形
    static const std::string kCombine = "\x8C\x8B\x8D\x87\x8C\x5E";  // 結合型
    enum class Section { kTop, kReq, kJudge } section = Section::kTop;
    CReqList* current = nullptr;
    // A plain file's diagnostics show its text; an enciphered file's only
    // go to the log, by line number.
    enciphered_ = false;
    const auto handler = [&](const std::string& raw, bool enciphered, int number) -> LineResult {
        enciphered_ = enciphered;
        std::string line = raw;
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        switch (section) {
            case Section::kTop:
                if (StartsWith(line, "[REQ]"))
                    section = Section::kReq;
                else if (StartsWith(line, "[JUDGE]"))
                    section = Section::kJudge;
                else if (!enciphered && StartsWith(line, "[END]"))
                    return LineResult::kStop;
                return LineResult::kContinue;
            case Section::kReq: {
                if (StartsWith(line, "<End>")) {
                    current = nullptr;
                    return LineResult::kContinue;
                }
                if (StartsWith(line, "<Is")) {
                    const std::size_t close = line.rfind('>');
                    const std::string name =
                        close != std::string::npos && close > 0 ? line.substr(1, close - 1) : line.substr(1);
                    auto& slot = lists[name];
                    if (!slot) slot = std::make_unique<CReqList>();
                    current = slot.get();
                    return LineResult::kContinue;
                }
                if (StartsWith(line, "[END]")) {
                    section = Section::kTop;
                    current = nullptr;
                    return LineResult::kContinue;
                }
                if (current == nullptr) return enciphered ? LineResult::kFail : LineResult::kContinue;
                const long tab = FindText(line, "\t", 0);
                if (tab < 0) {
                    if (!enciphered) std::cerr << "Error format [REQ] " << line << '\n';
                    nlp::NlpLog("Error format [REQ] : %s", ShownLine(line, enciphered, number).c_str());
                    return LineResult::kFail;
                }
                const std::string key = line.substr(0, static_cast<std::size_t>(tab));
                const std::string value = line.substr(static_cast<std::size_t>(tab) + 1);
                CReq item;
                if (key == kCondition) {
                    item.kind = 'J';
                    item.text = CNumStr(value);
                } else if (key == kPos) {
                    item.kind = 'H';
                    item.id = static_cast<std::int32_t>(fe_commlangzu::LookupPosId(value));
                } else if (key == kCtype) {
                    item.kind = 'G';
                    item.id = static_cast<std::int32_t>(fe_commlangzu::LookupCtypeId(value));
                } else if (key == kCform) {
                    item.kind = 'K';
                    item.id = static_cast<std::int32_t>(fe_commlangzu::LookupCformId(value));
                } else if (key == kCombine) {
                    item.kind = 'C';
                    item.text = CNumStr(value);
                } else if (!enciphered) {
                    std::cerr << "REQ keyword Error!! " << key << '\n';
                } else {
                    nlp::NlpLog("REQ keyword Error!! line %d", number);
                }
                current->AddTail(item);
                return LineResult::kContinue;
            }
            case Section::kJudge: {
                if (StartsWith(line, "[END]")) return LineResult::kStop;
                if (!StartsWith(line, "CUT\t") && !StartsWith(line, "TIE\t")) return LineResult::kContinue;
                CJudge judge;
                judge.kind = line[0];
                std::size_t at = 4;
                while (at <= line.size()) {
                    const long amp = FindText(line, " & ", at);
                    const std::size_t stop = amp < 0 ? line.size() : static_cast<std::size_t>(amp);
                    std::string test = line.substr(at, stop - at);
                    CJudge::IsPos pos;
                    if (!test.empty() && test[0] == '!') {
                        pos.positive = false;
                        test.erase(0, 1);
                    }
                    const long open = FindText(test, "(", 0);
                    if (open < 0) {
                        nlp::NlpLog("Error format [JUDGE] : %s", ShownLine(line, enciphered, number).c_str());
                        return LineResult::kFail;
                    }
                    pos.name = CNumStr(test.substr(0, static_cast<std::size_t>(open)));
                    const std::size_t letter = static_cast<std::size_t>(open) + 1;
                    pos.position = letter < test.size() ? test[letter] : '\0';
                    judge.tests.AddTail(pos);
                    if (amp < 0) break;
                    at = stop + 3;
                }
                judges.AddTail(judge);
                return LineResult::kContinue;
            }
        }
        return LineResult::kContinue;
    };
    PlainLineOptions plain;
    plain.atPlainEnd = [&] { return section == Section::kTop; };
    const bool read = ReadRuleFile(package, "bancutrc", NumberedRuleLineHandler(handler), plain);
    // A test that names no list or no position can never hold; it is
    // reported here once per rule instead of at every morpheme.
    for (int j = 0; j < judges.count(); ++j) {
        const CJudge& judge = *judges.At(j);
        for (int t = 0; t < judge.tests.count(); ++t) {
            const CJudge::IsPos& test = *judge.tests.At(t);
            const auto it = lists.find(test.name.text);
            if (it == lists.end() || !it->second ||
                (test.position != 'l' && test.position != 'p' && test.position != 'n')) {
                nlp::NlpLog("Error IsPos Pattern : rule %d", j + 1);
                break;
            }
        }
    }
    return read;
}

bool BancutRC::Cuts(const fe_commlangzu::ZuMorph* m, const fe_commlangzu::ZuMorph* previous,
                    const fe_commlangzu::ZuMorph* following) const {
    for (int j = 0; j < judges.count(); ++j) {
        const CJudge& judge = *judges.At(j);
        bool holds = true;
        for (int t = 0; holds && t < judge.tests.count(); ++t) {
            const CJudge::IsPos& test = *judge.tests.At(t);
            const auto it = lists.find(test.name.text);
            const fe_commlangzu::ZuMorph* target = nullptr;
            if (it == lists.end() || !it->second ||
                (test.position != 'l' && test.position != 'p' && test.position != 'n')) {
                if (!enciphered_) std::cerr << "Error IsPos Pattern " << test.name.text << '\n';
                holds = false;
                break;
            }
            target = test.position == 'l' ? m : test.position == 'p' ? previous : following;
            if (target == nullptr) {
                holds = false;
                break;
            }
            holds = it->second->Match(lists, *target) == test.positive;
        }
        if (holds) return judge.kind == 'C';
    }
    return false;
}

bool BancutRC::Apply(fe_commlangzu::ZuChunk* first, fe_commlangzu::ZuChunk* end,
                     fe_commlangzu::SentenceWork& work) {
    int cuts = 0;
    const fe_commlangzu::ZuMorph* endFirst = end != nullptr ? end->firstMorph : nullptr;
    for (fe_commlangzu::ZuChunk* c = first; c != nullptr && c != end && !c->IsEnd(); c = c->NextElem()) {
        for (fe_commlangzu::ZuMorph* m = c->firstMorph; m != nullptr && m != c->ChildEnd() && !m->IsEnd();
             m = m->NextElem()) {
            if (m == c->firstMorph) continue;
            const fe_commlangzu::ZuMorph* previous = m->PrevElem();
            const fe_commlangzu::ZuMorph* following = m->NextElem();
            if (following != nullptr && (following->IsEnd() || following == endFirst)) following = nullptr;
            if (!Cuts(m, previous, following)) continue;
            fe_commlangzu::ZuChunk t;
            t.id = c->id;
            t.idLetter = cuts++;
            t.rel = 'S';
            t.link = -1;
            t.firstMorph = m;
            fe_commlangzu::ZuChunk* made = work.InsertChunk(t);
            if (made == nullptr) return false;
            c = made;
        }
    }
    return true;
}

}  // namespace fe_bancha::bancha
