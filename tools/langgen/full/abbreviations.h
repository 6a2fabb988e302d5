// Common English abbreviations and unit symbols as lexicon word lines: the
// word separator keeps "Dr." or "U.S." whole when the vocabulary holds the
// dotted form, so the dictionary says the full word.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace langgen {

// word lines (spelling, pronunciation, detailed tag); those whose tag the
// tagger does not know are left out.
std::string AbbreviationLines(const std::function<bool(std::string_view)>& known_tag);

}  // namespace langgen
