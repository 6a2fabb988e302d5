// The mark language written inside katakana text: sentence frames,
// sentence-end marks, pause and phrase-boundary marks and accent marks; the
// splitter, the parser of framed input sentences into pieces, and the pause
// record read back from a prosodic word's mark. Texts are CP932.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "nlp/langdata/zu_morph.h"

namespace fe_commlangzu {

struct PhraseMarkToken {
    int kind = 11;
    std::string text;
};

std::vector<PhraseMarkToken> SplitPhraseMarks(const std::string& text);

// True when the piece has no text or every token of it is a plain mora.
bool IsMoraOnly(const PhraseMarkPiece& piece);

class PhraseMarkParser {
public:
    // The pieces point into `text`, which must outlive them.
    void Parse(const std::string& text);
    const std::vector<PhraseMarkPiece>& pieces() const noexcept { return pieces_; }

private:
    std::vector<PhraseMarkPiece> pieces_;
};

struct PauseRecord {
    int markClass = 3;
    int level = 3;
    std::vector<int> marks;
};

// Pause records attached to the last morpheme of their prosodic word.
struct PauseMap {
    std::map<const ZuMorph*, PauseRecord> records;
};

// False, leaving the record unchanged, when the mark does not begin with
// "$", "|" or "/".
bool ReadPauseRecord(const std::string& mark, PauseRecord& record);

// 0 for "$", 1 for "|", 2 for "/", 3 otherwise.
int PhraseMarkClass(const std::string& mark);

// The mark written after a prosodic word; empty for the last of a sentence.
std::string PhraseMark(const ZuPWord& word);

}  // namespace fe_commlangzu
