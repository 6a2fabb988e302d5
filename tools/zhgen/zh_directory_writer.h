// Writes a small Mandarin language directory (zh_CN/dict.bin, initial.bin,
// final.bin) from a line-based description, for tests and experiments.
//
//   # comment
//   config KEY VALUE            a setting of the directory (value: rest of line)
//   word SURFACE READING [pos=X] [cost=C]
//                               a dictionary word; READING like ni3hao3
//   syllable NAME PH1,PH2       phonemes of a toneless syllable
//   symbol CHAR...              characters that are always symbols
//   number SRC DST IN OUT [W]   an arc of the number-reading network
//   numberfinal STATE [W]       a final state of that network
//   initial LABEL CHAR...       the initial model tags CHAR with LABEL
//   final LABEL CHAR...         the final model tags CHAR with LABEL
//
// The dictionary network starts at the word-start state (its last state),
// which reads the begin symbol in a loop; one chain of arcs per word leads
// from there to the word-end state (the one before it), which goes back to
// word start on the word boundary symbol and to the final state 0 on the
// end symbol.
#pragma once

#include <string>

namespace zhgen {

struct Directory {
    std::string dict;     // dict.bin bytes
    std::string initial;  // initial.bin bytes
    std::string final;    // final.bin bytes
};

// Throws std::runtime_error naming the line for a bad description.
Directory BuildDirectory(const std::string& description);

// Writes root/zh_CN/{dict.bin,initial.bin,final.bin}, creating folders.
void WriteDirectory(const Directory& directory, const std::string& root);

// The dictionary network text of the description's words (for tests of the
// layout itself).
std::string DictionaryNetworkText(const std::string& description);

}  // namespace zhgen
