#pragma once
// The default high/low estimator that ships inside the speech library. No
// trained network exists, so this one is a single linear layer over a small
// question set that reproduces the rule passes' decisions from what the
// labels carry: in the first word of an accent phrase a mora is high when
// the word's own rule pattern says so, in a later word when the word before
// it is flat; an accent phrase starts where the rule passes started one. It
// predicts nothing of its own, and misses phrases whose third word follows
// a flat particle after an accented word (猫がは): a mora's label tells the
// first word's accent only to the word right after it. The README says
// what a model that replaces it must be.
//
//   jagen writes DefaultHlQuestions() into dict.bin; the build turns
//   DefaultHlNetwork() into the library's model bytes.
#include <string>

#include "tools/tflitegen/tflite_writer.h"

namespace hlgen {

// Question lines in the question-set text form, one per network input.
std::string DefaultHlQuestions();
// [60, 529] -> [60, 5]: outputs 1/2 high vs low, 3/4 join vs boundary.
tflitegen::FullyConnected DefaultHlNetwork();

}  // namespace hlgen
