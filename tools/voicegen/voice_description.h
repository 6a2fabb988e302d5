#pragma once
// Compact text description of a voice package, read by the voicegen command.
//
//   voice                          starts the next voice of the package
//   global KEY VALUE               a [GLOBAL] line KEY:VALUE
//   stream LINE                    a [STREAM] line as given
//   text KEY TEXT                  a data part of TEXT ("\n" and "\\" escapes)
//   pdf KEY C1,C2,... F1 F2 ...    a PDF part: tree counts, then the floats
//   file KEY PATH                  a data part holding the bytes of PATH
//   # ...                          comment; empty lines are skipped
//
// Every data part is listed under its key in [POSITION].

#include <string>
#include <vector>

#include "tools/voicegen/voice_package_writer.h"

namespace voicegen {

// Parses the description; throws std::runtime_error naming the line on a
// malformed one. File parts are read relative to base_directory.
std::vector<VoiceWriter> ParseDescription(const std::string& text, const std::string& base_directory);

}  // namespace voicegen
