// Whether two neighbouring morphemes fall into one accent phrase.
#pragma once

#include "nlp/langdata/zu_morph.h"

namespace fe_commlangzu {

// 1: a word boundary before `cur`; 0: `cur` joins `prev`'s word; -1 and -2:
// a boundary that may be merged again (weak and strong suffix joins). Writes
// the deciding rule's label into `prev.bptn` when the rule has one.
int JoinRule(ZuMorph& prev, const ZuMorph& cur);

}  // namespace fe_commlangzu
