// The whole bytes of a package member, for the small text files of pause
// prediction that are read as they are stored, and their lines.
#pragma once

#include <string>
#include <vector>

namespace Kro {
class IPackage;
}

namespace fe_bound {

// False when the member cannot be opened.
bool ReadMemberText(Kro::IPackage& package, const char* name, std::string* out);

// Lines without their LF and CR characters; no empty last line for a final LF.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace fe_bound
