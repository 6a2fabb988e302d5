/*
 * Loads the number rule sets from a package and applies them to a sentence in two passes.
 * PrepareSentence first reshapes the chunk list, joining neighbours that form one numeric
 * expression and relabelling separators tagged as numbers. Apply then runs the selected stages in
 * a fixed order over a range of chunks and folds the inline tags found there into the running text
 * state. Both passes share the loaded rule sets and read different bits of one kind of options
 * mask, so Load has to succeed first.
 */
#include "nlp/bancha/number_rules.h"

#include "nlp/bancha/morph_reading.h"
#include "nlp/bancha/num_read.h"
#include "nlp/langdata/sentence_work.h"
#include "nlp/langdata/zu_lang_elem.h"
#include "nlp/langdata/zu_morph.h"
#include "nlp/langdata/zu_vocabulary.h"
#include "nlp/package/package.h"
#include "nlp/text/text_attrs.h"

namespace fe_bancha::bancha {

namespace {

std::uint32_t PosIdUtf8(std::string_view utf8) {
    using fe_commlangzu::Vocabulary;
    return fe_commlangzu::VocabularyId(Vocabulary::Pos,
                                       fe_commlangzu::VocabularyIndexOf(Vocabulary::Pos, utf8));
}

// ChildEnd is one past the last morph, so the last one is its predecessor. An empty chunk, where
// the end equals firstMorph, gives null instead of a morph from the preceding chunk.
fe_commlangzu::ZuMorph* LastMorph(const fe_commlangzu::ZuChunk& c) {
    fe_commlangzu::ZuMorph* end = c.ChildEnd();
    return end != nullptr && end != c.firstMorph ? end->PrevElem() : nullptr;
}

// Decides from two JoinClass values whether the left morph's chunk absorbs the right one. Order
// matters: number then counter (4, 5) joins, but counter then number (5, 4) does not, so two
// counted amounts in a row stay apart. Classes 0 and 6 on the left never join.
bool Joins(int a, int n) {
    switch (a) {
        case 1:
            return n >= 1 && n <= 4;
        case 2:
            return n >= 2 && n <= 4;
        case 3:
            return n == 4;
        case 4:
            return n >= 3 && n <= 6;
        case 5:
            return n == 6;
        default:
            return false;
    }
}

}  // namespace

void NumberRuleSets::Clear() noexcept {
    bangou.reset();
    bandiv.reset();
    bancut.reset();
    bandak.reset();
    bantan.reset();
}

void NumberRuleSets::LoadBandivRC(Kro::IPackage& package) {
    bandiv = std::make_unique<BandivRC>();
    bandiv->loaded = bandiv->Load(package);
}

// Stages load in order, and each success sets the lowest bit of the options mask that Apply tests
// for that stage. Failure of bantan only leaves its bit clear; failure of any other set ends the
// load with false.
bool NumberRules::Load(Kro::IPackage& package) {
    sets.Clear();
    sets.bangou = std::make_unique<BangouRC>(package);
    if (!sets.bangou->loaded) return false;
    loadedStages |= 0x100;
    sets.LoadBandivRC(package);
    if (!sets.bandiv || !sets.bandiv->loaded) return false;
    loadedStages |= 0x1000;
    sets.bancut = std::make_unique<BancutRC>();
    sets.bancut->loaded = sets.bancut->Load(package);
    if (!sets.bancut->loaded) return false;
    loadedStages |= 0x10000;
    sets.bantan = std::make_unique<BantanRC>();
    if (sets.bantan->Load(package)) loadedStages |= 0x100000;
    sets.bandak = std::make_unique<BandakRC>();
    sets.bandak->loaded = sets.bandak->Load(package);
    if (!sets.bandak->loaded) return false;
    loadedStages |= 0x200000;
    return true;
}

// The first match wins, so a surface in table 1 is class 2 even when its part of speech is number,
// which alone would give 4. Without bangou only the part of speech counts, leaving 1, 4, 5 or 0.
int NumberRules::JoinClass(const fe_commlangzu::ZuMorph& m) const {
    static const std::uint32_t kPrefixPos = PosIdUtf8("接頭詞-数接続");
    static const std::uint32_t kNumberPos = PosIdUtf8("名詞-数");
    static const std::uint32_t kCounterPos = PosIdUtf8("名詞-接尾-助数詞");
    const BangouRC* b = sets.bangou.get();
    const auto in = [&](int table) { return b != nullptr && b->tables[table].count(m.surface) != 0; };
    if (in(0) || m.posId == kPrefixPos) return 1;
    if (in(1)) return 2;
    if (b != nullptr && b->IsCharClass(4, m.surface)) return 3;
    if (m.posId == kNumberPos) return 4;
    if (in(2) || m.posId == kCounterPos) return 5;
    if (in(3)) return 6;
    return 0;
}

bool NumberRules::PrepareSentence(std::uint32_t options, fe_commlangzu::SentenceWork& work) const {
    if ((options & 0xFF) == 0) return true;
    using fe_commlangzu::ZuChunk;
    using fe_commlangzu::ZuMorph;
    for (ZuChunk* c = work.chunks.head; c != nullptr && !c->IsEnd(); c = c->NextElem()) {
        if ((options & 0x1) != 0 && c->id == -1) c->ParseLink("* 0 -1S ");
        if ((options & 0x10) == 0) continue;
        // Stays on the same chunk until a join is refused, fetching next and the last morph afresh
        // each time because the previous pass removed a chunk.
        for (;;) {
            ZuChunk* next = c->NextElem();
            // Joining stays inside the sentence.
            if (next == nullptr || next->IsEnd() || next->sent != nullptr) break;
            ZuMorph* last = LastMorph(*c);
            if (last == nullptr || next->firstMorph == nullptr || next->firstMorph->IsEnd()) break;
            if (!Joins(JoinClass(*last), JoinClass(*next->firstMorph))) break;
            // If c pointed at the chunk about to go, it inherits that chunk's target: with links 0
            // to 1 and 1 to 2, chunk 0 ends up linked to 2 rather than to a removed chunk.
            if (next->id == c->link) {
                c->link = next->link;
                c->rel = next->rel;
            }
            if (work.RemoveChunk(next) == nullptr) break;
        }
    }
    static const std::uint32_t kNumberPos = PosIdUtf8("名詞-数");
    static const std::uint32_t kSymbolPos = PosIdUtf8("記号-一般");
    static const std::uint32_t kCommaPos = PosIdUtf8("記号-読点");
    // Runs after joining, because JoinClass relies on the number tag that this loop takes away
    // from separators. The surfaces are compared as two-byte Shift-JIS codes.
    for (ZuMorph* m = work.morphs.head; m != nullptr && !m->IsEnd(); m = m->NextElem()) {
        if (m->posId != kNumberPos) continue;
        const std::string& s = m->surface;
        if (s == "\x81\x45" || s == "\x81\x44" || s == "\x81\x43")
            m->posId = kSymbolPos;  // ・ ． ，
        else if (s == "\x81\x41")
            m->posId = kCommaPos;  // 、
        else
            continue;
        SetSingleReading(*m, s, std::string(), "*");
    }
    return true;
}

// A stage runs only if its bits are set, its rule set exists and the stages before it succeeded; a
// missing set is skipped without failing. The end chunk is exclusive.
bool NumberRules::Apply(std::uint32_t options, fe_commlangzu::SentenceWork& work,
                        fe_commlangzu::ZuChunk* first, fe_commlangzu::ZuChunk* end, nlp::TextAttrs& textState,
                        const nlp::TextAttrs& defaults) const {
    bool result = true;
    const bool voicing = (options & 0x200000) != 0 && sets.bandak && sets.bandak->loaded;
    if ((options & 0xF00) != 0 && sets.bangou)
        result = ReadNumbers(*sets.bangou, first, end, work, textState, defaults,
                             voicing ? sets.bandak.get() : nullptr);
    if (result && (options & 0xF000) != 0 && sets.bandiv) result = sets.bandiv->Apply(first, end, work);
    if (result && (options & 0xF0000) != 0 && sets.bancut) result = sets.bancut->Apply(first, end, work);
    if (result && (options & 0x100000) != 0 && sets.bantan) result = sets.bantan->Apply(first, end);
    if (result && (options & 0x200000) != 0 && sets.bandak)
        result = sets.bandak->Apply(first, end, sets.bantan.get());
    // Counters left standing for the rendaku stage join their numbers now.
    if (result && voicing && (options & 0xF00) != 0 && sets.bangou)
        CNumRead(*sets.bangou).FoldStandingCounters(work, first, end);
    if (!result) return false;
    // Tags are applied in text order, so textState leaves with the settings in force after the
    // last chunk. A failed stage returns before this.
    for (fe_commlangzu::ZuChunk* c = first; c != nullptr && c != end && !c->IsEnd(); c = c->NextElem()) {
        fe_commlangzu::ZuMorph* mEnd = c->ChildEnd();
        for (fe_commlangzu::ZuMorph* m = c->firstMorph; m != nullptr && m != mEnd && !m->IsEnd();
             m = m->NextElem())
            for (const nlp::InlineTag* tag : m->tags)
                if (tag != nullptr) nlp::TextAttrs::ApplyTag(textState, *tag, defaults);
    }
    return true;
}

}  // namespace fe_bancha::bancha

namespace nlp::stages {

// Returns null for a null package or a failed required set; the partly loaded rules are then
// destroyed with the local pointer.
std::unique_ptr<fe_bancha::bancha::NumberRules> LoadNumberRules(
    const std::shared_ptr<Kro::IPackage>& package) {
    if (!package) return nullptr;
    auto rules = std::make_unique<fe_bancha::bancha::NumberRules>();
    if (!rules->Load(*package)) return nullptr;
    return rules;
}

}  // namespace nlp::stages
