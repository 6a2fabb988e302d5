#pragma once
#include <string>
#include <vector>

namespace orvane2 {

// A digit spelling, its value and its normalised kanji.
struct DigitSpelling {
  const char* surface;
  int value;
  const char* kanji;
};
const std::vector<DigitSpelling>& DigitSpellings();

// Feature strings of the kanji digits 〇..九 (index = value).
const std::vector<std::string>& DigitFeatures();
// Feature strings of 十, 百, 千 (index 0..2 = tens..thousands).
const std::vector<std::string>& InGroupUnitFeatures();
// Feature strings of 万 .. 無量大数 (index 0 = 10^4).
const std::vector<std::string>& GroupUnitFeatures();

// Day-of-month rows: the spelling after a month, and its feature or the
// features it splits into.
struct DateRow {
  const char* surface;
  std::vector<std::string> features;
};
const std::vector<DateRow>& DateRows();

}  // namespace orvane2
