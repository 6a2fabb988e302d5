#include "tools/jagen/ja_language_writer.h"

#include <filesystem>
#include <fstream>

#include "engine/foundation/configuration.h"
#include "engine/foundation/file_stream.h"
#include "engine/foundation/memory_stream.h"
#include "engine/foundation/stream_decryptor.h"
#include "engine/foundation/trie_tree.h"
#include "engine/frontend/japanese/japanese_word_info_complementer.h"
#include "engine/frontend/japanese/njd_tables.h"
#include "engine/frontend/mecab/dictionary_compiler.h"
#include "tools/crfgen/tiny_model.h"

namespace jagen {
namespace fs = std::filesystem;
namespace {

bool WriteText(const fs::path& path, const std::string& text) {
    std::ofstream os(path, std::ios::binary);
    os << text;
    return static_cast<bool>(os);
}

const char kMatrix[] =
    "6 6\n"
    "0 0 0\n0 1 100\n0 2 2000\n0 3 500\n0 4 2000\n0 5 0\n"
    "1 0 100\n1 1 1500\n1 2 -200\n1 3 800\n1 4 100\n1 5 0\n"
    "2 0 1500\n2 1 100\n2 2 3000\n2 3 200\n2 4 1500\n2 5 0\n"
    "3 0 100\n3 1 800\n3 2 300\n3 3 1500\n3 4 200\n3 5 0\n"
    "4 0 0\n4 1 800\n4 2 800\n4 3 800\n4 4 800\n4 5 0\n"
    "5 0 0\n5 1 0\n5 2 0\n5 3 0\n5 4 0\n5 5 0\n";

const char kCharDef[] =
    "DEFAULT 0 1 0\n"
    "SPACE 0 1 0\n"
    "SYMBOL 1 1 0\n"
    "KANJI 0 0 2\n"
    "HIRAGANA 0 1 0\n"
    "KATAKANA 1 1 0\n"
    "ALPHA 1 1 0\n"
    "NUMERIC 1 0 1\n"
    "0x0020 SPACE\n"
    "0x3000 SPACE\n"
    "0x3001..0x303F SYMBOL\n"
    "0xFF01..0xFF0F SYMBOL\n"
    "0xFF10..0xFF19 NUMERIC\n"
    "0xFF21..0xFF3A ALPHA\n"
    "0xFF41..0xFF5A ALPHA\n"
    "0x3041..0x3096 HIRAGANA\n"
    "0x30A1..0x30FA KATAKANA\n"
    "0x4E00..0x9FFF KANJI\n";

const char kUnkDef[] =
    "DEFAULT,5,5,8000,記号,一般,*,*,*,*,*\n"
    "SPACE,5,5,8000,記号,空白,*,*,*,*,*\n"
    "SYMBOL,5,5,8000,記号,一般,*,*,*,*,*\n"
    "KANJI,1,1,9000,名詞,一般,*,*,*,*,*\n"
    "HIRAGANA,1,1,9000,名詞,一般,*,*,*,*,*\n"
    "KATAKANA,1,1,4000,名詞,一般,*,*,*,*,*\n"
    "ALPHA,1,1,3000,名詞,一般,*,*,*,*,*\n"
    "NUMERIC,1,1,3000,名詞,数,*,*,*,*,*\n";

// Katakana morae, digraphs first, for counting the morae of a reading.
std::string MoraList() {
    std::string longer;
    std::string single;
    for (const orvane2::KanaMora& m : orvane2::KanaMoraList()) {
        if (m.kana != m.pron) continue;  // hiragana spelling
        std::string& out = m.kana.size() > 3 ? longer : single;
        out += (out.empty() ? "" : ",") + m.kana;
    }
    return longer + "," + single;
}

void WriteTagger(const fs::path& path, size_t columns, const std::vector<std::string>& labels,
                 const std::string& column,
                 const std::vector<std::pair<std::string, std::vector<double>>>& features) {
    crfgen::TinyModel m;
    m.xsize = columns;
    m.labels = labels;
    m.templates = {"U00:%x[0," + column + "]"};
    for (const auto& [key, weights] : features) m.features.push_back({key, weights});
    WriteText(path, m.binary());
}

// Category transducer over (POS, POS_GROUP1 .. CHAIN): nouns go to context
// 1, particles to 2.
const char kDetector[] =
    "0 1 名詞 1\n0 1 助詞 2\n"
    "1 2 * <eps>\n1 2 一般 <eps>\n1 2 固有名詞 <eps>\n1 2 格助詞 <eps>\n"
    "2 3 * <eps>\n2 3 一般 <eps>\n2 3 人名 <eps>\n"
    "3 4 * <eps>\n3 4 一般 <eps>\n3 4 姓 <eps>\n3 4 名 <eps>\n"
    "4 5 * <eps>\n5 6 * <eps>\n6 7 * <eps>\n7\n";

}  // namespace

JaFixture::JaFixture() {
    words = {
        {"猫", 1, 3000, "名詞,一般,*,*,*,*,猫,ネコ,ネコ,1/2,*,-1"},
        {"私", 1, 3000, "名詞,代名詞,一般,*,*,*,私,ワタシ,ワタシ,0/3,*,-1"},
        {"東京", 1, 2000, "名詞,固有名詞,地域,一般,*,*,東京,トウキョウ,トーキョー,0/4,*,-1"},
        {"が", 2, 500, "助詞,格助詞,一般,*,*,*,が,ガ,ガ,0/1,*,-1"},
        {"は", 2, 500, "助詞,係助詞,*,*,*,*,は,ハ,ワ,0/1,*,-1"},
        {"に", 2, 500, "助詞,格助詞,一般,*,*,*,に,ニ,ニ,0/1,*,-1"},
        {"いる", 3, 2000, "動詞,自立,*,*,一段,基本形,いる,イル,イル,0/2,*,-1"},
        {"です", 4, 300, "助動詞,*,*,*,特殊・デス,基本形,です,デス,デス,1/2,*,-1"},
        {"、", 5, 0, "記号,読点,*,*,*,*,、,、,、,*,*,-1"},
        {"。", 5, 0, "記号,句点,*,*,*,*,。,、,、,*,*,-1"},
        {"？", 5, 0, "記号,一般,*,*,*,*,？,？,？,*,*,-1"},
    };
    settings = {
        {"NJD_POS_CONVERT_LIST", "名詞:*:*:*:NOUN, 助詞:*:*:*:PARTICLE,動詞:*:*:*:VERB,助動詞:*:*:*:AUX"},
        {"LABEL_POS_TABLE", "NOUN:02,PARTICLE:13,VERB:20,AUX:10"},
        {"NJD_CTYPE_CONVERT_TABLE", "一段:ICHIDAN"},
        {"LABEL_CTYPE_TABLE", "ICHIDAN:5"},
        {"NJD_CFORM_CONVERT_TABLE", "基本形:BASIC"},
        {"LABEL_CFORM_TABLE", "BASIC:2"},
        {"SPECIAL_PRON_TABLE", "SHORT_PAUSE:、,QUESTION:？,LONG_VOWEL:ー,DEVOICED:’"},
        {"MORA2PHONEME_LIST",
         "ネ:n-e,コ:k-o,ガ:g-a,イ:i,ル:r-u,デ:d-e,ス:s-u,ワ:w-a,タ:t-a,シ:sh-i,ト:t-o,キョ:ky-o,ニ:n-i,ア:a,ウ:u,エ:e,オ:o,ヒャ:hy-a,ク:k-u,ジュ:j-u,サ:s-a,ン:N,ッ:cl"},
        {"MARK_PRON_LIST", "、,？"},
        {"SHORT_PAUSE_PRON_LIST", "、"},
        {"LP_IS_NOT_CORE_RULE_LIST", "助詞,助動詞"},
        {"STYLE_ORIG_TABLE", "QUESTION:？,EXCLAMATION:！"},
        {"LEADER_CHAR_ORIG_LIST", "…"},
        {"LEADER_ORIG_LIST", "――"},
        {"MORA_LIST", MoraList()},
        {"UNKNOWN_COMPOUND_POS", "名詞,複合,*,*"},
        {"POS_LIST", "名詞,動詞,助詞,助動詞,形容詞,副詞,記号"},
        {"POS_GROUP1_LIST", "一般,固有名詞,代名詞,格助詞,係助詞,自立"},
        {"POS_GROUP2_LIST", "一般,地域,人名"},
        {"POS_GROUP3_LIST", "一般,姓,名"},
    };
    pronunciationKeys = {"ネコ", "ワタシ"};
}

std::vector<JaWord> LatinLetterWords() {
    static const char* const kReadings[26] = {
        "エイ",   "ビー",   "シー", "ディー", "イー",       "エフ",     "ジー", "エイチ", "アイ",
        "ジェイ", "ケイ",   "エル", "エム",   "エヌ",       "オー",     "ピー", "キュー", "アール",
        "エス",   "ティー", "ユー", "ブイ",   "ダブリュー", "エックス", "ワイ", "ゼット"};
    std::vector<JaWord> words;
    for (int i = 0; i < 26; ++i) {
        const std::string letter{'\xEF', '\xBC', static_cast<char>(0xA1 + i)};
        const std::string read = kReadings[i];
        words.push_back({letter, 1, 1000,
                         "名詞,一般,*,*,*,*," + letter + "," + read + "," + read + ",1/" +
                             std::to_string(orvane2::CountKanaMorae(read)) + ",*,-1"});
    }
    return words;
}

bool BuildComplementer(orvane2::JapaneseWordInfoComplementer& complementer,
                       const std::vector<long long>& costs) {
    orvane2::JapaneseWordInfoComplementer::Sources sources;
    sources.settings = {{"VOWEL_REDUCTION", "’"},
                        {"WORD_INFO_TYPES", "POS,POS_GROUP1,POS_GROUP2,POS_GROUP3,CTYPE,CFORM,CHAIN"},
                        {"WORD_INFO_ORDER", "0,1,2,3,4,5,6"}};
    for (const orvane2::KanaMora& m : orvane2::KanaMoraList()) {
        if (m.kana == m.pron) sources.morae.push_back(m.kana);
    }
    sources.leftDetector = sources.rightDetector = kDetector;
    sources.leftIdToIndex = {0, 1};
    sources.defaultCosts.assign(costs.begin(), costs.end());
    return complementer.Build(sources);
}

bool WriteJaLanguage(const std::string& root, const JaFixture& f) {
    const fs::path dir = fs::path(root) / "ja_JP.UTF-8";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    if (ec) return false;
    std::string csv;
    for (const JaWord& w : f.words) {
        csv += w.surface + "," + std::to_string(w.context) + "," + std::to_string(w.context) + "," +
               std::to_string(w.cost) + "," + w.feature + "\n";
    }
    if (!WriteText(dir / "matrix.def", kMatrix) || !WriteText(dir / "char.def", kCharDef) ||
        !WriteText(dir / "unk.def", kUnkDef) || !WriteText(dir / "words.csv", csv)) {
        return false;
    }
    const std::string d = dir.string();
    const char* argv[8] = {"mecab-dict-index", "-d", d.c_str(), "-o", d.c_str(), "-f", "utf-8", "-cutf-8"};
    if (orvane2::open_jtalk::MeCab::DictionaryIndexMain(8, argv, nullptr) != 0) return false;

    if (!f.rawDict.empty()) {
        if (!WriteText(dir / "dict.bin", f.rawDict)) return false;
    } else {
        orvane2::OutputFile out((dir / "dict.bin").string());
        if (!out.IsOpen()) return false;
        orvane2::Configuration settings;
        for (const auto& [k, v] : f.settings) settings.Set(k, v);
        settings.ToStream(out);
        orvane2::JapaneseWordInfoComplementer complementer;
        if (!BuildComplementer(complementer, f.defaultCosts)) return false;
        complementer.ToStream(out);
        orvane2::TrieTree<std::uint64_t> keys;
        for (const std::string& key : f.pronunciationKeys) keys.Add(key, 1);
        keys.ToStream(out);
        orvane2::MemoryStream questions;
        const std::uint64_t size = f.hlQuestions.size();
        questions.Write(&size, sizeof size);
        questions.Write(f.hlQuestions.data(), f.hlQuestions.size());
        orvane2::WriteEncipheredBlock(out, questions.GetData(), questions.GetSize(), orvane2::GetCipherKey());
    }

    if (!f.apJoinPos.empty()) {
        std::vector<std::pair<std::string, std::vector<double>>> features;
        for (const std::string& pos : f.apJoinPos) features.push_back({"U00:" + pos, {0.0, 5.0}});
        WriteTagger(dir / "ap.bin", 13, {"0", "1"}, "1", features);
    }
    if (!f.atLabel.empty()) WriteTagger(dir / "at.bin", 14, {f.atLabel}, "1", {{"U00:名詞", {1.0}}});
    return true;
}

}  // namespace jagen
