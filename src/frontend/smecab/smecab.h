// The SMecab morphological analyzer: one window of a sentence becomes a row
// of character positions, a lattice of dictionary and unknown-word candidates
// over them, the cheapest path through it and, from that path, morphemes.
// All working storage is allocated when the analyzer is built and reused for
// every sentence.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "nlp/langdata/zu_morph.h"
#include "nlp/text/text_attrs.h"
#include "nlp/text/text_segment.h"

namespace FE_SMecab {

class SMecabDics;
class SMecabDicFile;

struct SMecabNode {
    SMecabNode* prev = nullptr;
    SMecabNode* next = nullptr;
    SMecabNode* beginNext = nullptr;
    SMecabNode* endNext = nullptr;
    std::uint8_t user = 0;
    std::uint8_t setNumber = 0;
    std::uint32_t feature = 0;
    std::uint16_t endPos = 0;
    std::uint16_t startPos = 0;
    std::uint16_t surfaceLength = 0;
    std::uint16_t sourceLength = 0;
    std::uint16_t posId = 0xFFFF;
    std::int16_t wordCost = 0;
    std::int16_t extraCost = 0;
    std::int32_t constraint = -1;
    std::uint8_t constraintFlag = 1;
    // The ruby span the best path is inside at this node's end and the bytes
    // of its reading read so far; -1 outside a span.
    std::int32_t constraintSpan = -1;
    std::int32_t constraintRead = 0;
    std::uint64_t classBits = 0;
    std::int64_t pathCost = 0;
    std::uint8_t cform = 0;
};

struct SMecabPosition {
    std::int64_t sourceOffset = -1;
    std::int64_t segment = -1;
    std::size_t text = 0;  // index into the text buffer
    std::size_t length = 0;
    SMecabNode* begin = nullptr;
    SMecabNode* end = nullptr;
    std::uint32_t names = 0;  // the dictionary names in force: index into the lattice's lists
    std::uint32_t charInfo = 0;
    std::int32_t kind = 0;
    std::int32_t reference = -1;  // index into the reading-reference table
    std::int32_t tag = -1;        // index into the tag table (kind 5)
    std::string sourceText;
};

// Position kinds.
enum SMecabPositionKind : std::int32_t {
    kPosChar = 0,
    kPosNoEnd = 1,
    kPosWindowStart = 2,
    kPosClose = 3,
    kPosTag = 5,
    kPosReplacement = 6,
};

// A replacement text that stands for a stretch of the sentence.
struct SMecabReference {
    const char* text = nullptr;
    std::size_t length = 0;
    bool kana = false;  // phonetic input converted to kana text, else a keyword's reading
};

// An inline tag kept in the sentence, with where it stood.
struct SMecabTagRecord {
    const nlp::InlineTag* tag = nullptr;
    std::int64_t sourceOffset = 0;
    std::int64_t sourceLength = 0;
};

// A ruby over positions first..last: its reading as the dictionary writes
// readings (full-width katakana, CP932) and its index in the unit.
struct SMecabRubySpan {
    std::string reading;
    std::size_t first = 0;
    std::size_t last = 0;
    std::int32_t index = 0;
};

// Fixed-capacity storage of one analyzer.
class SMecabNodePool {
public:
    int Allocate(std::size_t count);
    void Release();
    // A node cleared to its defaults, or null when the pool is full.
    SMecabNode* Push(std::uint16_t start, std::uint8_t user, std::uint8_t setNumber,
                     std::uint16_t surfaceLength, std::uint16_t sourceLength);
    void ResetNodes() noexcept { used_ = 0; }
    std::size_t used() const noexcept { return used_; }
    std::size_t capacity() const noexcept { return usable_; }

