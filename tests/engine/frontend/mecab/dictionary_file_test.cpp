#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/log_capture.h"
#include "engine/frontend/mecab/dictionary.h"
#include "engine/frontend/mecab/dictionary_compiler.h"
#include "engine/frontend/mecab/param.h"
#include "tests/engine/frontend/mecab/support/tiny_dictionary.h"

namespace {

using namespace orvane2::open_jtalk::MeCab;
namespace fs = std::filesystem;

class DictionaryFileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new fs::path(mecab_test::OutputDir("dictionary_file"));
        ASSERT_TRUE(mecab_test::BuildTinyDictionary(*dir_));
        sys_ = new std::string(mecab_test::ReadBytes(*dir_ / "sys.dic"));
    }
    static void TearDownTestSuite() {
        delete dir_;
        delete sys_;
    }

    static std::string Write(const std::string& name, const std::string& bytes) {
        const fs::path p = *dir_ / name;
        mecab_test::WriteText(p, bytes);
        return p.string();
    }
    static void Put32(std::string& s, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
    }
    static std::uint32_t Get32(const std::string& s, std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
        return v;
    }
    static void FixMagic(std::string& s) {
        Put32(s, 0, static_cast<std::uint32_t>(s.size()) ^ DictionaryMagicID);
    }

    static fs::path* dir_;
    static std::string* sys_;
};

fs::path* DictionaryFileTest::dir_ = nullptr;
std::string* DictionaryFileTest::sys_ = nullptr;

TEST_F(DictionaryFileTest, CompiledSystemDictionaryOpensWithItsHeader) {
    Dictionary d;
    ASSERT_TRUE(d.open((*dir_ / "sys.dic").string())) << d.what();
    EXPECT_EQ(d.type(), MECAB_SYS_DIC);
    EXPECT_EQ(d.version(), 102u);
    EXPECT_EQ(d.size(), 11u);
    EXPECT_EQ(d.lsize(), 5u);
    EXPECT_EQ(d.rsize(), 5u);
    EXPECT_STREQ(d.charset(), "utf-8");
    const std::string key = "東京に";
    Darts::result_pair_type r[8];
    ASSERT_EQ(d.commonPrefixSearch(key.data(), key.size(), r, 8), 2u);
    EXPECT_EQ(r[0].length, 3u);
    EXPECT_EQ(r[1].length, 6u);
    const Token* t = d.token(r[1]);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Dictionary::size(r[1]), 1u);
    EXPECT_STREQ(d.feature(*t), "noun,place,東京");
    EXPECT_EQ(t->wcost, 2000);
}

TEST_F(DictionaryFileTest, DamagedFilesAreRefused) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    std::string short_file = sys_->substr(0, 99);
    std::string bad_magic = *sys_;
    Put32(bad_magic, 0, Get32(bad_magic, 0) ^ 1);
    std::string longer = *sys_ + '\0';
    FixMagic(longer);
    std::string v101 = *sys_;
    Put32(v101, 4, 101);
    std::string huge_dsize = *sys_;
    Put32(huge_dsize, 24, 0xFFFFFFF8u);
    FixMagic(huge_dsize);
    // Blocks whose sizes still sum to the file size but disagree with the
    // token count.
    std::string shifted = *sys_;
    Put32(shifted, 24, Get32(shifted, 24) + 16);
    Put32(shifted, 28, Get32(shifted, 28) - 16);
    std::string bad_feature = *sys_;
    const std::size_t tokens = 72 + Get32(bad_feature, 24);
    Put32(bad_feature, tokens + 8, 0x7FFFFFFF);
    std::string bad_context = *sys_;
    bad_context[tokens] = 9;  // left id of the first token
    const Case cases[] = {
        {"short.dic", short_file, "dictionary file is broken: "},
        {"magic.dic", bad_magic, "dictionary file is broken: "},
        {"longer.dic", longer, "dictionary file is broken: "},
        {"v101.dic", v101, "incompatible version: 101"},
        {"dsize.dic", huge_dsize, "dictionary file is broken: "},
        {"shifted.dic", shifted, "dictionary file is broken: "},
        {"feature.dic", bad_feature, "dictionary file is broken: "},
        {"context.dic", bad_context, "dictionary file is broken: "},
    };
    for (const Case& c : cases) {
        const std::string path = Write(c.name, c.bytes);
        Dictionary d;
        EXPECT_FALSE(d.open(path)) << c.name;
        EXPECT_NE(d.what().find(c.message), std::string::npos) << c.name << ": " << d.what();
        EXPECT_EQ(d.size(), 0u);
    }
}

