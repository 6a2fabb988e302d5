// The fixed tables of the tagger's data: the coarse part of speech of each
// detailed (Brown) tag, which coarse parts are the voice's function-word
// classes, how they meet cmudict's POS letters, and the end tones.
#pragma once

#include <string>
#include <string_view>

namespace langgen {

// The function-word classes the voice's questions name, in the order the
// class lines list them.
inline constexpr const char* kFunctionClasses[] = {"det", "in", "aux", "cc", "md", "pps", "to", "wp"};

// A function class name for function tags, else n, v, v_p, j, r, num, pron,
// uh, punc, quote or other. Compound tags take their first part's, negated
// (*) and possessive ($) forms their plain form's.
std::string CoarsePos(std::string_view tag);
bool IsFunctionClass(std::string_view pos);
// The detailed tag of an open-class Penn Treebank tag (nnp -> np, vbp ->
// vb, ...); empty for the others, whose words the corpus already knows.
std::string TagOfPennTag(std::string_view penn);
// Tags a word never seen may take.
bool IsOpenClassTag(std::string_view tag);
// Whether a coarse part of speech fits a cmudict-0.4 POS letter.
bool PosAgreesWithLexicon(std::string_view pos, std::string_view lexicon_pos);

// The tone of a phrase by the mark after its last word: falling at a full
// stop, rising for a question but falling for one that opens with a wh-word,
// a continuation rise at a comma or a break the text does not mark. The
// first line is the default.
inline constexpr const char kToneLines[] =
    "tobi L-L% period\n"
    "tobi H-H% question\n"
    "tobi L-L% question wp\n"
    "tobi L-L% exclamation\n"
    "tobi L-H% comma\n"
    "tobi L-L% semi-colon\n"
    "tobi L-H% none\n";

}  // namespace langgen