    std::size_t unknownLimit = 24;
    std::string text;  // capacity kTextCapacity, filled by the lattice
    std::vector<SMecabPosition> positions;
    std::vector<SMecabReference> references;  // capacity kReferenceCapacity
    std::vector<SMecabTagRecord> tags;        // capacity kTagCapacity

private:
    std::vector<SMecabNode> nodes_;
    std::size_t usable_ = 0;
    std::size_t used_ = 0;
};

struct SMecabAnalysisResult {
    std::int32_t status = 0;  // 0 complete, 1 stopped early, 2 failed
    std::int64_t endOffset = 0;
    std::vector<std::int32_t> values;
    // The CP932 kana texts that the kana morphemes' pieces point into; the
    // caller keeps them as long as those morphemes.
    std::vector<std::shared_ptr<const std::string>> kanaTexts;
};

// One user word dictionary in use: its name and its opened set.
struct SMecabUserDic {
    std::string name;
    const SMecabDicFile* set = nullptr;
};

// The sentence to analyse: UTF-8 text with its segments and the text
// settings at its start. Without segments the whole text is one stretch of
// own text read with `dicNames` and `readMode`.
struct SMecabSentence {
    const char* text = nullptr;
    std::size_t length = 0;
    std::vector<std::string> dicNames;
    int readMode = 0;
    const std::vector<nlp::TextSegment>* segments = nullptr;
    const nlp::TextAttrs* startAttrs = nullptr;    // with segments
    const nlp::TextAttrs* defaultAttrs = nullptr;  // what tags return to
    bool endOfParagraph = false;
    bool breakMark = false;
};

// Receives the texts of the analyzer's logs.
class ISmecabLogger {
public:
    virtual ~ISmecabLogger() = default;
    virtual void Write(const std::string& text) = 0;
};

// What the analysis tells the sentence element.
struct SMecabSentenceFlags {
    int paragraph = 0;
    int boundary = 0;
};

// What the analyzer reads its words from: the language dictionary's
// resources and the user word dictionaries in use.
struct SMecabBinding {
    const SMecabDics* dics = nullptr;
    std::vector<SMecabUserDic> users;
};

// The positions of one window over the node store's arrays.
class SMecabLattice {
public:
    explicit SMecabLattice(SMecabNodePool& pool) : pool_(pool) {}

    int Reset();
    // Per-window reset: no nodes, empty buffer, only the window-start
    // position.
    void ResetWindow();
    // Fills the positions from `start` on; the source offset reached.
    std::size_t Fill(const SMecabDics& dics, const SMecabSentence& sentence, std::size_t start);
    // The positions of the window, one text a line; and the positions that
    // hold a reading reference with its text.
    void LogPositions(std::string& out) const;
    void LogReferences(std::string& out) const;
    // Places BOS for a search after position p; false without a start.
    bool StartAt(std::size_t p);
    // The first position whose text starts at or after `bytes` past start.
    std::size_t EndOf(std::size_t start, std::size_t bytes) const;

    std::size_t count() const noexcept { return count_; }
    SMecabPosition& at(std::size_t i) { return pool_.positions[i]; }
    const SMecabPosition& at(std::size_t i) const { return pool_.positions[i]; }
    const std::string& text() const noexcept { return pool_.text; }
    SMecabNodePool& pool() noexcept { return pool_; }
    SMecabNode* bos() const noexcept { return bos_; }
    const std::vector<SMecabRubySpan>& rubySpans() const noexcept { return rubySpans_; }
    const std::vector<std::string>& Names(std::size_t pos) const {
        return nameSets_[pool_.positions[pos].names];
    }

private:
    struct FillState;
    // Appends the character at `offset` of `text`; false when refused.
    bool AddChar(const SMecabDics& dics, FillState& st, const char* text, std::size_t length,
                 std::int64_t source, std::int64_t segment, std::size_t& consumed);
    SMecabPosition* AddPosition(FillState& st, std::int32_t kind, std::int64_t source, std::int64_t segment);

