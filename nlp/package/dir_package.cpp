#include "nlp/package/dir_package.h"

#include "nlp/package/package_path.h"

namespace Kro {

std::string DirPackage::MakePath(const std::string& root, const std::string& name) {
    return Kro::MakePath(root, name);
}

File* DirPackage::openFile(const char* name, const char* mode) {
    if (name == nullptr || mode == nullptr || !IsContainedName(name)) return nullptr;
    const std::string path = MakePath(root_, name);
    // A directory opens as a FILE on Linux, with a size no read delivers; a
    // named pipe or a device would block or never end.
    if (IsDirectoryPath(path.c_str()) || IsSpecialFilePath(path.c_str())) return nullptr;
    return OpenFile(path.c_str(), mode);
}

basic_ifstream* DirPackage::openStream(const char* name, std::ios_base::openmode mode) {
    auto* stream = new basic_ifstream();
    if (name == nullptr || !IsContainedName(name)) {
        stream->setstate(std::ios_base::failbit);
        return stream;
    }
    const std::string path = MakePath(root_, name);
    // A directory opens as a FILE on Linux, and a named pipe or a device
    // would block or never end: none is a member.
    if (IsDirectoryPath(path.c_str()) || IsSpecialFilePath(path.c_str()))
        stream->setstate(std::ios_base::failbit);
    else
        stream->open(path.c_str(), mode | std::ios_base::in);
    return stream;
}

bool DirPackage::exists(const char* name) {
    if (name == nullptr || !IsContainedName(name)) return false;
    const std::string path = MakePath(root_, name);
    if (IsDirectoryPath(path.c_str()) || IsSpecialFilePath(path.c_str())) return false;
    basic_ifstream stream(path.c_str(), std::ios_base::in);
    return stream.good();
}

bool DirPackage::isDirectory(const char* name) {
    if (name == nullptr || !IsContainedName(name)) return false;
    return IsDirectoryPath(MakePath(root_, name).c_str());
}

}  // namespace Kro
