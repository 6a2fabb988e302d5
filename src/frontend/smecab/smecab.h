// The SMecab morphological analyzer: one window of a sentence becomes a row
// of character positions, a lattice of dictionary and unknown-word candidates
// over them, the cheapest path through it and, from that path, morphemes.
// All working storage is allocated when the analyzer is built and reused for
// every sentence.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nlp/langdata/zu_morph.h"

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
    std::vector<std::string> dicNames;
    std::uint32_t charInfo = 0;
    std::int32_t kind = 0;
    std::string sourceText;
};

// Fixed-capacity storage of one analyzer.
class SMecabNodePool {
public:
    int Allocate(std::size_t count);
    void Release();
    // A node cleared to its defaults, or null when the pool is full.
    SMecabNode* Push(std::uint16_t start, std::uint8_t user, std::uint8_t setNumber, std::uint16_t surfaceLength,
                     std::uint16_t sourceLength);
    void ResetNodes() noexcept { used_ = 0; }
    std::size_t used() const noexcept { return used_; }
    std::size_t capacity() const noexcept { return usable_; }

    std::size_t unknownLimit = 24;
    std::string text;  // capacity kTextCapacity, filled by the lattice
    std::vector<SMecabPosition> positions;

private:
    std::vector<SMecabNode> nodes_;
    std::size_t usable_ = 0;
    std::size_t used_ = 0;
};

struct SMecabAnalysisResult {
    std::int32_t status = 0;  // 0 complete, 1 stopped early, 2 failed
    std::int64_t endOffset = 0;
    std::vector<std::int32_t> values;
};

// One user word dictionary in use: its name and its opened set.
struct SMecabUserDic {
    std::string name;
    const SMecabDicFile* set = nullptr;
};

// The sentence to analyse: UTF-8 text and the user dictionary names in
// force for it.
struct SMecabSentence {
    const char* text = nullptr;
    std::size_t length = 0;
    std::vector<std::string> dicNames;
    int readMode = 0;
    bool endOfParagraph = false;
    bool breakMark = false;
};

// What the analysis tells the sentence element.
struct SMecabSentenceFlags {
    int paragraph = 0;
    int boundary = 0;
};

class SMecab {
public:
    static constexpr std::size_t kNodeCount = 7500;
    static constexpr std::size_t kPositionCapacity = 2501;
    static constexpr std::size_t kTextCapacity = 7501;

    explicit SMecab(const SMecabDics& dics);
    virtual ~SMecab();
    SMecab(const SMecab&) = delete;
    SMecab& operator=(const SMecab&) = delete;

    void SetUserDics(std::vector<SMecabUserDic> dics) { userDics_ = std::move(dics); }

    // Analyses the sentence into morphemes appended to `morphs`.
    void AnalyzeSentence(SMecabAnalysisResult& result, const SMecabSentence& sentence,
                         std::vector<fe_commlangzu::ZuMorph>& morphs, SMecabSentenceFlags* flags = nullptr);

    // Exposed for tests: the lattice of the last search.
    const std::vector<SMecabPosition>& positions() const noexcept { return pool_.positions; }
    std::size_t positionCount() const noexcept { return positionCount_; }
    const SMecabNodePool& pool() const noexcept { return pool_; }

private:
    void ResetWindow();
    std::size_t Fill(const SMecabSentence& sentence, std::size_t start);
    bool StartAt(std::size_t p);
    std::size_t FindBestPath(std::size_t a);
    SMecabNode* Lookup(std::size_t pos);
    void LookupSet(const SMecabDicFile& set, bool user, std::uint8_t number, std::size_t pos, SMecabNode*& head,
                   std::vector<std::pair<std::string, std::uint16_t>>& seen, bool& full);
    void ProposeUnknown(std::size_t pos, std::size_t chars, SMecabNode*& head, bool& full);
    bool Connect(SMecabNode* preceding, SMecabNode* following);
    std::size_t EndOf(std::size_t start, std::size_t bytes) const;
    std::size_t ConvertPath(std::size_t start, std::size_t end, std::vector<fe_commlangzu::ZuMorph>& morphs);
    void ConvertNode(const SMecabNode& node, fe_commlangzu::ZuMorph& morph) const;
    std::uint32_t DefaultClass(std::size_t pos) const noexcept;

    SMecabNodePool pool_;
    const SMecabDics& dics_;
    std::vector<SMecabUserDic> userDics_;
    std::size_t limit_ = 2500;
    std::size_t positionCount_ = 0;
    SMecabNode* bos_ = nullptr;
};

}  // namespace FE_SMecab