TEST_F(DictionaryFileTest, MissingFileIsReportedByName) {
    Dictionary d;
    const std::string path = (*dir_ / "missing.dic").string();
    EXPECT_FALSE(d.open(path));
    EXPECT_NE(d.what().find("no such file or directory: " + path), std::string::npos);
    EXPECT_NE(d.what().find("[dmmap_->open(file, mode)]"), std::string::npos);
}

TEST_F(DictionaryFileTest, TrieValueNamingMissingTokensGivesNoTokens) {
    Dictionary d;
    ASSERT_TRUE(d.open((*dir_ / "sys.dic").string()));
    EXPECT_EQ(d.token(Darts::result_pair_type{(11 << 8) | 1, 1}), nullptr);
    EXPECT_EQ(d.token(Darts::result_pair_type{(10 << 8) | 2, 1}), nullptr);
    EXPECT_NE(d.token(Darts::result_pair_type{(10 << 8) | 1, 1}), nullptr);
}

std::unique_ptr<DictionaryImage> CompileUser(const std::string& dicdir, const std::string& csv) {
    auto image = std::make_unique<DictionaryImage>();
    const char* argv[8] = {"mecab-dict-index", "-d", dicdir.c_str(), "-u", "dummy", "-@", "s", csv.c_str()};
    if (DictionaryIndexMain(8, argv, image.get()) != 0) return nullptr;
    return image;
}

TEST_F(DictionaryFileTest, SameSurfaceTokensAreConsecutiveInLineOrder) {
    auto image =
        CompileUser(dir_->string(), "z,1,1,10,first\nb,1,1,1,other\nz,1,1,20,second\nz,2,2,30,third");
    ASSERT_NE(image, nullptr);
    Dictionary d;
    ASSERT_TRUE(d.open(std::move(image)));
    EXPECT_STREQ(d.filename(), "dummy");
    EXPECT_EQ(d.type(), MECAB_USR_DIC);
    const Darts::result_pair_type r = d.exactMatchSearch("z", 1);
    ASSERT_NE(r.value, -1);
    EXPECT_EQ(r.value & 0xFF, 3);
    EXPECT_EQ(r.value >> 8, 1);  // after "b"
    const Token* t = d.token(r);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(d.feature(t[0]), "first");
    EXPECT_STREQ(d.feature(t[1]), "second");
    EXPECT_STREQ(d.feature(t[2]), "third");
}

TEST_F(DictionaryFileTest, CompilationReadsColumnsAndClampsCosts) {
    auto image = CompileUser(dir_->string(),
                             "hi,1,1,40000,big\n"
                             "lo,1,1,-40000,small\n"
                             "\"q\"\"x\",1,1,5,quoted,with,commas\n"
                             "  sp,1,1,5,blank\r\n");
    ASSERT_NE(image, nullptr);
    Dictionary d;
    d.open(std::move(image));
    EXPECT_EQ(d.size(), 4u);
    struct Case {
        std::string surface;
        int cost;
        const char* feature;
    };
    const Case cases[] = {
        {"hi", 32767, "big"}, {"lo", -32768, "small"}, {"q\"x", 5, "quoted,with,commas"}, {"sp", 5, "blank"}};
    for (const Case& c : cases) {
        const Darts::result_pair_type r = d.exactMatchSearch(c.surface.data(), c.surface.size());
        ASSERT_NE(r.value, -1) << c.surface;
        const Token* t = d.token(r);
        EXPECT_EQ(t->wcost, c.cost) << c.surface;
        EXPECT_STREQ(d.feature(*t), c.feature) << c.surface;
    }
}

TEST_F(DictionaryFileTest, RowsThatCannotBeCompiledFailTheBuild) {
    struct Case {
        const char* row;
        const char* reason;
    };
    // A row without a word is skipped instead (the compiler's
    // RowsWithoutAWordOrThatCannotBeConvertedAreSkippedWithTheirLine).
    const Case cases[] = {
        {"few,1,1", "format error: few,1,1"},
        {"bad,7,1,5,ids", "invalid ids are found lid=7 rid=1"},
        {"bad,1,-2,5,ids", "rewrite failed: ids"},  // a negative id is computed, without rules
    };
    for (const Case& c : cases) {
        sorvel_test::CaptureLog();
        auto image = CompileUser(dir_->string(), std::string("ok,1,1,5,x\n") + c.row + "\n");
        const std::string err = sorvel_test::TakeCapturedLog();
        EXPECT_EQ(image, nullptr) << c.row;
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        EXPECT_NE(err.find("1 of 2 rows cannot be compiled"), std::string::npos) << err;
    }
}

