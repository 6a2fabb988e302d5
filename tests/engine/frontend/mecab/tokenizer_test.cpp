#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/frontend/mecab/param.h"
#include "engine/frontend/mecab/tokenizer.h"
#include "engine/frontend/mecab/utils.h"
#include "tests/engine/frontend/mecab/support/tiny_dictionary.h"
#include "tests/support/log_capture.h"

namespace {

using namespace orvane2::open_jtalk::MeCab;
namespace fs = std::filesystem;

class TokenizerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new std::string(mecab_test::OutputDir("tokenizer").string());
        ASSERT_TRUE(mecab_test::BuildTinyDictionary(*dir_));
    }
    static void TearDownTestSuite() { delete dir_; }

    static Param Settings(const std::string& dicdir) {
        Param p;
        const char* argv[] = {"mecab", "-d", dicdir.c_str()};
        p.open(3, argv, kAnalyzerOptions);
        p.load(create_filename(dicdir, "dicrc"));
        return p;
    }
    static NodeTokenizer::DictionaryManager* Manager() {
        return NodeTokenizer::DictionaryManagerWrapper::GetInstance().pointer().get();
    }

    static std::string* dir_;
};

std::string* TokenizerTest::dir_ = nullptr;

TEST_F(TokenizerTest, SystemDictionaryIsSharedByCount) {
    const std::string sys = create_filename(*dir_, "sys.dic");
    const std::size_t before = Manager()->EntryCount();
    {
        NodeTokenizer a;
        NodeTokenizer b;
        ASSERT_TRUE(a.open(Settings(*dir_))) << a.what();
        // With and without a trailing joiner the joined path is the same.
        ASSERT_TRUE(b.open(Settings(*dir_ + "/"))) << b.what();
        EXPECT_EQ(Manager()->CountOf(sys), 2);
        EXPECT_EQ(Manager()->EntryCount(), before + 1);
        // Reopening gives the share back first.
        ASSERT_TRUE(a.open(Settings(*dir_)));
        EXPECT_EQ(Manager()->CountOf(sys), 2);
        a.close();
        EXPECT_EQ(Manager()->CountOf(sys), 1);
    }
    EXPECT_EQ(Manager()->CountOf(sys), 0);
    EXPECT_EQ(Manager()->EntryCount(), before);
}

TEST_F(TokenizerTest, PathsDifferingInAnyByteAreSeparateEntries) {
    const std::size_t before = Manager()->EntryCount();
    NodeTokenizer a;
    NodeTokenizer b;
    NodeTokenizer c;
    ASSERT_TRUE(a.open(Settings(*dir_)));
    ASSERT_TRUE(b.open(Settings(*dir_ + "/.")));
    ASSERT_TRUE(c.open(Settings(*dir_)));
    EXPECT_EQ(Manager()->EntryCount(), before + 2);
    EXPECT_EQ(Manager()->CountOf(create_filename(*dir_, "sys.dic")), 2);
    EXPECT_EQ(Manager()->CountOf(create_filename(*dir_ + "/.", "sys.dic")), 1);
}

TEST_F(TokenizerTest, ChangedFileUnderALiveTokenizerIsOpenedAfresh) {
    const fs::path dir = mecab_test::OutputDir("tokenizer_changed");
    ASSERT_TRUE(mecab_test::BuildTinyDictionary(dir));
    const std::string d = dir.string();
    const std::size_t before = Manager()->EntryCount();
    NodeTokenizer live;
    ASSERT_TRUE(live.open(Settings(d)));
    const std::size_t old_size = live.dictionary_info()->size;

    // Rebuild sys.dic with one more word while `live` still maps the old one.
    mecab_test::WriteText(dir / "more.csv", "犬,1,1,3000,noun,common,犬\n");
    const char* argv[] = {"mecab-dict-index", "-d", d.c_str(), "-o", d.c_str(), "-s"};
    sorvel_test::CaptureLog();
    ASSERT_EQ(DictionaryIndexMain(6, argv, nullptr), 0);
    sorvel_test::TakeCapturedLog();

    NodeTokenizer fresh;
    ASSERT_TRUE(fresh.open(Settings(d)));
    EXPECT_EQ(fresh.dictionary_info()->size, old_size + 1);
    EXPECT_EQ(live.dictionary_info()->size, old_size);
    EXPECT_EQ(Manager()->EntryCount(), before + 2);

    // A new write time alone also counts as a change.
    const fs::path sys = dir / "sys.dic";
    fs::last_write_time(sys, fs::last_write_time(sys) + std::chrono::seconds(5));
    NodeTokenizer touched;
    ASSERT_TRUE(touched.open(Settings(d)));
    EXPECT_EQ(Manager()->EntryCount(), before + 3);

    live.close();
    fresh.close();
    EXPECT_EQ(Manager()->EntryCount(), before + 1);
    EXPECT_EQ(Manager()->CountOf(sys.string()), 1);
}

TEST_F(TokenizerTest, ConcurrentOpensShareOneDictionary) {
    std::vector<std::unique_ptr<NodeTokenizer>> tokenizers(8);
    for (auto& t : tokenizers) t = std::make_unique<NodeTokenizer>();
    std::vector<std::thread> threads;
    for (int round = 0; round < 3; ++round) {
        threads.clear();
        for (auto& t : tokenizers) threads.emplace_back([&t] { ASSERT_TRUE(t->open(Settings(*dir_))); });
        for (auto& th : threads) th.join();
        EXPECT_EQ(Manager()->CountOf(create_filename(*dir_, "sys.dic")), 8);
    }
    threads.clear();
    for (auto& t : tokenizers) threads.emplace_back([&t] { t->close(); });
    for (auto& th : threads) th.join();
    EXPECT_EQ(Manager()->CountOf(create_filename(*dir_, "sys.dic")), 0);
}

