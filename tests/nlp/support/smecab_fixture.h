// Writes tiny SMecab language packages for the analyzer tests: a system set
// built with our own dictionary builder, a small connection matrix, the
// character classes and optional word costs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "src/frontend/smecab/smecab_dic_builder.h"
#include "tests/nlp/support/tar_writer.h"

namespace nlp_test {

inline std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void PutLe16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v));
    out.push_back(static_cast<char>(v >> 8));
}
inline void PutLe32(std::string& out, std::uint32_t v) {
    for (int s = 0; s < 32; s += 8) out.push_back(static_cast<char>(v >> s));
}

// Offset of the user flag byte in a ".tok" header without comment.
inline constexpr std::size_t kTokUserFlagOffset = 37;

// Words of the system set: key and builder record. Ids 1 noun, 2 particle,
// 3 verb, 4 numeral index the 5 x 5 matrix below. Like a real dictionary the
// set has every digit and the kanji numerals as numeral words, the counters
// the tests count with and the signs of telephone numbers, times and dates,
// so that numbers reach the number reader as numerals and not as unknown
// words.
inline std::vector<std::pair<std::string, std::string>> SystemWords() {
    std::vector<std::pair<std::string, std::string>> words = {
        {"東京", "1,1,1000,名詞,一般,*,*,*,*,東京,トウキョウ,トウキョウ,accent=0-4:accent_con=C1"},
        {"東", "1,1,3000,名詞,一般,*,*,*,*,東,ヒガシ,ヒガシ,accent=0-3:accent_con=C1"},
        {"京都", "1,1,1000,名詞,固有名詞,地域,一般,*,*,京都,キョウト,キョート,accent=1-3:accent_con=C1"},
        {"都", "1,1,3500,名詞,一般,*,*,*,*,都,ト,ト,accent=1-1:accent_con=C1"},
        {"に", "2,2,500,助詞,格助詞,一般,*,*,*,に,ニ,ニ,accent=*:accent_con=名詞%F1,*"},
        {"へ", "2,2,600,助詞,格助詞,一般,*,*,*,へ,ヘ,エ,accent=*:accent_con=名詞%F1,*"},
        {"行く", "3,3,800,動詞,自立,*,*,五段・カ行促音便,基本形,行く,イク,イク,accent=0-2:accent_con=*"},
        {"電話", "1,1,1000,名詞,サ変接続,*,*,*,*,電話,デンワ,デンワ,accent=0-3:accent_con=C1"},
        {"ペン", "1,1,1000,名詞,一般,*,*,*,*,ペン,ペン,ペン,accent=1-2:accent_con=C1"},
        {"は", "2,2,500,助詞,係助詞,*,*,*,*,は,ハ,ワ,accent=*:accent_con=名詞%F1,*"},
        {"を", "2,2,500,助詞,格助詞,一般,*,*,*,を,ヲ,オ,accent=*:accent_con=名詞%F1,*"},
        {"です", "3,3,600,助動詞,*,*,*,特殊・デス,基本形,です,デス,デス,accent=1-2:accent_con=*"},
        {"買う", "3,3,800,動詞,自立,*,*,五段・ワ行促音便,基本形,買う,カウ,カウ,accent=0-2:accent_con=*"},
        {"個", "1,1,500,名詞,接尾,助数詞,*,*,*,個,コ,コ,accent=0-1:accent_con=C1"},
        {"本", "1,1,500,名詞,接尾,助数詞,*,*,*,本,ホン,ホン,accent=0-2:accent_con=C1"},
        {"円", "1,1,500,名詞,接尾,助数詞,*,*,*,円,エン,エン,accent=0-2:accent_con=C1"},
        {"－", "1,1,500,記号,一般,*,*,*,*,－,＊,＊,accent=*:accent_con=*"},
    };
    const char* digits[] = {"ゼロ", "イチ", "ニ", "サン", "ヨン", "ゴ", "ロク", "ナナ", "ハチ", "キュウ"};
    for (int d = 0; d < 10; ++d) {
        const std::string key = "\xEF\xBC" + std::string(1, static_cast<char>(0x90 + d));  // ０ .. ９
        words.emplace_back(key, "4,4,200,名詞,数,*,*,*,*," + key + "," + digits[d] + "," + digits[d] +
                                    ",accent=*:accent_con=*");
    }
    const char* kanji[][2] = {{"〇", "ゼロ"}, {"一", "イチ"},   {"二", "ニ"},     {"三", "サン"},
                              {"四", "ヨン"}, {"五", "ゴ"},     {"六", "ロク"},   {"七", "ナナ"},
                              {"八", "ハチ"}, {"九", "キュウ"}, {"十", "ジュウ"}, {"百", "ヒャク"},
                              {"千", "セン"}};
    for (const auto& [key, read] : kanji)
        words.emplace_back(key, std::string("4,4,200,名詞,数,*,*,*,*,") + key + "," + read + "," + read +
                                    ",accent=*:accent_con=*");
    words.emplace_back("つ", "1,1,500,名詞,接尾,助数詞,*,*,*,つ,ツ,ツ,accent=0-1:accent_con=C1");
    // Counters of the counter readings, and the signs of times and dates.
    const char* counters[][3] = {{"人", "500", "ニン"}, {"日", "3000", "ニチ"}, {"匹", "500", "ヒキ"},
                                 {"杯", "500", "ハイ"}, {"回", "500", "カイ"},  {"階", "500", "カイ"}};
    for (const auto& [key, cost, read] : counters)
        words.emplace_back(
            key,
            std::string("1,1,") + cost + ",名詞,接尾,助数詞,*,*,*," + key + "," + read + "," + read +
                (std::string(read) == "ニン" || std::string(read) == "ニチ" ? ",accent=1-2:accent_con=C1"
                                                                            : ",accent=0-2:accent_con=C1"));
    words.emplace_back("時", "1,1,500,名詞,接尾,助数詞,*,*,*,時,ジ,ジ,accent=0-1:accent_con=C1");
    for (const char* sign : {"：", "／", "対"})
        words.emplace_back(sign,
                           std::string("1,1,500,記号,一般,*,*,*,*,") + sign + ",＊,＊,accent=*:accent_con=*");
    return words;
}

