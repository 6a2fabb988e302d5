#include "src/frontend/smecab/user_dic_converter.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "nlp/config/nlp_log.h"
#include "nlp/package/basic_filebuf.h"
#include "nlp/package/package_path.h"
#include "nlp/platform/file.h"
#include "nlp/util/string_util.h"

namespace FE_SMecab {
namespace {

struct PosRow {
    const char* key;
    const char* id;
};

constexpr PosRow kPosIds[] = {
    {"その他,間投,*,*,*,*", "1"},
    {"フィラー,*,*,*,*,*", "2"},
    {"感動詞,*,*,*,*,*", "3"},
    {"記号,アルファベット,*,*,*,*", "4"},
    {"記号,一般,*,*,*,*", "5"},
    {"記号,括弧開,*,*,*,*", "6"},
    {"記号,括弧閉,*,*,*,*", "7"},
    {"記号,句点,*,*,*,*", "8"},
    {"記号,空白,*,*,*,*", "9"},
    {"記号,読点,*,*,*,*", "10"},
    {"接続詞,*,*,*,*,*", "955"},
    {"接頭詞,形容詞接続,*,*,*,*", "957"},
    {"接頭詞,数接続,*,*,*,*", "958"},
    {"接頭詞,動詞接続,*,*,*,*", "959"},
    {"接頭詞,名詞接続,*,*,*,*", "960"},
    {"副詞,一般,*,*,*,*", "1910"},
    {"副詞,助詞類接続,*,*,*,*", "1911"},
    {"未知語,*,*,*,*,*", "1912"},
    {"名詞,サ変接続,*,*,*,*", "1913"},
    {"名詞,ナイ形容詞語幹,*,*,*,*", "1914"},
    {"名詞,一般,*,*,*,*", "1915"},
    {"名詞,形容動詞語幹,*,*,*,*", "1916"},
    {"名詞,固有名詞,一般,*,*,*", "1917"},
    {"名詞,固有名詞,英単語,*,*,*", "1918"},
    {"名詞,固有名詞,人名,一般,*,*", "1919"},
    {"名詞,固有名詞,人名,姓,*,*", "1920"},
    {"名詞,固有名詞,人名,名,*,*", "1921"},
    {"名詞,固有名詞,組織,*,*,*", "1922"},
    {"名詞,固有名詞,地域,一般,*,*", "1923"},
    {"名詞,固有名詞,地域,国,*,*", "1924"},
    {"名詞,数,*,*,*,*", "1925"},
    {"名詞,接続詞的,*,*,*,*", "1926"},
    {"名詞,接尾,サ変接続,*,*,*", "1927"},
    {"名詞,接尾,一般,*,*,*", "1928"},
    {"名詞,接尾,形容動詞語幹,*,*,*", "1929"},
    {"名詞,接尾,助数詞,*,*,*", "1930"},
    {"名詞,接尾,助動詞語幹,*,*,*", "1931"},
    {"名詞,接尾,人名,*,*,*", "1932"},
    {"名詞,接尾,地域,*,*,*", "1933"},
    {"名詞,接尾,特殊,*,*,*", "1934"},
    {"名詞,接尾,副詞可能,*,*,*", "1935"},
    {"名詞,代名詞,一般,*,*,*", "1936"},
    {"名詞,代名詞,縮約,*,*,*", "1937"},
    {"名詞,動詞非自立的,*,*,*,*", "1938"},
    {"名詞,特殊,助動詞語幹,*,*,*", "1939"},
    {"名詞,非自立,一般,*,*,*", "1940"},
    {"名詞,非自立,形容動詞語幹,*,*,*", "1941"},
    {"名詞,非自立,助動詞語幹,*,*,*", "1942"},
    {"名詞,非自立,副詞可能,*,*,*", "1943"},
    {"名詞,副詞可能,*,*,*,*", "1944"},
    {"連体詞,*,*,*,*,*", "1945"},
};

constexpr std::size_t kPieceSize = 1024;

bool EnsureDirectory(const std::string& path) {
    if (path.empty()) return false;
    if (Kro::IsDirectoryPath(path.c_str())) return true;
    std::error_code ec;
    return std::filesystem::create_directory(path, ec) && !ec;
}

// A whole decimal integer, sign allowed: the builder would read "abc" as 0.
bool IsWholeNumber(const std::string& text) {
    std::size_t i = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

void RecordLine(nlp::Udic_FmtErr_Buff* errors, int& recorded, std::size_t index) {
    if (errors == nullptr || recorded >= 10) return;
    errors->lines[recorded++] = static_cast<std::int32_t>(index + 1);
}

}  // namespace

std::string UserDicConverter::LookupPosId(const std::string& pos) {
    std::string id;
    for (const auto& row : kPosIds)
        if (pos == row.key) id = row.id;
    return id;
}

bool UserDicConverter::PrepareOutput() {
    const std::string d1 = nlp::JoinPath(outdir_, "uwdic");
    const std::string d2 = nlp::JoinPath(d1, "smecab/");
    if (!EnsureDirectory(d1) || !EnsureDirectory(d2)) return false;
    Kro::basic_ofstream format(nlp::JoinPath(d1, "FORMAT").c_str(),
                               std::ios_base::out | std::ios_base::trunc);
    if (!format.is_open()) return false;
    format << "uwdic" << '\n' << "1" << '\n';
    format.close();
    if (format.fail()) return false;
    outdir_ = d2;
    return true;
}

bool UserDicConverter::ReadTextFile(const char* path, nlp::Udic_FmtErr_Buff* errors) {
    if (path == nullptr) return false;
    source_ = path;
    // A folder opens as a file that reads nothing, which would make an
    // empty dictionary.
    if (Kro::IsDirectoryPath(path)) {
        nlp::NlpLog("user dic cannot be read: %s: Is a directory", path);
        return false;
    }
    std::unique_ptr<Kro::File, int (*)(Kro::File*) noexcept> file(Kro::OpenFile(path, "r"), Kro::CloseFile);
    if (!file || file->read == nullptr) return false;
    std::vector<std::string> lines;
    std::string piece;
    bool first = true;
    auto finish = [&]() -> bool {
        if (first) {
            first = false;
            if (piece.rfind("\xEF\xBB\xBF", 0) == 0)
                piece.erase(0, 3);
            else if (piece.rfind("\xFE\xFF", 0) == 0 || piece.rfind("\xFF\xFE", 0) == 0 ||
                     piece.rfind(std::string("\x00\x00\xFE\xFF", 4), 0) == 0) {
                if (errors != nullptr) {
                    errors->error = -4;
                    errors->lines[0] = 1;
                }
                return false;
            }
        }
        lines.push_back(piece);
        piece.clear();
        return true;
    };
    char c = 0;
    while (file->read(file->user, &c, 1, 1, file->handle) == 1) {
        piece.push_back(c);
        if (c == '\n' || piece.size() >= kPieceSize - 1) {
            if (!finish()) return false;
        }
    }
    if (!piece.empty() && !finish()) return false;
    file.reset();
    return ConvertLines(lines, errors);
}

bool UserDicConverter::ConvertLines(const std::vector<std::string>& lines, nlp::Udic_FmtErr_Buff* errors) {
    int recorded = 0;
    bool rejected = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        if (line.empty()) continue;
        const char head = line[0];
        if (head == '\0' || head == '\n' || head == '\r' || head == ';' || (head == '#' && i != 0)) continue;
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        if (line.size() <= 1) continue;
        if (i == 0 && line[0] == '#') {
            comment_ = line.substr(1);
            continue;
        }
        reason_.clear();
        if (ParseLine(line)) continue;
        rejected = true;
        RecordLine(errors, recorded, i);
        nlp::NlpLog("user dic format error: %s (%s line %zu%s%s)", line.c_str(), source_.c_str(), i + 1,
                    reason_.empty() ? "" : ": ", reason_.c_str());
        if (builder_.fatal()) {
            if (errors != nullptr) errors->error = -4;
            return false;
        }
        if (errors != nullptr) errors->error = 1;
    }
    if (rejected && builder_.tokenCount() == 0) {
        if (errors != nullptr) errors->error = -4;
        return false;
    }
    if (!builder_.Build()) return false;
    return builder_.Write(nlp::JoinPath(outdir_, outname_), comment_.empty() ? nullptr : comment_.c_str());
}

bool UserDicConverter::ParseLine(const std::string& line) {
    std::size_t at = 0;
    std::string f[6];
    for (int i = 0; i < 4; ++i) {
        const std::size_t semi = line.find(';', at);
        if (semi == std::string::npos) return false;
        f[i] = line.substr(at, semi - at);
        at = semi + 1;
    }
    const std::size_t colon = line.find(':', at);
    if (colon == std::string::npos) return false;
    f[4] = line.substr(at, colon - at);
    const std::size_t end = line.find(';', colon + 1);
    f[5] = line.substr(colon + 1, end == std::string::npos ? std::string::npos : end - colon - 1);
    if (f[0].empty() || f[1].empty() || f[2].empty() || f[4].empty()) return false;
    if (!IsWholeNumber(f[2])) {
        reason_ = "cost is not a whole number: " + f[2];
        return false;
    }
    if (f[5].empty() || f[5].find(':') != std::string::npos) return false;

    std::string pos = f[0];
    int commas = 0;
    for (char& ch : pos) {
        if (ch == '-') {
            ch = ',';
            ++commas;
        }
    }
    for (; commas < 3; ++commas) pos += ",*";
    pos += ",*,*";
    const std::string id = LookupPosId(pos);
    if (id.empty()) return false;

    unsigned a = 0, b = 0, c = 0;
    const bool kaccent = std::sscanf(f[4].c_str(), "%u-%u-%u", &a, &b, &c) == 3;
    std::string list;
    std::size_t start = 0;
    for (bool firstItem = true;; firstItem = false) {
        const std::size_t comma = f[4].find(',', start);
        const std::string item =
            f[4].substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        a = b = c = 0;
        const int n = std::sscanf(item.c_str(), "%u-%u-%u", &a, &b, &c);
        if (n >= 2 && (a > 99 || b > 99)) return false;
        if (n == 3 && c > 99) return false;
        char text[48];
        std::string out;
        if (n == 3 && !kaccent) {
            std::snprintf(text, sizeof text, "%u-%u", b, c);
            out = text;
        } else if (n == 2 && kaccent) {
            const unsigned u = b == 0 ? 0 : b == 1 ? 1 : (a == 1 ? 1 : 2);
            std::snprintf(text, sizeof text, "%u-%u-%u", u, a, b);
            out = text;
        } else {
            out = item;
        }
        if (!firstItem) list += "|";
        list += out;
        if (comma == std::string::npos) break;
        if (comma + 1 == f[4].size()) return false;
        start = comma + 1;
    }
    const std::string accent =
        kaccent ? "kaccent=" + list + ":kaccent_con=" + f[5] : "accent=" + list + ":accent_con=" + f[5];
    std::string levels = pos;
    const std::string record =
        id + "," + id + "," + f[2] + "," + levels + "," + f[1] + "," + f[3] + "," + f[3] + "," + accent;
    const std::size_t before = builder_.tokenCount();
    builder_.AddWord(f[1], record);
    return builder_.tokenCount() > before;
}

int ConvertTextUserWordDicToBin(const char* outdir, const char* textfile, const char* outname,
                                nlp::Udic_FmtErr_Buff* errors) {
    if (outdir == nullptr || textfile == nullptr || outname == nullptr) return -1;
    // The set's files are "<name>.dic" and so on beside each other: a name
    // that climbs out of that folder is refused.
    if (!Kro::IsContainedName(outname)) {
        nlp::NlpLog("user dic output name leaves the output folder: %s", outname);
        return -1;
    }
    UserDicConverter converter(outdir, outname);
    if (!converter.PrepareOutput()) return -1;
    return converter.ReadTextFile(textfile, errors) ? 0 : -1;
}

}  // namespace FE_SMecab
