#include <algorithm>
#include <cstdio>

#include "engine/foundation/engine_log.h"
#include "engine/frontend/japanese/njd_node.h"
#include "engine/frontend/japanese/njd_passes.h"
#include "engine/frontend/japanese/njd_tables.h"

namespace orvane2 {
namespace {

const char kPause[] = "、";
const char kFiller[] = "フィラー";

void ReadKanaSurface(NJDNode& node) {
    node.read.clear();
    node.pron.clear();
    bool found = false;
    const std::string& surface = node.string;
    for (size_t pos = 0; pos < surface.size();) {
        const KanaMora* mora = MatchKanaMora(surface, pos);
        if (mora == nullptr) {
            ++pos;
            continue;
        }
        node.AddRead(mora->pron);
        node.AddPron(mora->pron);
        node.AddMoraSize(mora->morae);
        pos += mora->kana.size();
        found = true;
    }
    if (found) {
        node.pos = kFiller;
        node.pos_group1.clear();
        node.pos_group2.clear();
        node.pos_group3.clear();
    }
}

void MergeFillers(NJD& njd) {
    NJDNode* anchor = nullptr;
    for (NJDNode* node = njd.head; node != nullptr; node = node->next) {
        if (node->GetPos() != kFiller) {
            anchor = nullptr;
            continue;
        }
        if (anchor != nullptr && IsSingleKanaMora(node->GetString())) {
            anchor->string += node->string;
            anchor->orig += node->orig;
            anchor->read += node->read;
            anchor->pron += node->pron;
            anchor->AddMoraSize(node->mora_size);
            node->pron.clear();
        } else {
            anchor = node;
        }
    }
    njd.RemoveSilentNodes();
}

void ApplyContextProns(NJD& njd) {
    for (NJDNode* node = njd.head; node != nullptr; node = node->next) {
        for (const ContextPron& rule : ContextPronList()) {
            if (node->GetString() != rule.surface) continue;
            if (!rule.previous.empty() &&
                (node->prev == nullptr || std::find(rule.previous.begin(), rule.previous.end(),
                                                    node->prev->GetString()) == rule.previous.end())) {
                continue;
            }
            if (!rule.nextGroup2.empty() &&
                (node->next == nullptr || node->next->GetPosGroup2() != rule.nextGroup2))
                continue;
            if (!rule.nextPronStarts.empty() &&
                (node->next == nullptr ||
                 std::none_of(rule.nextPronStarts.begin(), rule.nextPronStarts.end(),
                              [&](const std::string& kana) { return node->next->pron.rfind(kana, 0) == 0; })))
                continue;
            node->pron = rule.pron;
            node->read = rule.pron;
            node->mora_size = CountKanaMorae(rule.pron);
            break;
        }
    }
}

}  // namespace

void NjdPassPronunciation(NJD& njd) {
    for (NJDNode* node = njd.head; node != nullptr; node = node->next) {
        if (node->mora_size != 0) continue;
        if (node->GetPron() == kPause) {
            node->read = kPause;
            node->pron = kPause;
            node->pos = "記号";
        } else {
            ReadKanaSurface(*node);
        }
        if (node->GetOrig() == "*") node->orig = node->string;
        if (node->GetPron() == "*") {
            for (const SymbolPron& s : SymbolPronList()) {
                if (s.symbol == node->GetString()) {
                    node->read = s.pron;
                    node->pron = s.pron;
                    if (s.pron != kPause && s.pron != "？") node->AddMoraSize(CountKanaMorae(s.pron));
                    break;
                }
            }
        }
        if (node->GetPron() == "*") {
            // Nothing reads it (a Latin word, a sign without a name): it becomes a
            // pause, and the text it stood for is named so that it is not lost
            // without a trace.
            OutputLog(kLogWarning, "njd_pass_pronunciation(): no pronunciation for \"%s\"; read as a pause.",
                      node->GetString().c_str());
            node->read = kPause;
            node->pron = kPause;
            node->pos = "記号";
        }
    }
    njd.RemoveSilentNodes();
    MergeFillers(njd);

    for (NJDNode* node = njd.head; node != nullptr && node->next != nullptr; node = node->next) {
        NJDNode* next = node->next;
        if (next->GetPron() == "ウ" && next->GetPos() == "助動詞" &&
            (node->GetPos() == "動詞" || node->GetPos() == "助動詞") && node->mora_size > 0) {
            next->pron = "ー";
        }
    }
    for (NJDNode* node = njd.head; node != nullptr && node->next != nullptr; node = node->next) {
        // Keeps the vowel voiced before a question.
        if (node->GetPos() == "助動詞" && node->next->GetPron() == "？") {
            if (node->GetString() == "です") node->pron = "デス";
            if (node->GetString() == "ます") node->pron = "マス";
        }
    }
    for (NJDNode* node = njd.head; node != nullptr; node = node->next) {
        const NJDNode* prev = node->prev;
        const bool initial = prev == nullptr || ((prev->GetPron() == kPause || prev->GetPron() == "？") &&
                                                 prev->GetPosGroup1() != "括弧閉");
        if (!initial || node->GetPos() != "助詞") continue;
        if (node->GetString() == "は") node->pron = "ハ";
        if (node->GetString() == "へ") node->pron = "ヘ";
    }
    ApplyContextProns(njd);
}

}  // namespace orvane2
