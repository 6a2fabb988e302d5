// Compiles the source tree of a language package for libsorvel_nlp into the
// package's members. Every file of the tree becomes one member under the
// same relative path, except:
//
//   NAME.csv     a SMecab word list -> the system set NAME.dic, NAME.tok,
//                NAME.fea. One word a line: the key, then the thirteen
//                fields of the record (left id, right id, cost, part of
//                speech 1-4, conjugation type and form, base form, reading,
//                pronunciation, accent), comma-separated, UTF-8.
//   matrix.def   connection costs -> matrix.bin. First line "PRECEDING
//                FOLLOWING" (the counts of right ids of the word before and
//                of left ids of the word after), then "PRECEDING_ID
//                FOLLOWING_ID COST" lines; unlisted pairs cost 0.
//   char.def     character classes -> char.bin. "NAME INVOKE GROUP LENGTH"
//                lines define the classes in order (the first is the class
//                of every character not listed); "0xFROM[..0xTO] NAME
//                [NAME...]" lines give characters their class (the first
//                name) and further compatible classes.
//   NAME.utf8    a text file written in UTF-8 -> NAME in CP932 (the
//                encoding of every rule file the library reads); characters
//                without a CP932 form are refused.
//
// In all text sources empty lines and lines starting with "#" are skipped
// (the .utf8 files excepted: they are converted as they stand).
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace nlppack {

// Member name (relative, "/"-separated) and bytes.
using Members = std::vector<std::pair<std::string, std::string>>;

struct BuildResult {
    Members members;
    // "FILE:LINE: message" for every fault; the package is only written
    // when there is none.
    std::vector<std::string> errors;
};

// Takes one line of progress of a long build (without its line end).
using ProgressSink = std::function<void(const std::string&)>;

// `progress`, when given, hears how a word list of many rows gets on.
BuildResult BuildPackage(const std::string& source_dir, const ProgressSink& progress = {});

// The compilers of the three source kinds, on one file's text; `file` names
// it in the error texts.
std::string CompileMatrix(const std::string& file, const std::string& text, std::vector<std::string>& errors);
std::string CompileCharClasses(const std::string& file, const std::string& text,
                               std::vector<std::string>& errors);
// Writes the set's three files under `base` (a scratch path) and returns
// them as members named `member` + ".dic", ".tok", ".fea".
Members CompileWordList(const std::string& file, const std::string& text, const std::string& member,
                        const std::string& scratch_base, std::vector<std::string>& errors,
                        const ProgressSink& progress = {});

}  // namespace nlppack
