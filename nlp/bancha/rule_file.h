// Reading of the number rule files from a dictionary package: the enciphered
// form under the name with a trailing "x" first, else the plain name.
#pragma once

#include <functional>
#include <string>

namespace Kro {
class IPackage;
}

namespace fe_bancha::bancha {

enum class LineResult { kContinue, kStop, kFail };

// One rule line; `enciphered` tells which reading delivered it (plain lines
// keep their line feed, enciphered lines have none).
using RuleLineHandler = std::function<LineResult(const std::string& line, bool enciphered)>;
// The same with the line's number in its file (1 for the first line), for
// diagnostics that must name a line without showing its deciphered text.
using NumberedRuleLineHandler =
    std::function<LineResult(const std::string& line, bool enciphered, int lineNumber)>;

// Reads the rule file `baseName`, skipping blank and ";" comment lines.
// True when the file opened and no line failed (a kStop ends with success).
bool ReadRuleFile(Kro::IPackage& package, const std::string& baseName, const RuleLineHandler& handler);

// For loaders whose plain form has blank-line structure: blank plain lines
// (first byte NUL, CR or LF) reach the handler, and `atPlainEnd` (when set)
// decides the result when a plain file ends without a kStop.
struct PlainLineOptions {
    bool deliverBlankLines = false;
    // Empty enciphered lines reach the handler too.
    bool deliverEmptyEncipheredLines = false;
    std::function<bool()> atPlainEnd;
};
bool ReadRuleFile(Kro::IPackage& package, const std::string& baseName, const RuleLineHandler& handler,
                  const PlainLineOptions& plain);
bool ReadRuleFile(Kro::IPackage& package, const std::string& baseName, const NumberedRuleLineHandler& handler,
                  const PlainLineOptions& plain = {});

// Plain readings keep the line end; drops a trailing LF, then a trailing CR.
void TrimLineEnd(std::string& line);

// What a diagnostic shows of a rule line: the line itself from a plain file;
// "line N" from an enciphered one, whose deciphered text never reaches a
// message.
std::string ShownLine(const std::string& line, bool enciphered, int lineNumber);

}  // namespace fe_bancha::bancha
