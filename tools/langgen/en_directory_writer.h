// Writes a small English language directory (en_US/dict.bin, tobi.bin,
// ssep.bin) from a line-based description, for tests and the demo.
//
//   # comment
//   config KEY VALUE...          a setting (value: rest of the line)
//   pos DETAILED POS             a detailed part of speech and its POS
//   class NAME                   a word class ("cont" is always present)
//   word SPELLING PRON DETAILED [class=C] [syllable=2|5] [filter=C]
//                                a dictionary word; PRON like w,ao1|t,er0;
//                                several lines of one spelling are several
//                                candidates (filter= is the candidate's class)
//   mark TEXT DETAILED           a punctuation piece known to the vocabulary
//   oov DETAILED[:WEIGHT]...     candidates of words nobody knows (weight 1
//                                unless given)
//   tag SPELLING DETAILED WEIGHT a tagger candidate of a spelling with its
//                                weight; a spelling with tag lines takes its
//                                candidates from them alone
//   bigram DETAILED DETAILED N   n-gram count of a detailed-POS pair
//   trigram DETAILED DETAILED DETAILED N
//                                n-gram count of a detailed-POS triple; with
//                                any, the tagger's model has three levels
//                                (each count also counts the last pair)
//   phrase POS POS SEEN BREAKS   how often a POS pair was seen / broken
//   number TEXT WORD...          the normalizer reads TEXT as WORD...
//   fst FROM TO IN OUT [WEIGHT]  an arc of the normalizer's transducer (IN one
//                                byte or <eps>, OUT a word or <eps>; state 0
//                                starts); number chains follow its states
//   fst-final STATE [WEIGHT]     a final state of that transducer
//   onset|nucleus|coda COLUMN VALUE LABEL
//                                letter-to-sound rule: row[COLUMN] == VALUE
//                                gives LABEL (phonemes joined by "/", "-"
//                                for none); tried in order
//   onset|nucleus|coda default LABEL
//   node onset|nucleus|coda ask COLUMN VALUE CHILD
//   node onset|nucleus|coda leaf LABEL
//                                a whole tree, one line per node from the
//                                root (instead of rules): row[COLUMN] ==
//                                VALUE leads to node CHILD, else CHILD + 1
//   syllable-end LETTERS         a letter syllable ends after these letters
//   ssep-template TEMPLATE       syllable model template (labels 0, 1);
//   ssep-feature KEY WEIGHT...   with its features, it replaces syllable-end
//   tobi LABEL MARKCLASS [CLASS] the tone of a phrase whose last word is
//                                followed by MARKCLASS (question, period...)
//                                and, when given, whose first word has the
//                                word class CLASS (that line wins); the first
//                                tobi line is the default tone
#pragma once

#include <string>

namespace langgen {

struct Directory {
    std::string dict;  // dict.bin bytes
    std::string tobi;  // tobi.bin bytes
    std::string ssep;  // ssep.bin bytes
};

// Throws std::runtime_error naming the line for a bad description.
Directory BuildDirectory(const std::string& description);

// Writes root/en_US/{dict.bin,tobi.bin,ssep.bin}, creating folders.
void WriteDirectory(const Directory& directory, const std::string& root);

// A small hand-written English description (a few dozen words).
const std::string& SampleDescription();

}  // namespace langgen
