#include "engine/frontend/mecab/utils.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "engine/foundation/platform/file_system.h"

namespace orvane2::open_jtalk::MeCab {

int decode_charset(const std::string& name) {
    const int known = decode_known_charset(name);
    return known < 0 ? UTF8 : known;
}

int decode_known_charset(const std::string& name) {
    std::string s = name;
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (s == "sjis" || s == "shift-jis" || s == "shift_jis" || s == "cp932") return CP932;
    if (s == "euc" || s == "euc_jp" || s == "euc-jp") return EUC_JP;
    if (s == "euc-jp-ms" || s == "eucjp-ms" || s == "euc_jp_ms" || s == "cp51932") return EUC_JP_MS;
    if (s == "utf8" || s == "utf_8" || s == "utf-8") return UTF8;
    if (s == "utf16" || s == "utf_16" || s == "utf-16") return UTF16;
    if (s == "utf16be" || s == "utf_16be" || s == "utf-16be") return UTF16BE;
    if (s == "utf16le" || s == "utf_16le" || s == "utf-16le") return UTF16LE;
    if (s == "ascii") return ASCII;
    return -1;
}

std::string create_filename(const std::string& dir, const std::string& file) {
    std::string s = dir;
    if (!s.empty() && !platform::IsPathSeparator(s.back())) s += '/';
    s += file;
    return s;
}

std::vector<std::string> enum_csv_dictionaries(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = ::opendir(platform::ToNativePath(dir.empty() ? std::string(".") : dir).c_str());
    if (d == nullptr) return names;
    while (dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n.size() >= 4 && n.compare(n.size() - 4, 4, ".csv") == 0) names.push_back(n);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    std::vector<std::string> paths;
    for (const std::string& n : names) paths.push_back(create_filename(dir, n));
    return paths;
}

bool file_exists(const std::string& path) { return platform::IsRegularFile(platform::ToNativePath(path)); }

std::size_t tokenizeCSV(char* str, char** out, std::size_t max) {
    if (max == 0) return 0;
    char* eos = str + std::char_traits<char>::length(str);
    char* start = nullptr;
    char* end = nullptr;
    std::size_t n = 0;
    for (; str < eos; ++str) {
        while (*str == ' ' || *str == '\t') ++str;
        if (*str == '"') {
            start = ++str;
            end = start;
            for (; str < eos; ++str) {
                if (*str == '"') {
                    ++str;
                    if (*str != '"') break;
                }
                *end++ = *str;
            }
            str = std::find(str, eos, ',');
        } else {
            start = str;
            str = std::find(str, eos, ',');
            end = str;
        }
        if (max-- > 1) *end = '\0';
        *out++ = start;
        ++n;
        if (max == 0) break;
    }
    return n;
}

}  // namespace orvane2::open_jtalk::MeCab

namespace orvane2::open_jtalk::MeCab {
bool ParseDecimal(std::string_view text, long long& value) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return false;
    const std::size_t last = text.find_last_not_of(" \t");
    const std::string digits(text.substr(first, last - first + 1));
    std::size_t i = digits[0] == '-' || digits[0] == '+' ? 1 : 0;
    if (i == digits.size()) return false;
    for (std::size_t k = i; k < digits.size(); ++k)
        if (digits[k] < '0' || digits[k] > '9') return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(digits.c_str(), &end, 10);
    if (errno == ERANGE || end != digits.c_str() + digits.size()) return false;
    value = v;
    return true;
}

std::string native_path(const std::string& path) { return platform::ToNativePath(path); }
}  // namespace orvane2::open_jtalk::MeCab