    SMecabNodePool& pool_;
    std::size_t count_ = 0;
    SMecabNode* bos_ = nullptr;
    std::vector<SMecabRubySpan> rubySpans_;
    std::vector<std::vector<std::string>> nameSets_;  // the name lists of this window
};

// One ruby check result for a connection into a node.
struct SMecabConstraint {
    std::int32_t number = -1;
    std::uint8_t match = 1;
    std::int32_t span = -1;
    std::int32_t read = 0;
    std::uint64_t classBits = 0;
};

// The ruby check of one position: for a following node, the results by
// preceding node (a null key stands for every predecessor).
using SMecabConstraintMap = std::map<const SMecabNode*, std::map<const SMecabNode*, SMecabConstraint>>;

// The cheapest path through one search of the lattice.
class SMecabPathFinder {
public:
    void Bind(SMecabNodePool* pool, const SMecabBinding* binding) noexcept {
        pool_ = pool;
        binding_ = binding;
    }
    // The position at which EOS was placed.
    std::size_t FindBestPath(SMecabLattice& lattice, std::size_t a);
    bool Connect(SMecabNode* preceding, SMecabNode* following,
                 const SMecabConstraintMap* constraints = nullptr) const;
    // The ruby check of the nodes `following`, all starting at one position.
    void CollectConstraints(const SMecabLattice& lattice, SMecabNode* following,
                            SMecabConstraintMap& out) const;

private:
    SMecabNodePool* pool_ = nullptr;
    const SMecabBinding* binding_ = nullptr;
};

class SMecab {
public:
    static constexpr std::size_t kNodeCount = 7500;
    static constexpr std::size_t kPositionCapacity = 2501;
    static constexpr std::size_t kTextCapacity = 7501;
    static constexpr std::size_t kReferenceCapacity = 500;
    static constexpr std::size_t kTagCapacity = 500;

    // `nodeCount` other than kNodeCount only for tests of a store that fills.
    explicit SMecab(const SMecabDics& dics, std::size_t nodeCount = kNodeCount);
    virtual ~SMecab();
    SMecab(const SMecab&) = delete;
    SMecab& operator=(const SMecab&) = delete;

    void SetUserDics(std::vector<SMecabUserDic> dics) { binding_.users = std::move(dics); }
    const SMecabDics& dics() const noexcept { return *binding_.dics; }

    // Analyses the sentence into morphemes appended to `morphs`. Inline tags
    // kept in the sentence stand on the morpheme after them (tags after the
    // last morpheme on the last); replacement texts and substitutes carry
    // their segment's index in `srcSegment`. The loggers are optional: the
    // lattice of every search, the positions and the reading references of
    // every window.
    void AnalyzeSentence(SMecabAnalysisResult& result, const SMecabSentence& sentence,
                         std::vector<fe_commlangzu::ZuMorph>& morphs, SMecabSentenceFlags* flags = nullptr,
                         ISmecabLogger* nodeLog = nullptr, ISmecabLogger* positionLog = nullptr,
                         ISmecabLogger* textLog = nullptr);

    // The candidates starting at `pos`, linked by beginNext; null when none
    // or when the store is full before the first.
    static SMecabNode* Lookup(const SMecabBinding& binding, SMecabLattice& lattice, std::size_t pos,
                              std::size_t last, SMecabNodePool& pool);

    const SMecabLattice& lattice() const noexcept { return lattice_; }

    // The nodes of the last search, one line per node in order of their
    // start: surface, reading, pronunciation and source text (CP932), word
    // cost and path cost, separated by tabs. For the node log only.
    void DumpLattice(std::string& out) const;

    // The reading alternatives of a dictionary node ("/" separated, CP932)
    // and its pronunciations; false for a node without a record.
    static bool NodeReadings(const SMecabBinding& binding, const SMecabNode& node, std::string& read,
                             std::string& pron);

private:
    std::size_t ConvertPath(std::size_t start, std::size_t end, std::vector<fe_commlangzu::ZuMorph>& morphs,
                            std::vector<std::int32_t>& values);
    void ConvertNode(const SMecabNode& node, fe_commlangzu::ZuMorph& morph) const;
    // Morphemes for the tag and replacement positions in [from, to).
    void ConvertBetween(std::size_t from, std::size_t to, std::vector<fe_commlangzu::ZuMorph>& morphs);
    // Phonetic input converted to kana text: one morpheme per piece of it,
    // kana pieces of boundary type 24, marks of type 25.
    void AppendKanaMorphs(const std::string& utf8, std::int64_t segment,
                          std::vector<fe_commlangzu::ZuMorph>& morphs);
    void TakePendingTags(fe_commlangzu::ZuMorph& morph);

    SMecabNodePool pool_;
    SMecabLattice lattice_{pool_};
    SMecabPathFinder finder_;
    SMecabBinding binding_;
    std::size_t limit_ = 2500;
    std::vector<const nlp::InlineTag*> pendingTags_;  // tags waiting for the next morpheme
    std::vector<std::shared_ptr<const std::string>>* kanaTexts_ = nullptr;  // the running analysis's store
};

}  // namespace FE_SMecab
