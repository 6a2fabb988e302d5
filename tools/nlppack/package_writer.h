// Writes a compiled language package as a directory or a ustar archive,
// the two forms libsorvel_nlp loads.
#pragma once

#include <string>

#include "tools/nlppack/package_source.h"

namespace nlppack {

// Every file is written under a temporary name and put in place only when
// the whole package is written, so a failure leaves an earlier package as
// it was. False with `error` naming the path and the system's cause.
bool WriteDirectoryPackage(const Members& members, const std::string& dir, std::string& error);
bool WriteTarPackage(const Members& members, const std::string& file, std::string& error);

}  // namespace nlppack
