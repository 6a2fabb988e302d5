#include "nlp/bancha/bantan_rc.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>

#include "nlp/bancha/morph_reading.h"
#include "nlp/bancha/rule_file.h"
#include "nlp/config/nlp_log.h"
#include "nlp/langdata/zu_lang_elem.h"
#include "nlp/langdata/zu_morph.h"

namespace fe_bancha::bancha {

namespace {

// Leading decimal value of `text` (sign allowed, like atoi), clamped to the
// 32-bit range.
int LeadingNumber(const std::string& text, std::size_t from) {
    if (from >= text.size()) return 0;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str() + from, &end, 10);
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

bool StartsWithKatakana(const std::string& t) {
    if (t.size() < 2) return false;
    const auto b0 = static_cast<unsigned char>(t[0]);
    const auto b1 = static_cast<unsigned char>(t[1]);
    if (b0 == 0x83 && b1 >= 0x40 && b1 <= 0x94 && b1 != 0x7F) return true;
    return b0 == 0x81 && b1 == 0x5B;  // long-vowel mark
}

}  // namespace

std::string ConvertCp932Kana(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        if (IsCp932Lead(b0) && i + 1 < text.size()) {
            const auto b1 = static_cast<unsigned char>(text[i + 1]);
            if (b0 == 0x82 && b1 >= 0x9F && b1 <= 0xF1) {
                unsigned k = 0x40 + (b1 - 0x9F);
                if (k >= 0x7F) ++k;  // katakana rows skip 0x7F
                out.push_back(static_cast<char>(0x83));
                out.push_back(static_cast<char>(k));
            } else {
                out.append(text, i, 2);
            }
            i += 2;
        } else {
            out.push_back(text[i]);
            ++i;
        }
    }
    return out;
}

bool BantanRC::Load(Kro::IPackage& package) {
    int part = 0;
    // A plain file's diagnostics show its text; an enciphered file's name
    // the line by its number, in the log only.
    const auto handler = [&](const std::string& raw, bool enciphered, int number) -> LineResult {
        const auto formatError = [&] {
            std::string line = raw;
            if (!enciphered) TrimLineEnd(line);
            nlp::NlpLog("bantanRC format error! : %s", ShownLine(line, enciphered, number).c_str());
            return LineResult::kFail;
        };
        if (raw[0] == ':') {
            ++part;
            return part >= 2 ? LineResult::kStop : LineResult::kContinue;
        }
        if (part == 0) {
            if (raw.size() < 3 || raw[2] != ':') return formatError();
            char code[16];
            std::snprintf(code, sizeof code, "%05d", LeadingNumber(raw, 3));
            codes_[raw.substr(0, 2)] = CNumStr(code);
            return LineResult::kContinue;
        }
        std::string line = raw;
        if (!enciphered) TrimLineEnd(line);
        if (line.size() < 6 || line[5] != ':') return formatError();
        const std::string code = line.substr(0, 5);
        std::unique_ptr<BantanEntry> entry;
        if (auto it = entries_.find(code); it != entries_.end()) entry = std::move(it->second);
        if (!entry) entry = std::make_unique<BantanEntry>();
        entry->number = LeadingNumber(line, 0);
        const char kind = line.size() > 6 ? line[6] : '\0';
        const char digit = line.size() > 7 ? line[7] : '\0';
        const std::string text = line.size() > 8 ? line.substr(8) : std::string();
        bool ok = true;
        if (kind == 'D' && digit == '0') {
            if (StartsWithKatakana(text)) {
                entry->lists[0].AddTail(CNumStr(text));
            } else {
                std::string converted = ConvertCp932Kana(text);
                const long cut = FindText(converted, "\x81\x63", 0);  // "…"
                if (cut >= 0) converted.resize(static_cast<std::size_t>(cut));
                entry->lists[1].AddTail(CNumStr(converted));
            }
        } else if (kind == 'E' && digit == '0') {
            entry->lists[3].AddTail(CNumStr(text));
        } else if (kind == 'F' && digit == '5') {
            entry->lists[2].AddTail(CNumStr(text));
        } else {
            if (enciphered)
                nlp::NlpLog("bantanRC type error! line %d", number);
            else
                std::cerr << "bantanRC type error! " << line << '\n';
            ok = false;
        }
        entries_[code] = std::move(entry);
        return ok ? LineResult::kContinue : LineResult::kFail;
    };
    loaded = ReadRuleFile(package, "bantanrc", NumberedRuleLineHandler(handler));
    return loaded;
}

const CNumTypeList<CNumStr>* BantanRC::FindList(const std::string& ch, int kind) const {
    if (kind < 0 || kind > 3) return nullptr;
    const auto c = codes_.find(ch);
    if (c == codes_.end()) return nullptr;
    const auto e = entries_.find(c->second.text);
    if (e == entries_.end() || !e->second) return nullptr;
    const CNumTypeList<CNumStr>& list = e->second->lists[kind];
    return list.empty() ? nullptr : &list;
}

bool BantanRC::HasReadingPrefix(const std::string& word, const std::string& text, int kind) const {
    if (word.size() < 2) return false;
    const CNumTypeList<CNumStr>* list = FindList(word.substr(0, 2), kind);
    if (list == nullptr) return false;
    bool found = false;
    list->ForEach([&](const CNumStr& item) {
        if (!found && text.compare(0, item.text.size(), item.text) == 0 && text.size() >= item.text.size())
            found = true;
    });
    return found;
}

bool BantanRC::Apply(fe_commlangzu::ZuChunk* first, fe_commlangzu::ZuChunk* end) {
    for (fe_commlangzu::ZuChunk* c = first; c != nullptr && c != end && !c->IsEnd(); c = c->NextElem()) {
        fe_commlangzu::ZuMorph* mEnd = c->ChildEnd();
        for (fe_commlangzu::ZuMorph* m = c->firstMorph; m != nullptr && m != mEnd && !m->IsEnd();
             m = m->NextElem()) {
            const fe_commlangzu::ZuYomi* sel = m->yomi.At(m->yomi.selected());
            const bool emptyRead = sel == nullptr || sel->read.empty();
            if (!emptyRead || m->surface.size() != 2) continue;
            const CNumTypeList<CNumStr>* list = FindList(m->surface, 0);
            if (list == nullptr) list = FindList(m->surface, 2);
            if (list == nullptr) continue;
            SetSingleReading(*m, list->Head()->text, list->Head()->text, "*");
            m->base = m->surface;
        }
    }
    return true;
}

}  // namespace fe_bancha::bancha
