// Path rules shared by the packages: joining, separator-blind comparison,
// ancestry, and the check that keeps member names inside their package.
#pragma once

#include <string>

namespace Kro {

// root + "/" + name with at most one separator dropped from the end of root
// and from the start of name.
std::string MakePath(const std::string& root, const std::string& name);

// 0 when a and b name the same path ("/" equals "\", one trailing separator
// ignored on each side); callers use only equality.
int ComparePath(const char* a, const char* b) noexcept;

// True when dir equals path or one of path's ancestors.
bool IsPathOrAncestor(const std::string& path, const std::string& dir);

// True when a member name stays inside its package: not absolute (after the
// one leading separator the join drops), no drive prefix, no ".." component.
bool IsContainedName(const std::string& name);

}  // namespace Kro
