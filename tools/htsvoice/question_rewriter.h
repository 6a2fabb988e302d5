// Rewrites the questions of a public HTS English voice, written over the
// voice's own full-context labels, into questions over the labels our
// English front end writes: the same 53 fields, "^" where the voice writes
// "@" inside /H:, and our value conventions (silences, flaps, absent
// neighbours, word classes). See README.md for the table.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace htsvoice {

// The voice's label layout: our talker layout with "@" between h2 and h3.
inline constexpr std::string_view kVoiceLabelFormat =
    "*^*-*+*=*@*_*/A:*_*_*/B:*-*-*@*-*&*-*#*-*$*-*!*-*;*-*|*/C:*+*+*/D:*_*/E:*+*@*+*&*+*#*+*/F:*_*"
    "/G:*_*/H:*=*@*=*|*/I:*=*/J:*+*-*";

// A pattern that tests one field: "*" (unless the field is the first),
// the end of the field's left delimiter, the value, the start of its right
// delimiter and "*" (unless the field is the last).
struct FieldTest {
    int field = -1;  // 0 .. 52 in layout order (p1 = 0, a1 = 7, ..., j3 = 52)
    std::string value;
    std::size_t left = 0;   // characters of the left delimiter the pattern shows
    std::size_t right = 0;  // characters of the right delimiter it shows
};

// The field a pattern of the voice tests. "*=N@*" fits both p5 and h2: a
// number or "x" is h2, a phone name p5. Throws std::runtime_error naming the
// pattern when it tests no field, or several.
FieldTest FindVoiceField(const std::string& pattern);

// The patterns (one or more) that answer our labels as `pattern` answers the
// voice's labels. Throws as FindVoiceField.
std::vector<std::string> RewritePattern(const std::string& pattern);

// One tree-file question line `QS NAME { "p1","p2" }` with every pattern
// rewritten (duplicates dropped); other lines come back unchanged.
std::string RewriteQuestionLine(const std::string& line);

// Every question line of a tree text rewritten.
std::string RewriteTreeText(const std::string& text);

// The name and pattern list of a question line; false for another line.
bool SplitQuestionLine(const std::string& line, std::string& name, std::vector<std::string>& patterns);

}  // namespace htsvoice
