// The boundary rules of a language package: named morpheme patterns that,
// where they match in a sentence, set a morpheme's boundary type (or its
// sentence-end tag type) and its boundary pattern text. Read from the
// package's boundary-rule document; the pause predictor runs the passes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kro {
class IPackage;
}
namespace fe_commlangzu {
class SentenceWork;
class ZuMorph;
}  // namespace fe_commlangzu
namespace fe_bound::XML {
class Document;
class Element;
}  // namespace fe_bound::XML

namespace fe_bound {

// The test for one morpheme position of a pattern.
struct MorphCondition {
    enum IntKind { kAccent = 0, kAlpha = 1, kType = 3, kForm = 4 };
    enum TextKind { kBase = 0, kKanji = 1, kRead = 2, kPron = 3 };

    std::string alias;  // the condition's text when it names no known POS
    std::uint32_t pos = 0;
    std::uint32_t posMask = 0xFFFFFFFFu;  // one byte per POS level, from the top
    std::vector<std::pair<int, std::int64_t>> intConds;
    std::vector<std::pair<int, std::string>> textConds;
    bool equal = true;
    int repeat = -1;  // -1 once, 0 any number ("*"), 1 at least once ("+")
};

using ConditionSequence = std::vector<MorphCondition>;

// `pos` of a condition that names a POS alias; no POS has this id.
inline constexpr std::uint32_t kAliasPos = 0x0E000000u;

struct PosAlias {
    std::string name;
    ConditionSequence conditions;
};

struct BoundPattern {
    std::string name;  // recorded on the morpheme that receives the boundary
    ConditionSequence prev;
    ConditionSequence bound;
    ConditionSequence next;
};

struct Boundary {
    std::string name;  // a boundary-type name
    std::vector<BoundPattern> patterns;
};

// What a rule match gives: the boundary type, the offset of the receiving
// morpheme from the one matched at, and the pattern's name.
struct BoundMatch {
    std::uint32_t type = 0;
    std::size_t offset = 0;
    std::string name;
};

class CFileBound {
public:
    CFileBound();
    ~CFileBound();
    CFileBound(const CFileBound&) = delete;
    CFileBound& operator=(const CFileBound&) = delete;

    // Reads "boundrcx", else "ipadic.bou"; false when neither opens or the
    // document is not a boundary set with a body.
    bool readFile(Kro::IPackage& package);
    // The same over a document already parsed; takes it.
    bool readDocument(std::unique_ptr<XML::Document> document);

    // Sets boundaries only where a morpheme has none yet.
    void Apply(fe_commlangzu::SentenceWork& sentence) const;
    // After the dependency pass: rules also replace its mere pause candidates.
    void ApplyMix(fe_commlangzu::SentenceWork& sentence) const;

    // The first pattern that matches at `at` in `morphs` (one sentence);
    // type 0 when none does.
    BoundMatch Match(const std::vector<fe_commlangzu::ZuMorph*>& morphs, std::size_t at) const;

    const std::vector<PosAlias>& aliases() const noexcept { return aliases_; }
    const std::vector<Boundary>& boundaries() const noexcept { return boundaries_; }

private:
    void readPosAlias(const XML::Element& alias);
    void readBoundary(const XML::Element& list);
    bool readBound(const XML::Element& pattern, BoundPattern& out) const;
    bool readSequence(const XML::Element* holder, ConditionSequence& out) const;
    bool readCondition(const XML::Element& pos, MorphCondition& out) const;
    void ApplyPass(fe_commlangzu::SentenceWork& sentence, bool mix) const;

    std::unique_ptr<XML::Document> document_;
    const XML::Element* alias_ = nullptr;
    const XML::Element* list_ = nullptr;
    std::vector<PosAlias> aliases_;
    std::vector<Boundary> boundaries_;
};

// The morphemes of each sentence of a work record, in order; the whole
// morpheme list as one sentence when the record holds no sentence.
std::vector<std::vector<fe_commlangzu::ZuMorph*>> SentenceMorphemes(fe_commlangzu::SentenceWork& sentence);

}  // namespace fe_bound
