#include "engine/foundation/platform/file_system.h"

#include <sys/stat.h>
#include <sys/types.h>

namespace orvane2::platform {
namespace {

bool Stat(const std::string& path, struct stat& info) {
    return !path.empty() && ::stat(ToNativePath(path).c_str(), &info) == 0;
}

}  // namespace

std::string ToNativePath(std::string_view path) {
    std::string native(path);
    for (char& c : native)
        if (c == '\\') c = '/';
    return native;
}

bool PathExists(const std::string& path) {
    struct stat info;
    return Stat(path, info);
}

bool IsDirectory(const std::string& path) {
    struct stat info;
    return Stat(path, info) && S_ISDIR(info.st_mode);
}

bool IsRegularFile(const std::string& path) {
    struct stat info;
    return Stat(path, info) && S_ISREG(info.st_mode);
}

bool CreateDirectory(const std::string& path) {
    return !path.empty() && ::mkdir(ToNativePath(path).c_str(), 0777) == 0;
}

}  // namespace orvane2::platform
