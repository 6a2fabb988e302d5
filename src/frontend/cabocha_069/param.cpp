#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "src/frontend/cabocha_069/analyzer.h"

namespace CaboCha {
namespace {

constexpr const char* kPackageName = "cabocha";
constexpr const char* kVersion = "0.69";
constexpr const char* kBanner = "CaboCha (Yet Another Japanese Dependency Structure Analyzer)";
constexpr const char* kSecondBanner = "Chunking and dependency parsing over a language dictionary package";

}  // namespace

int Param::getInt(const std::string& key) const {
    auto it = conf_.find(key);
    if (it == conf_.end()) return 0;
    const std::string& text = it->second;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::size_t j = i;
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) ++j;
    const std::size_t digits = j;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
    if (j == digits) return 0;
    for (std::size_t k = j; k < text.size(); ++k)
        if (text[k] != ' ' && text[k] != '\t' && text[k] != '\r' && text[k] != '\n') return 0;
    errno = 0;
    const long v = std::strtol(text.c_str() + i, nullptr, 10);
    if (errno != 0 || v > 0x7FFFFFFFL || v < -0x7FFFFFFFL - 1) return 0;
    return static_cast<int>(v);
}

std::string Param::getString(const std::string& key) const {
    auto it = conf_.find(key);
    return it == conf_.end() ? std::string() : it->second;
}

bool Param::load(std::istream& in) {
    std::string line;
    while (in && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        const std::size_t pos = line.find('=');
        if (pos == std::string::npos) {
            log_ << "param(" << __LINE__ << ") [pos != std::string::npos] format error: " << line;
            return false;
        }
        std::string key = line.substr(0, pos);
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
        std::size_t v = pos + 1;
        while (v < line.size() && (line[v] == ' ' || line[v] == '\t')) ++v;
        set(key, line.substr(v));
    }
    return true;
}

void Param::setup(const std::string& program_name, const std::vector<Option>& options) {
    program_name_ = program_name;
    version_ = std::string(kPackageName) + " of " + kVersion + "\n";
    help_ = std::string(kBanner) + "\n" + kSecondBanner + "\n";
    help_ += "\nUsage: " + program_name_ + " [options] files\n";
    const auto head = [](const Option& o) {
        std::string text = std::string(" -") + o.short_name + ", --" + o.name;
        if (o.arg_description != nullptr) text += std::string("=") + o.arg_description;
        return text;
    };
    // The help texts start in one column: at least two blanks after the
    // longest head, and no earlier than the continuation lines of the
    // multi-line texts ("\t\t\t    ", column 28 with tabs of eight).
    std::size_t column = 28;
    for (const Option& o : options) column = std::max(column, head(o).size() + 2);
    for (const Option& o : options) {
        std::string line = head(o);
        line.resize(column, ' ');
        help_ += line + o.description + "\n";
    }
    help_ += "\n";
    for (const Option& o : options)
        if (o.default_value != nullptr) set(o.name, o.default_value);
}

}  // namespace CaboCha