// Connection costs: particle after noun and verb after particle are cheap;
// digits run on into one number, and a counter or particle follows one.
inline std::string MatrixBin() {
    const std::int16_t cost[5][5] = {
        // rows: following id; columns: preceding id
        {0, 100, 100, 100, 100}, {0, 800, 50, 200, 50},    {0, 50, 900, 400, 50},
        {0, 300, 50, 900, 300},  {0, 300, 100, 300, -100},
    };
    std::string out;
    PutLe16(out, 5);
    PutLe16(out, 5);
    for (const auto& row : cost)
        for (std::int16_t c : row) PutLe16(out, static_cast<std::uint16_t>(c));
    return out;
}

inline std::uint32_t CharInfoWord(std::uint32_t cls, std::uint32_t length, bool group, bool invoke) {
    return (1u << cls) | (cls << 18) | (length << 26) | (group ? 1u << 30 : 0u) | (invoke ? 1u << 31 : 0u);
}

// Classes: 0 DEFAULT, 1 SPACE, 2 KANJI, 3 SYMBOL, 4 NUMERIC, 5 ALPHA,
// 6 HIRAGANA, 7 KATAKANA.
inline std::string CharBin() {
    const char* names[] = {"DEFAULT", "SPACE", "KANJI", "SYMBOL", "NUMERIC", "ALPHA", "HIRAGANA", "KATAKANA"};
    std::string out;
    PutLe32(out, 8);
    for (const char* n : names) {
        std::string name(n);
        name.resize(32, '\0');
        out += name;
    }
    for (std::uint32_t code = 0; code < 0xFFFF; ++code) {
        std::uint32_t info = CharInfoWord(0, 1, false, false);
        if (code == 0x20 || code == 0x3000)
            info = CharInfoWord(1, 0, true, false);
        else if (code >= 0x4E00 && code <= 0x9FFF)
            info = CharInfoWord(2, 2, false, false);
        else if (code >= 0xFF10 && code <= 0xFF19)
            info = CharInfoWord(4, 1, true, true);
        else if ((code >= 0xFF21 && code <= 0xFF3A) || (code >= 0xFF41 && code <= 0xFF5A))
            info = CharInfoWord(5, 1, true, true);
        else if (code >= 0x3041 && code <= 0x3096)
            info = CharInfoWord(6, 2, false, false);
        else if (code >= 0x30A1 && code <= 0x30FC)
            info = CharInfoWord(7, 1, true, true);
        PutLe32(out, info);
    }
    return out;
}

// The three files of a set built from `words`, as member bytes, with the
// ".tok" user flag set to `user`.
inline std::vector<std::pair<std::string, std::string>> BuildSet(
    const std::string& scratch, const std::string& member,
    const std::vector<std::pair<std::string, std::string>>& words, bool user) {
    FE_SMecab::SMecabDicBuilder builder;
    for (const auto& [key, record] : words) builder.AddWord(key, record);
    builder.Build();
    const std::string base = scratch + "/built";
    builder.Write(base, nullptr);
    std::vector<std::pair<std::string, std::string>> files;
    for (const char* ext : {".dic", ".tok", ".fea"})
        files.emplace_back(member + ext, ReadFileBytes(base + ext));
    if (!user) files[1].second[kTokUserFlagOffset] = '\0';
    return files;
}

// Members of a language package with one system set "sys".
inline std::vector<std::pair<std::string, std::string>> LanguageMembers(const std::string& scratch,
                                                                        const std::string& wcost = "") {
    std::vector<std::pair<std::string, std::string>> files = {{"smecabrc", "; test dictionary\nsysdic sys\n"},
                                                              {"smecab/matrix.bin", MatrixBin()},
                                                              {"smecab/char.bin", CharBin()}};
    for (auto& f : BuildSet(scratch, "smecab/sys", SystemWords(), false)) files.push_back(std::move(f));
    if (!wcost.empty()) files.emplace_back("smecab/wcost.def", wcost);
    return files;
}

inline void WriteMembers(const std::string& dir,
                         const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [name, bytes] : files) {
        const std::string path = dir + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WriteFileBytes(path, bytes);
    }
}

inline std::string TarOf(const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<TarEntry> entries;
    for (const auto& [name, bytes] : files) entries.emplace_back(name, bytes);
    return TarArchive(entries);
}

}  // namespace nlp_test
