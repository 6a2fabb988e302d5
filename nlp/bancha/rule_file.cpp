#include "nlp/bancha/rule_file.h"

#include <memory>

#include "nlp/bancha/num_list.h"
#include "nlp/cipher/cipher_reader.h"
#include "nlp/package/package.h"
#include "nlp/platform/file.h"

namespace fe_bancha::bancha {

long FindText(const std::string& text, const std::string& pattern, std::size_t from) noexcept {
    std::size_t i = 0;
    while (i < from && i < text.size()) i += IsCp932Lead(static_cast<unsigned char>(text[i])) ? 2 : 1;
    for (; i <= text.size(); i += IsCp932Lead(static_cast<unsigned char>(text[i])) ? 2 : 1) {
        if (text.size() - i >= pattern.size() && text.compare(i, pattern.size(), pattern) == 0)
            return static_cast<long>(i);
        if (i == text.size()) break;
    }
    return -1;
}

void TrimLineEnd(std::string& line) {
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (!line.empty() && line.back() == '\r') line.pop_back();
}

std::string ShownLine(const std::string& line, bool enciphered, int lineNumber) {
    return enciphered ? "line " + std::to_string(lineNumber) : line;
}

namespace {

struct FileCloser {
    void operator()(Kro::File* f) const noexcept { Kro::CloseFile(f); }
};

bool ReadPlain(Kro::IPackage& package, const std::string& name, const NumberedRuleLineHandler& handler,
               const PlainLineOptions& options) {
    std::unique_ptr<Kro::File, FileCloser> file(package.openFile(name.c_str(), "rt"));
    if (!file || !file->read) return false;
    constexpr std::size_t kLineMax = 4095;
    std::string line;
    bool atEnd = false;
    int number = 0;
    while (!atEnd) {
        line.clear();
        ++number;
        while (line.size() < kLineMax) {
            char c = 0;
            if (file->read(file->user, &c, 1, 1, file->handle) != 1) {
                atEnd = true;
                break;
            }
            line.push_back(c);
            if (c == '\n') break;
        }
        if (line.empty()) break;
        const char first = line[0];
        if (first == ';') continue;
        if ((first == '\0' || first == '\n' || first == '\r') && !options.deliverBlankLines) continue;
        const LineResult r = handler(line, false, number);
        if (r == LineResult::kFail) return false;
        if (r == LineResult::kStop) return true;
    }
    return options.atPlainEnd ? options.atPlainEnd() : true;
}

}  // namespace

bool ReadRuleFile(Kro::IPackage& package, const std::string& baseName, const RuleLineHandler& handler) {
    return ReadRuleFile(package, baseName, handler, PlainLineOptions{});
}

bool ReadRuleFile(Kro::IPackage& package, const std::string& baseName, const RuleLineHandler& handler,
                  const PlainLineOptions& plain) {
    return ReadRuleFile(package, baseName,
                        NumberedRuleLineHandler([&](const std::string& line, bool enciphered, int) {
                            return handler(line, enciphered);
                        }),
                        plain);
}

bool ReadRuleFile(Kro::IPackage& package, const std::string& baseName, const NumberedRuleLineHandler& handler,
                  const PlainLineOptions& plain) {
    const auto mode = std::ios_base::in | std::ios_base::binary;
    std::string name = baseName + "x";
    std::unique_ptr<Kro::basic_ifstream> in(package.openStream(name.c_str(), mode));
    if (!in || !in->good()) {
        name = baseName;
        in.reset(package.openStream(name.c_str(), mode));
        if (!in || !in->good()) return false;
    }
    CipherReader reader;
    // A cut enciphered head or a malformed key: nothing can be read.
    if (!reader.Open(*in)) return false;
    if (!reader.IsEnciphered()) {
        in.reset();
        return ReadPlain(package, name, handler, plain);
    }
    int number = 0;
    while (reader.Remaining() > 0 && in->peek() != std::char_traits<char>::eof()) {
        const std::string line = reader.ReadLine();
        ++number;
        if ((line.empty() && !plain.deliverEmptyEncipheredLines) || (!line.empty() && line[0] == ';'))
            continue;
        const LineResult r = handler(line, true, number);
        if (r == LineResult::kFail) return false;
        if (r == LineResult::kStop) break;
    }
    return true;
}

}  // namespace fe_bancha::bancha
