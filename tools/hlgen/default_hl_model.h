#pragma once
// The default high/low estimator that ships inside the speech library. No
// trained network exists, so this one rebuilds the rule passes' decisions
// from what the labels carry, with three convolutions along the morae over
// a small question set: in the first word of an accent phrase a mora is high
// when the word's own rule pattern says so; in a later word while the phrase
// has not yet fallen, which the network finds by looking back up to
// kDefaultHlLookBack morae for a fall in the phrase's first word, or, when
// that word rises to its end (a numeral put the nucleus past it: 二千
// ニセ!ン), at the own nucleus of a second word of up to two morae; an
// accent phrase starts where the rule passes started one. It predicts
// nothing of its own. It misses what its labels do not tell: a nucleus
// further on than the second word, and a fall further back than it looks.
// The README says what a model that replaces it must be.
//
//   jagen writes DefaultHlQuestions() into dict.bin; the build turns
//   DefaultHlNetwork() into the library's model bytes.
#include <string>

#include "tools/tflitegen/tflite_writer.h"

namespace hlgen {

// Question lines in the question-set text form, one per network input.
std::string DefaultHlQuestions();
// How many morae back a mora looks for the fall of its phrase: the left
// context that every window of the estimator has.
inline constexpr int kDefaultHlLookBack = 12;

// [1, 60, 1, 529] -> [1, 60, 1, 5]: outputs 1/2 high vs low, 3/4 join vs
// boundary.
tflitegen::ConvolutionChain DefaultHlNetwork();

}  // namespace hlgen
