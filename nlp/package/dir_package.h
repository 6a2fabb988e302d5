// A dictionary package that is a directory on disk. Member names that would
// leave the directory (".." components, absolute names) are treated as
// missing.
#pragma once

#include <string>

#include "nlp/package/package.h"

namespace Kro {

class DirPackage : public IPackage {
public:
    explicit DirPackage(std::string root) : root_(std::move(root)) {}

    File* openFile(const char* name, const char* mode) override;
    basic_ifstream* openStream(const char* name, std::ios_base::openmode mode) override;
    bool exists(const char* name) override;
    bool isDirectory(const char* name) override;

    static std::string MakePath(const std::string& root, const std::string& name);
    const std::string& root() const noexcept { return root_; }

private:
    std::string root_;
};

}  // namespace Kro