TEST_F(TokenizerTest, OpenFailuresNameTheirCause) {
    const fs::path dir = mecab_test::OutputDir("tokenizer_broken");
    struct Case {
        const char* remove;
        std::string expect;
    };
    const Case cases[] = {
        {"unk.dic", "unkdic_.open"},
        {"char.bin", "property_.open(param)"},
        {"sys.dic", "[NULL != sysdic]"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(mecab_test::BuildTinyDictionary(dir));
        fs::remove(dir / c.remove);
        NodeTokenizer t;
        EXPECT_FALSE(t.open(Settings(dir.string())));
        EXPECT_NE(t.what().find(c.expect), std::string::npos) << t.what();
    }
    // A missing or damaged sys.dic reports the dictionary's own reason.
    ASSERT_TRUE(mecab_test::BuildTinyDictionary(dir));
    const std::string sys = create_filename(dir.string(), "sys.dic");
    fs::remove(sys);
    {
        NodeTokenizer t;
        EXPECT_FALSE(t.open(Settings(dir.string())));
        EXPECT_NE(t.what().find("[NULL != sysdic] "), std::string::npos) << t.what();
        EXPECT_NE(t.what().find("no such file or directory: " + sys), std::string::npos) << t.what();
    }
    mecab_test::WriteText(sys, std::string(120, 'x'));
    {
        NodeTokenizer t;
        EXPECT_FALSE(t.open(Settings(dir.string())));
        EXPECT_NE(t.what().find("dictionary file is broken: " + sys), std::string::npos) << t.what();
    }
    // A user dictionary in the place of the system dictionary.
    ASSERT_TRUE(mecab_test::BuildTinyDictionary(dir));
    const std::string d = dir.string();
    const std::string out = (dir / "sys.dic").string();
    const char* argv[8] = {"mecab-dict-index", "-d", d.c_str(), "-u",
                           out.c_str(),        "-@", "f",       (dir / "nouns.csv").string().c_str()};
    const std::string csv = (dir / "nouns.csv").string();
    argv[7] = csv.c_str();
    ASSERT_EQ(DictionaryIndexMain(8, argv, nullptr), 0);
    NodeTokenizer t;
    EXPECT_FALSE(t.open(Settings(d)));
    EXPECT_NE(t.what().find("not a system dictionary: " + d), std::string::npos) << t.what();
}

TEST_F(TokenizerTest, UnknownCategoryMissingFromUnknownDictionaryFails) {
    const fs::path dir = mecab_test::OutputDir("tokenizer_unk");
    ASSERT_TRUE(mecab_test::BuildTinyDictionary(dir));
    // Rebuild unk.dic without the NUMERIC entry, from sources without that
    // category (a build refuses inconsistent ones), then char.bin with it.
    const fs::path partial = dir / "without_numeric";
    fs::create_directories(partial);
    std::string chars = mecab_test::kCharDef;
    for (const char* line : {"NUMERIC 1 1 0\n", "0x0030..0x0039 NUMERIC\n"})
        chars.erase(chars.find(line), std::string(line).size());
    mecab_test::WriteText(partial / "char.def", chars);
    std::string unk = mecab_test::kUnkDef;
    mecab_test::WriteText(partial / "unk.def", unk.substr(0, unk.find("NUMERIC")));
    mecab_test::WriteText(partial / "matrix.def", mecab_test::kMatrixDef);
    const std::string d = dir.string();
    const std::string p = partial.string();
    const char* argv[8] = {"mecab-dict-index", "-d", p.c_str(), "-o", d.c_str(), "-U", "-f", "utf-8"};
    sorvel_test::CaptureLog();
    ASSERT_EQ(DictionaryIndexMain(8, argv, nullptr), 0);
    const char* argv2[8] = {"mecab-dict-index", "-d", d.c_str(), "-o", d.c_str(), "-C", "-f", "utf-8"};
    ASSERT_EQ(DictionaryIndexMain(8, argv2, nullptr), 0);
    sorvel_test::TakeCapturedLog();
    NodeTokenizer t;
    EXPECT_FALSE(t.open(Settings(d)));
    EXPECT_NE(t.what().find("cannot find UNK category: NUMERIC"), std::string::npos) << t.what();
}

TEST_F(TokenizerTest, IncompatibleUserDictionaryIsRefused) {
    const fs::path dir = mecab_test::OutputDir("tokenizer_incompatible");
    ASSERT_TRUE(mecab_test::BuildTinyDictionary(dir));
    Param p = Settings(dir.string());
    // With its own smaller matrix.def the user dictionary has other sizes.
    mecab_test::WriteText(dir / "matrix.def", "2 2\n");
    p.set("userdic", std::string("x,0,0,1,f\n"));
    p.set("userdic-type", std::string("s"));
    NodeTokenizer t;
    EXPECT_FALSE(t.open(p));
    EXPECT_NE(t.what().find("incompatible dictionary: x,0,0,1,f"), std::string::npos) << t.what();
}

TEST_F(TokenizerTest, EmptyBosFeatureFails) {
    Param p = Settings(*dir_);
    p.set("bos-feature", std::string(""));
    NodeTokenizer t;
    EXPECT_FALSE(t.open(p));
    EXPECT_NE(t.what().find("bos-feature is undefined in dicrc"), std::string::npos);
}

}  // namespace
