#include "nlp/bancha/bandak_rc.h"

#include <string_view>

#include "nlp/bancha/bantan_rc.h"
#include "nlp/bancha/rule_file.h"
#include "nlp/config/nlp_log.h"
#include "nlp/langdata/zu_lang_elem.h"
#include "nlp/langdata/zu_morph.h"
#include "nlp/langdata/zu_vocabulary.h"
#include "nlp/util/kana.h"

namespace fe_bancha::bancha {

namespace {

// Second bytes after 0x83: カキクケコ サシスセソ タチツテト ハヒフヘホ and their
// voiced forms, then the semi-voiced パ row.
constexpr unsigned char kUnvoiced[20] = {0x4A, 0x4C, 0x4E, 0x50, 0x52, 0x54, 0x56, 0x58, 0x5A, 0x5C,
                                         0x5E, 0x60, 0x63, 0x65, 0x67, 0x6E, 0x71, 0x74, 0x77, 0x7A};
constexpr unsigned char kVoiced[25] = {0x4B, 0x4D, 0x4F, 0x51, 0x53, 0x55, 0x57, 0x59, 0x5B,
                                       0x5D, 0x5F, 0x61, 0x64, 0x66, 0x68, 0x6F, 0x72, 0x75,
                                       0x78, 0x7B, 0x70, 0x73, 0x76, 0x79, 0x7C};

int UnvoicedIndex(const std::string& t) {
    if (t.size() < 2 || static_cast<unsigned char>(t[0]) != 0x83) return -1;
    for (int i = 0; i < 20; ++i)
        if (static_cast<unsigned char>(t[1]) == kUnvoiced[i]) return i;
    return -1;
}

bool IsVoicedAt(const std::string& t, std::size_t i) {
    if (i + 1 >= t.size() || static_cast<unsigned char>(t[i]) != 0x83) return false;
    for (unsigned char v : kVoiced)
        if (static_cast<unsigned char>(t[i + 1]) == v) return true;
    return false;
}

std::size_t CharLen(const std::string& t, std::size_t i) {
    return IsCp932Lead(static_cast<unsigned char>(t[i])) && i + 1 < t.size() ? 2 : 1;
}

bool HasVoicedFrom(const std::string& t, std::size_t from) {
    for (std::size_t i = from; i < t.size(); i += CharLen(t, i))
        if (IsVoicedAt(t, i)) return true;
    return false;
}

// Start offsets of the last and the one-before-last character.
void LastChars(const std::string& t, std::size_t& last, std::size_t& beforeLast) {
    last = beforeLast = std::string::npos;
    for (std::size_t i = 0; i < t.size(); i += CharLen(t, i)) {
        beforeLast = last;
        last = i;
    }
}

std::uint32_t PosId(std::string_view utf8) {
    using fe_commlangzu::Vocabulary;
    return fe_commlangzu::VocabularyId(Vocabulary::Pos,
                                       fe_commlangzu::VocabularyIndexOf(Vocabulary::Pos, utf8));
}

// Top byte of the first row of the part-of-speech class `utf8`.
std::uint32_t PosClass(std::string_view utf8) {
    using fe_commlangzu::Vocabulary;
    for (std::size_t i = 1; i < fe_commlangzu::VocabularySize(Vocabulary::Pos); ++i) {
        const auto* row = fe_commlangzu::VocabularyAt(Vocabulary::Pos, i);
        const std::string_view name(row->name);
        if (name == utf8 ||
            (name.size() > utf8.size() && name.substr(0, utf8.size()) == utf8 && name[utf8.size()] == '-'))
            return row->id >> 24;
    }
    return 0xFFFFFFFFu;
}

struct PosIds {
    std::uint32_t particle = PosClass("助詞");
    std::uint32_t auxiliary = PosClass("助動詞");
    std::uint32_t symbol = PosClass("記号");
    std::uint32_t prefix = PosClass("接頭詞");
    std::uint32_t verb = PosClass("動詞");
    std::uint32_t adnominal = PosId("連体詞");
    std::uint32_t conjunction = PosId("接続詞");
    std::uint32_t number = PosId("名詞-数");
    std::uint32_t properGroup = PosId("名詞-固有名詞-一般") >> 16;
};

const PosIds& Ids() {
    static const PosIds ids;
    return ids;
}

std::string SelectedRead(const fe_commlangzu::ZuMorph& m) {
    const fe_commlangzu::ZuYomi* y = m.yomi.At(m.yomi.selected());
    return y != nullptr ? y->read : std::string();
}

bool MoraOneOrVoicedTwo(const fe_commlangzu::ZuMorph& p, const BantanRC& units) {
    const std::string& t = p.surface;
    if (t.size() < 2) return false;
    std::size_t last = 0, beforeLast = 0;
    LastChars(t, last, beforeLast);
    const CNumTypeList<CNumStr>* list = units.FindList(t.substr(last), 0);
    if (list == nullptr) return true;
    const std::string q = SelectedRead(p);
    const CNumStr* found = nullptr;
    list->ForEach([&](const CNumStr& s) {
        if (found == nullptr && s.text == q) found = &s;
    });
    if (found == nullptr) return true;
    int mora = nlp::CountMora(found->text.data(), static_cast<std::uint32_t>(found->text.size()));
    bool voiced = HasVoicedFrom(found->text, 0);
    if (t.size() >= 5 && beforeLast != std::string::npos) {
        const CNumTypeList<CNumStr>* before = units.FindList(t.substr(beforeLast, last - beforeLast), 0);
        bool done = false;
        if (before != nullptr)
            before->ForEach([&](const CNumStr& e) {
                if (done || e.text.size() + found->text.size() != q.size()) return;
                if (q.compare(0, e.text.size(), e.text) == 0 &&
                    q.compare(e.text.size(), std::string::npos, found->text) == 0) {
                    mora += nlp::CountMora(e.text.data(), static_cast<std::uint32_t>(e.text.size()));
                    voiced = voiced || HasVoicedFrom(e.text, 0);
                    done = true;
                }
            });
    }
    return !(mora == 1 || (mora == 2 && voiced));
}

bool ListedAs(const std::map<std::string, CNumStr>& map, const std::string& s, const std::string& r) {
    const auto it = map.find(s);
    return it != map.end() && it->second.text == r;
}

}  // namespace

bool BandakRC::Load(Kro::IPackage& package) {
    static const std::string kNative = "\x98\x61\x8C\xEA";  // 和語
    static const std::string kSino = "\x8A\xBF\x8C\xEA";    // 漢語
    const std::string nativeKey = "[" + kNative + "]";
    const std::string sinoKey = "[" + kSino + "]";
    std::map<std::string, CNumStr>* target = &native;
    bool inSection = false;
    const auto starts = [](const std::string& line, const std::string& key) {
        return line.compare(0, key.size(), key) == 0;
    };
    const auto addEntry = [&](const std::string& line, bool enciphered, int number) {
        const long tab = FindText(line, "\t", 0);
        if (tab < 0) {
            nlp::NlpLog("Bandak format Error!! : %s", ShownLine(line, enciphered, number).c_str());
            return false;
        }
        (*target)[line.substr(0, static_cast<std::size_t>(tab))] =
            CNumStr(line.substr(static_cast<std::size_t>(tab) + 1));
        return true;
    };
    const auto handler = [&](const std::string& raw, bool enciphered, int number) -> LineResult {
        if (enciphered) {
            if (starts(raw, nativeKey))
                target = &native;
            else if (starts(raw, sinoKey))
                target = &sino;
            else if (starts(raw, "[END]"))
                return LineResult::kStop;
            else if (!addEntry(raw, true, number))
                return LineResult::kFail;
            return LineResult::kContinue;
        }
        const char first = raw[0];
        if (inSection) {
            if (first == '\0' || first == '\r' || first == '\n') {
                inSection = false;
                return LineResult::kContinue;
            }
            std::string line = raw;
            TrimLineEnd(line);
            return addEntry(line, false, number) ? LineResult::kContinue : LineResult::kFail;
        }
        if (starts(raw, nativeKey)) {
            target = &native;
            inSection = true;
        } else if (starts(raw, sinoKey)) {
            target = &sino;
            inSection = true;
        } else if (starts(raw, "[END]")) {
            return LineResult::kStop;
        }
        return LineResult::kContinue;
    };
    PlainLineOptions plain;
    plain.deliverBlankLines = true;
    plain.atPlainEnd = [&] { return !inSection; };
    return ReadRuleFile(package, "bandakrc", NumberedRuleLineHandler(handler), plain);
}

bool BandakRC::Voices(const fe_commlangzu::ZuMorph& m, const fe_commlangzu::ZuMorph& previous,
                      const BantanRC* units) const {
    const std::string r = SelectedRead(m);
    if (r.empty() || UnvoicedIndex(r) < 0) return false;
    if (HasVoicedFrom(r, CharLen(r, 0))) return false;
    const PosIds& ids = Ids();
    const std::uint32_t prevClass = previous.posId >> 24;
    if (prevClass == ids.particle || prevClass == ids.auxiliary || prevClass == ids.symbol) return false;
    if (previous.posId == ids.adnominal || previous.posId == ids.conjunction) return false;
    if (m.posId == ids.number || (m.posId >> 16) == ids.properGroup) return false;
    if (prevClass == ids.prefix) return false;
    if (prevClass == ids.verb && (m.posId >> 24) == ids.verb) return false;
    const std::string& s = m.surface;
    if (s.compare(0, 2, "\x90\xE6") == 0 || s.compare(0, 2, "\x95\x9E") == 0) return false;  // 先, 服
    if (units != nullptr && units->loaded) {
        if (units->HasReadingPrefix(s, r, 1)) return ListedAs(native, s, r);
        if (units->HasReadingPrefix(s, r, 0) && MoraOneOrVoicedTwo(previous, *units))
            return ListedAs(sino, s, r);
        return false;
    }
    if (native.count(s) != 0) return ListedAs(native, s, r);
    return ListedAs(sino, s, r);
}

bool BandakRC::Lists(const std::string& surface, const std::string& reading) const {
    for (const auto* map : {&native, &sino}) {
        const auto it = map->find(surface);
        if (it != map->end() && it->second.text == reading) return true;
    }
    return false;
}

bool BandakRC::Apply(fe_commlangzu::ZuChunk* first, fe_commlangzu::ZuChunk* end, const BantanRC* units) {
    for (fe_commlangzu::ZuChunk* c = first; c != nullptr && c != end && !c->IsEnd(); c = c->NextElem()) {
        fe_commlangzu::ZuMorph* mEnd = c->ChildEnd();
        fe_commlangzu::ZuMorph* previous = nullptr;
        for (fe_commlangzu::ZuMorph* m = c->firstMorph; m != nullptr && m != mEnd && !m->IsEnd();
             previous = m, m = m->NextElem()) {
            if (previous == nullptr || !Voices(*m, *previous, units)) continue;
            const fe_commlangzu::ZuYomi* y = m->yomi.At(m->yomi.selected());
            std::string read = y->read;
            std::string pron = y->pron;
            if (pron.size() >= 2 && read.compare(0, 2, pron, 0, 2) == 0) {
                const int i = UnvoicedIndex(read);
                read[1] = static_cast<char>(kVoiced[i]);
                pron[1] = static_cast<char>(kVoiced[i]);
            }
            m->ParseYomiFeature(read, pron, m->GetAccentFeature());
        }
    }
    return true;
}

}  // namespace fe_bancha::bancha
