// Directory and file tests of the platform layer. Paths are UTF-8 and may
// use "/" or "\" between components.
#pragma once

#include <string>
#include <string_view>

namespace orvane2::platform {

// True for both "/" and "\": paths written for the original platform use
// the latter.
constexpr bool IsPathSeparator(char c) noexcept { return c == '/' || c == '\\'; }

// The path with every "\" turned into "/".
std::string ToNativePath(std::string_view path);

bool PathExists(const std::string& path);
bool IsDirectory(const std::string& path);
bool IsRegularFile(const std::string& path);

// Makes one directory level (the parent must exist); true when it was made.
// An existing directory gives false, as does an empty path.
bool CreateDirectory(const std::string& path);

}  // namespace orvane2::platform
