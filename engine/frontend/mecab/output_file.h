// Whole-file output of the dictionary compiler. A compiled file is written
// beside its final name and renamed over it only when complete, so a failed
// build leaves no half-written file and an analyzer that still maps the old
// file keeps reading the old bytes. The files of one directory build are
// staged in one set and renamed together, so a build that fails anywhere
// leaves the whole output directory as it was.
#pragma once

#include <string>
#include <string_view>

#include "common/file/staged_files.h"

namespace orvane2::open_jtalk::MeCab {

using OutputFiles = sorvel::file::StagedFiles;

// Writes `bytes` as `path`: into `outputs` when given (in place only when
// the set is committed), else at once. False with `reason` naming the path
// and the system's cause.
bool WriteOutput(const std::string& path, std::string_view bytes, OutputFiles* outputs, std::string& reason);

}  // namespace orvane2::open_jtalk::MeCab
