// The English normalizer's transducer: how digits read aloud, written as
// fst description lines. It reads cardinals to the hundreds of millions
// (with or without thousands commas), ordinals (5th, 21st), years and
// decades (1984, 2010, 1960s), clock times (9:05, 10:30pm), decimals,
// percentages, amounts of
// dollars ($12.50) and a few attached units (5kg), each followed by any
// closing punctuation, which it passes on as words of their own.
#pragma once

#include <string>

namespace langgen {

std::string NumberReadingLines();

}  // namespace langgen