TEST_F(DictionaryFileTest, TwoLinesWithFinalNewlineGiveTwoEntries) {
    auto image = CompileUser(dir_->string(), "a,1,1,1,x\nb,1,1,1,y\n");
    ASSERT_NE(image, nullptr);
    Dictionary d;
    d.open(std::move(image));
    EXPECT_EQ(d.size(), 2u);
}

TEST_F(DictionaryFileTest, WakatiDictionaryHasOneEmptyFeature) {
    Param param;
    param.set("dicdir", dir_->string());
    param.set("dictionary-charset", std::string("utf-8"));
    param.set("charset", std::string("utf-8"));
    param.set("wakati", std::string("1"));
    param.set("type", std::string("1"));
    param.set("cost-factor", std::string("800"));
    DictionaryImage image;
    ASSERT_TRUE(Dictionary::compile(param, {"a,1,1,1,x\nb,1,1,1,y\n"}, "dummy", false, &image));
    EXPECT_EQ(image.fsize, 1u);
    EXPECT_EQ(image.features[0], '\0');
    Token t[2];
    std::memcpy(t, image.tokens.get(), sizeof(t));
    EXPECT_EQ(t[0].feature, 0u);
    EXPECT_EQ(t[1].feature, 0u);
}

TEST_F(DictionaryFileTest, WithoutAMatrixOnlyIdsZeroFitTheMinimalOne) {
    const fs::path empty = mecab_test::OutputDir("no_matrix");
    fs::create_directories(empty);
    sorvel_test::CaptureLog();
    auto image = CompileUser(empty.string(), "a,0,0,1,x\n");
    sorvel_test::TakeCapturedLog();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->lsize, 1u);
    EXPECT_EQ(image->rsize, 1u);
    sorvel_test::CaptureLog();
    auto refused = CompileUser(empty.string(), "a,0,0,1,x\nb,1,0,1,y\n");
    const std::string err = sorvel_test::TakeCapturedLog();
    EXPECT_EQ(refused, nullptr);
    EXPECT_NE(err.find("invalid ids are found lid=1 rid=0 (line 2)"), std::string::npos) << err;
}

TEST_F(DictionaryFileTest, MissingIdsAreTakenFromTheContextIdTables) {
    const fs::path dir = mecab_test::OutputDir("context_ids");
    fs::create_directories(dir);
    mecab_test::WriteText(dir / "matrix.def", "3 3\n");
    mecab_test::WriteText(dir / "left-id.def", "0 BOS/EOS\n1 noun,*\n2 verb,*\n");
    mecab_test::WriteText(dir / "right-id.def", "0 BOS/EOS\n1 noun,*\n2 verb,*\n");
    mecab_test::WriteText(dir / "rewrite.def",
                          "[unigram rewrite]\n*,* $1,$2\n[left rewrite]\n(noun|verb),* $1,*\n"
                          "[right rewrite]\n(noun|verb),* $1,*\n");
    auto image = CompileUser(dir.string(), "run,,,5,verb,go\ncat,,,5,noun,animal\n");
    ASSERT_NE(image, nullptr);
    Dictionary d;
    d.open(std::move(image));
    const Darts::result_pair_type r = d.exactMatchSearch("run", 3);
    ASSERT_NE(r.value, -1);
    EXPECT_EQ(d.token(r)->lcAttr, 2);
    EXPECT_EQ(d.token(r)->rcAttr, 2);
    const Darts::result_pair_type c = d.exactMatchSearch("cat", 3);
    ASSERT_NE(c.value, -1);
    EXPECT_EQ(d.token(c)->lcAttr, 1);
}

TEST_F(DictionaryFileTest, FeaturesAreConvertedToTheDictionaryCharset) {
    Param param;
    param.set("dicdir", dir_->string());
    param.set("dictionary-charset", std::string("utf-8"));
    param.set("charset", std::string("euc-jp"));
    param.set("type", std::string("1"));
    param.set("cost-factor", std::string("800"));
    DictionaryImage image;
    ASSERT_TRUE(Dictionary::compile(param, {"あ,1,1,1,あ\n"}, "dummy", false, &image));
    Dictionary d;
    auto owned = std::make_unique<DictionaryImage>(std::move(image));
    d.open(std::move(owned));
    const Darts::result_pair_type r = d.exactMatchSearch("\xA4\xA2", 2);
    ASSERT_NE(r.value, -1);
    EXPECT_STREQ(d.feature(*d.token(r)), "\xA4\xA2");
    EXPECT_STREQ(d.charset(), "euc-jp");
}

}  // namespace
