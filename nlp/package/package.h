// Read access to the named members of a dictionary package: a directory on
// disk or one ustar tar archive. Member names are relative paths; "/" and
// "\" both separate.
#pragma once

#include <ios>

#include "nlp/package/basic_filebuf.h"
#include "nlp/platform/file.h"

namespace Kro {

class IPackage {
public:
    virtual ~IPackage() = default;
    // A new record owned by the caller (release with CloseFile), or null.
    virtual File* openFile(const char* name, const char* mode) = 0;
    // A new stream owned by the caller; never null, failure shows in its state.
    virtual basic_ifstream* openStream(const char* name, std::ios_base::openmode mode) = 0;
    virtual bool exists(const char* name) = 0;
    virtual bool isDirectory(const char* name) = 0;
};

}  // namespace Kro
