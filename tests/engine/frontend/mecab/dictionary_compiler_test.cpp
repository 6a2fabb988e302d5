#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/frontend/mecab/dictionary.h"
#include "engine/frontend/mecab/dictionary_compiler.h"
#include "engine/frontend/mecab/param.h"
#include "tests/engine/frontend/mecab/support/tiny_dictionary.h"
#include "tests/support/failing_sink.h"
#include "tests/support/log_capture.h"

namespace {

using namespace orvane2::open_jtalk::MeCab;
namespace fs = std::filesystem;

class DictionaryCompilerTest : public ::testing::Test {
protected:
    void SetUp() override {
        src_ = mecab_test::OutputDir("compiler_src");
        out_ = mecab_test::OutputDir("compiler_out");
        mecab_test::WriteNounSources(src_);
        fs::remove_all(out_);
        fs::create_directories(out_);
    }
    int Run(const char* flag) {
        const std::string s = src_.string();
        const std::string o = out_.string();
        const char* argv[8] = {"mecab-dict-index", "-d", s.c_str(), "-o", o.c_str(), flag, "-t", "utf-8"};
        testing::internal::CaptureStdout();
        sorvel_test::CaptureLog();
        const int rc = DictionaryIndexMain(8, argv, nullptr);
        stdout_ = testing::internal::GetCapturedStdout();
        sorvel_test::TakeCapturedLog();
        return rc;
    }
    std::vector<std::string> Outputs() const {
        std::vector<std::string> names;
        for (const char* n : {"char.bin", "unk.dic", "sys.dic", "matrix.bin", "model.bin"})
            if (fs::exists(out_ / n)) names.push_back(n);
        return names;
    }
    fs::path src_;
    fs::path out_;
    std::string stdout_;
};

TEST_F(DictionaryCompilerTest, FlagsChooseTheSteps) {
    struct Case {
        const char* flag;
        std::vector<std::string> outputs;
    };
    const Case cases[] = {
        {"-w", {"char.bin", "unk.dic", "sys.dic", "matrix.bin"}},  // no build flag: every step
        {"--build-matrix", {"matrix.bin"}},
        {"-U", {"char.bin", "unk.dic"}},
        {"-C", {"char.bin"}},
        {"-s", {"sys.dic"}},
    };
    for (const Case& c : cases) {
        fs::remove_all(out_);
        fs::create_directories(out_);
        EXPECT_EQ(Run(c.flag), 0) << c.flag;
        EXPECT_EQ(Outputs(), c.outputs) << c.flag;
    }
    fs::remove_all(out_);
    fs::create_directories(out_);
    EXPECT_EQ(Run("-M"), 0);
    EXPECT_NE(stdout_.find("model.def is not found. skipped."), std::string::npos) << stdout_;
}

TEST_F(DictionaryCompilerTest, UnknownWordDictionaryHasOneEntryPerCategory) {
    ASSERT_EQ(Run("-U"), 0);
    Dictionary unk;
    ASSERT_TRUE(unk.open((out_ / "unk.dic").string())) << unk.what();
    EXPECT_EQ(unk.type(), MECAB_UNK_DIC);
    EXPECT_EQ(unk.size(), 7u);
    const auto r = unk.exactMatchSearch("KATAKANA", 8);
    ASSERT_NE(r.value, -1);
    EXPECT_STREQ(unk.feature(*unk.token(r)), "unknown,katakana");
}

TEST_F(DictionaryCompilerTest, OptionErrorsFailWithTheBanner) {
    const char* argv[8] = {"mecab-dict-index", "--bogus", "x", "x", "x", "x", "x", "x"};
    testing::internal::CaptureStdout();
    EXPECT_EQ(DictionaryIndexMain(8, argv, nullptr), -1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              "unrecognized option `--bogus`\n\nMeCab: Yet Another Part-of-Speech and Morphological "
              "Analyzer\ntry '--help' for more information.\n");
}

TEST_F(DictionaryCompilerTest, UserTextCompilesIntoTheImage) {
    const std::string s = src_.string();
    const char* argv[8] = {"mecab-dict-index", "-d", s.c_str(), "-u", "dummy", "-@", "s", "猫,1,1,10,noun\n"};
    DictionaryImage image;
    sorvel_test::CaptureLog();
    ASSERT_EQ(DictionaryIndexMain(8, argv, &image), 0);
    sorvel_test::TakeCapturedLog();
    EXPECT_EQ(image.type, 1u);
    EXPECT_EQ(image.lexsize, 1u);
    EXPECT_EQ(image.magic ^ DictionaryMagicID, 72u + image.dsize + image.tsize + image.fsize);
    EXPECT_FALSE(fs::exists("dummy"));
}

TEST_F(DictionaryCompilerTest, NodeFormatReplacesTheFeature) {
    const std::string s = src_.string();
    const char* argv[8] = {"mecab-dict-index", "-d", s.c_str(), "-F",
                           "[%m|%H]",          "-u", "dummy",   (src_ / "nouns.csv").string().c_str()};
    const std::string csv = (src_ / "nouns.csv").string();
    argv[7] = csv.c_str();
    DictionaryImage image;
    sorvel_test::CaptureLog();
    ASSERT_EQ(DictionaryIndexMain(8, argv, &image), 0);
    sorvel_test::TakeCapturedLog();
    Dictionary d;
    d.open(std::make_unique<DictionaryImage>(std::move(image)));
    const auto r = d.exactMatchSearch("猫", 3);
    ASSERT_NE(r.value, -1);
    EXPECT_STREQ(d.feature(*d.token(r)), "[猫|noun,common,猫]");
}

TEST_F(DictionaryCompilerTest, ResourceFileGivesTheCompileOnlyItsCostFactorAndConfigCharset) {
    // Output formats of the analyzer in dicrc must not reach the features;
    // -F on the command line still does (NodeFormatReplacesTheFeature).
    mecab_test::WriteText(src_ / "dicrc", "node-format = XX%m\nwakati = 1\ncost-factor = 650\n");
    ASSERT_EQ(Run("-s"), 0);
    Dictionary sys;
    ASSERT_TRUE(sys.open((out_ / "sys.dic").string())) << sys.what();
    const auto r = sys.exactMatchSearch("猫", 3);
    ASSERT_NE(r.value, -1);
    EXPECT_STREQ(sys.feature(*sys.token(r)), "noun,common,猫");

    Param p;
    p.load((src_ / "dicrc").string(), Param::kCompilerResources);
    EXPECT_EQ(p.get_string("cost-factor"), "650");
    EXPECT_FALSE(p.has("node-format"));
    EXPECT_FALSE(p.has("wakati"));
}

}  // namespace

namespace {

using namespace orvane2::open_jtalk::MeCab;
namespace fs = std::filesystem;

struct RunResult {
    int rc;
    std::string err;
};

RunResult RunCompiler(std::vector<std::string> args) {
    args.insert(args.begin(), "mecab-dict-index");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    testing::internal::CaptureStdout();
    sorvel_test::CaptureLog();
    const int rc = DictionaryIndexMain(static_cast<int>(argv.size()), argv.data(), nullptr);
    testing::internal::GetCapturedStdout();
    return {rc, sorvel_test::TakeCapturedLog()};
}

class CompilerFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        src_ = mecab_test::OutputDir("failure_src");
        out_ = mecab_test::OutputDir("failure_out");
        mecab_test::WriteNounSources(src_);
        fs::remove_all(out_);
        fs::create_directories(out_);
    }
    fs::path src_;
    fs::path out_;
};

TEST_F(CompilerFailureTest, RealArgumentCountIsParsed) {
    // Nine entries: the last option is read as well.
    RunResult r = RunCompiler({"-d", src_.string(), "-o", out_.string(), "-f", "UTF-8", "-t", "UTF-8"});
    EXPECT_EQ(r.rc, 0) << r.err;
    Dictionary sys;
    ASSERT_TRUE(sys.open((out_ / "sys.dic").string())) << sys.what();
    EXPECT_STREQ(sys.charset(), "UTF-8");
    // Three entries: nothing past them is read (the sanitizer build checks).
    fs::remove_all(out_);
    fs::create_directories(out_);
    const std::string o = "--outdir=" + out_.string();
    r = RunCompiler({"-d" + src_.string(), o, "--build-matrix"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(fs::exists(out_ / "matrix.bin"));
    EXPECT_FALSE(fs::exists(out_ / "sys.dic"));
}

TEST_F(CompilerFailureTest, EveryFailureGivesMinusOneItsReasonAndNoOutput) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& src)> damage;
        std::vector<std::string> flags;
        std::string reason;  // "SRC" stands for the source folder
    };
    const Case cases[] = {
        // The minimal 1 x 1 matrix fits none of the nouns' ids.
        {"missing matrix.def",
         [](const fs::path& s) { fs::remove(s / "matrix.def"); },
         {},
         "invalid ids are found lid=1 rid=1 (SRC/nouns.csv line 1)"},
        {"malformed row",
         [](const fs::path& s) { mecab_test::WriteText(s / "more.csv", "cat,1,1\n"); },
         {"-s"},
         "format error: cat,1,1 (SRC/more.csv line 1)"},
        {"ids and cost not numbers",
         [](const fs::path& s) {
             mecab_test::WriteText(s / "more.csv", "dog,1,1,5,noun\nbird,x,y,z,noun\n");
         },
         {"-s"},
         "not a number in column 2 (left id): x (SRC/more.csv line 2)"},
        {"cost beyond 32 bits",
         [](const fs::path& s) {
             mecab_test::WriteText(s / "more.csv", "bird,1,1,99999999999999999999,noun\n");
         },
         {"-s"},
         "not a number in column 4 (cost): 99999999999999999999 (SRC/more.csv line 1)"},
        {"id with trailing text",
         [](const fs::path& s) { mecab_test::WriteText(s / "more.csv", "bird,1x,1,5,noun\n"); },
         {"-s"},
         "not a number in column 2 (left id): 1x (SRC/more.csv line 1)"},
        {"id out of range",
         [](const fs::path& s) { mecab_test::WriteText(s / "more.csv", "cat,1,5,10,noun\n"); },
         {"-s"},
         "invalid ids are found lid=1 rid=5 (SRC/more.csv line 1)"},
        // Matrix sizes are whole numbers of 16 bits: "-1 -1" read by atoi
        // would make a sys.dic that takes any id.
        {"matrix sizes negative",
         [](const fs::path& s) { mecab_test::WriteText(s / "matrix.def", "-1 -1\n"); },
         {"-s"},
         "format error: -1 -1 (SRC/matrix.def line 1)"},
        {"matrix size with trailing text",
         [](const fs::path& s) { mecab_test::WriteText(s / "matrix.def", "5x 5\n0 0 1\n"); },
         {"-s"},
         "format error: 5x 5 (SRC/matrix.def line 1)"},
        {"matrix with one size",
         [](const fs::path& s) { mecab_test::WriteText(s / "matrix.def", "5\n"); },
         {"-s"},
         "format error: 5 (SRC/matrix.def line 1)"},
        {"matrix row out of range",
         [](const fs::path& s) { mecab_test::WriteText(s / "matrix.def", "2 2\n0 2 5\n"); },
         {"--build-matrix"},
         "index values are out of range (SRC/matrix.def line 2)"},
        {"matrix cost not a number",
         [](const fs::path& s) { mecab_test::WriteText(s / "matrix.def", "2 2\n0 1 5\n1 1 x\n"); },
         {"--build-matrix"},
         "not a number: 1 1 x (SRC/matrix.def line 3)"},
        {"blank line in unk.def",
         [](const fs::path& s) {
             mecab_test::WriteText(s / "unk.def",
                                   std::string(mecab_test::kUnkDef) + "\nDEFAULT,1,1,8000,x\n");
         },
         {"-U"},
         "format error: "},
        {"the empty-column mark written out",
         [](const fs::path& s) { mecab_test::WriteText(s / "more.csv", "bird,1,1,2147483647,noun\n"); },
         {"-s"},
         "a value reserved for an empty column in column 4 (cost): 2147483647 (SRC/more.csv line 1)"},
        {"a folder named like a source",
         [](const fs::path& s) { fs::create_directories(s / "d.csv"); },
         {"-s"},
         "cannot read SRC/d.csv: Is a directory"},
        // char.def (16 lines) with one more line.
        {"char.def code not hexadecimal",
         [](const fs::path& s) {
             mecab_test::WriteText(s / "char.def", std::string(mecab_test::kCharDef) + "0xZZ KANJI\n");
         },
         {"-C"},
         "no hex value: 0xZZ (SRC/char.def line 17)"},
        {"char.def code with trailing text",
         [](const fs::path& s) {
             mecab_test::WriteText(s / "char.def",
                                   std::string(mecab_test::kCharDef) + "0x4E00zz..0x4E01 KANJI\n");
         },
         {"-C"},
         "no hex value: 0x4E00zz (SRC/char.def line 17)"},
        {"char.def flag not a number",
         [](const fs::path& s) {
             mecab_test::WriteText(s / "char.def", std::string(mecab_test::kCharDef) + "SYMBOL x 0 0\n");
         },
         {"-C"},
         "not a number from 0 to 1 in column 2 (invoke): x (SRC/char.def line 17)"},
        {"char.def length out of range",
         [](const fs::path& s) {
             mecab_test::WriteText(s / "char.def", std::string(mecab_test::kCharDef) + "SYMBOL 0 1 16\n");
         },
         {"-C"},
         "not a number from 0 to 15 in column 4 (length): 16 (SRC/char.def line 17)"},
        {"unknown source charset",
         [](const fs::path&) {},
         {"-f", "BOGUS"},
         "unknown charset BOGUS given as dictionary-charset"},
        {"unknown output charset",
         [](const fs::path&) {},
         {"-t", "BOGUS"},
         "unknown charset BOGUS given as charset"},
        {"no sources",
         [](const fs::path& s) { fs::remove(s / "nouns.csv"); },
         {"-s"},
         "no dictionaries are specified"},
    };
    for (const Case& c : cases) {
        SetUp();
        c.damage(src_);
        std::vector<std::string> args = {"-d", src_.string(), "-o", out_.string()};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        const RunResult r = RunCompiler(args);
        EXPECT_EQ(r.rc, -1) << c.name;
        std::string reason = c.reason;
        if (reason.find("SRC") != std::string::npos) reason.replace(reason.find("SRC"), 3, src_.string());
        EXPECT_NE(r.err.find(reason), std::string::npos) << c.name << ": " << r.err;
        EXPECT_TRUE(fs::is_empty(out_)) << c.name;
    }
}

TEST_F(CompilerFailureTest, RowsWithoutAWordOrThatCannotBeConvertedAreSkippedWithTheirLine) {
    mecab_test::WriteText(src_ / "more.csv", ",1,1,10,noun,none\n犬,1,1,10,noun,犬\n😀,1,1,10,noun,emoji\n");
    const RunResult r =
        RunCompiler({"-d", src_.string(), "-o", out_.string(), "-s", "-f", "UTF-8", "-t", "EUC-JP"});
    ASSERT_EQ(r.rc, 0) << r.err;
    const std::string more = (src_ / "more.csv").string();
    EXPECT_NE(r.err.find("empty word is found, discard this line (" + more + " line 1)"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("iconv conversion failed. skip this entry (" + more + " line 3)"), std::string::npos)
        << r.err;
    Dictionary sys;
    ASSERT_TRUE(sys.open((out_ / "sys.dic").string())) << sys.what();
    EXPECT_EQ(sys.size(), 7u);  // the six nouns and 犬
    EXPECT_NE(sys.exactMatchSearch("\xB8\xA4", 2).value, -1);
}

TEST_F(CompilerFailureTest, InvalidUtf8RowsOfAUtf8SourceAreSkippedWithTheirLine) {
    // Source and output both UTF-8: no conversion runs, the text is checked.
    mecab_test::WriteText(src_ / "more.csv",
                          "\xff\xfe,1,1,10,noun\n犬,1,1,10,noun,\xc3\n鳥,1,1,10,noun,鳥\n");
    const RunResult r =
        RunCompiler({"-d", src_.string(), "-o", out_.string(), "-s", "-f", "UTF-8", "-t", "UTF-8"});
    ASSERT_EQ(r.rc, 0) << r.err;
    const std::string more = (src_ / "more.csv").string();
    for (const char* line : {" line 1)", " line 2)"})
        EXPECT_NE(r.err.find("invalid UTF-8. skip this entry (" + more + line), std::string::npos) << r.err;
    Dictionary sys;
    ASSERT_TRUE(sys.open((out_ / "sys.dic").string())) << sys.what();
    EXPECT_EQ(sys.size(), 7u);  // the six nouns and 鳥
}

TEST_F(CompilerFailureTest, BlankUnknownWordLinesAreFormatErrors) {
    mecab_test::WriteText(src_ / "unk.def", std::string(mecab_test::kUnkDef) + "\nDEFAULT,1,1,8000,x\n");
    const RunResult r = RunCompiler({"-d", src_.string(), "-o", out_.string(), "-U"});
    EXPECT_EQ(r.rc, -1);
    // Both readers of unk.def refuse the line: the category check and the
    // unknown-word dictionary.
    EXPECT_NE(r.err.find("[n >= 1] format error: \n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[n == 5] format error:  (" + (src_ / "unk.def").string() + " line 8)"),
              std::string::npos)
        << r.err;
}

TEST_F(CompilerFailureTest, WithoutMatrixDefTheMinimalMatrixIsBuilt) {
    fs::remove(src_ / "matrix.def");
    const RunResult r = RunCompiler({"-d", src_.string(), "-o", out_.string(), "--build-matrix"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(r.err.find((src_ / "matrix.def").string() + " is not found. minimum setting is used."),
              std::string::npos)
        << r.err;
    EXPECT_EQ(mecab_test::ReadBytes(out_ / "matrix.bin"), std::string("\1\0\1\0\0\0", 6));
}

TEST_F(CompilerFailureTest, UncreatableOutputNamesThePathAndTheCause) {
    const fs::path missing = out_ / "no" / "such" / "dir";
    const RunResult r = RunCompiler({"-d", src_.string(), "-o", missing.string()});
    EXPECT_EQ(r.rc, -1);
    for (const char* name : {"char.bin", "unk.dic", "sys.dic", "matrix.bin"})
        EXPECT_NE(r.err.find("cannot create " + (missing / name).string() + ": No such file or directory"),
                  std::string::npos)
            << name << ": " << r.err;
    EXPECT_EQ(r.err.find("permission denied"), std::string::npos) << r.err;
}

TEST_F(CompilerFailureTest, ASinkFailingPartWayLeavesTheEarlierBuildAsItWas) {
    ASSERT_EQ(RunCompiler({"-d", src_.string(), "-o", out_.string()}).rc, 0);
    std::map<std::string, std::string> before;
    for (const auto& e : fs::directory_iterator(out_))
        before[e.path().filename().string()] = mecab_test::ReadBytes(e.path());
    ASSERT_EQ(before.size(), 4u);
    // Fail inside char.bin, inside the dictionaries and inside matrix.bin.
    for (const std::size_t budget :
         {std::size_t{4096}, std::size_t{262208 + 100},
          before["char.bin"].size() + before["unk.dic"].size() + before["sys.dic"].size() + 20}) {
        RunResult r{};
        {
            sorvel_test::FailingSink full(budget);
            r = RunCompiler({"-d", src_.string(), "-o", out_.string()});
            EXPECT_TRUE(full.Tripped()) << budget;
        }
        EXPECT_EQ(r.rc, -1) << budget;
        EXPECT_NE(r.err.find(": No space left on device"), std::string::npos) << budget << ": " << r.err;
        std::map<std::string, std::string> after;
        for (const auto& e : fs::directory_iterator(out_))
            after[e.path().filename().string()] = mecab_test::ReadBytes(e.path());
        EXPECT_TRUE(after == before) << budget;
    }
}

TEST_F(CompilerFailureTest, FailedRebuildKeepsThePreviousFile) {
    ASSERT_EQ(RunCompiler({"-d", src_.string(), "-o", out_.string(), "-s"}).rc, 0);
    const std::string before = mecab_test::ReadBytes(out_ / "sys.dic");
    mecab_test::WriteText(src_ / "more.csv", "cat,1,1\n");
    EXPECT_EQ(RunCompiler({"-d", src_.string(), "-o", out_.string(), "-s"}).rc, -1);
    EXPECT_EQ(mecab_test::ReadBytes(out_ / "sys.dic"), before);
    for (const auto& e : fs::directory_iterator(out_)) EXPECT_EQ(e.path().extension(), ".dic") << e.path();
}

TEST_F(CompilerFailureTest, MissingUnknownWordSourceGivesTheMinimalEntries) {
    fs::remove(src_ / "char.def");
    fs::remove(src_ / "unk.def");
    const RunResult r = RunCompiler({"-d", src_.string(), "-o", out_.string(), "-U"});
    EXPECT_EQ(r.rc, 0) << r.err;
    Dictionary unk;
    ASSERT_TRUE(unk.open((out_ / "unk.dic").string())) << unk.what();
    EXPECT_EQ(unk.size(), 2u);
    EXPECT_NE(unk.exactMatchSearch("SPACE", 5).value, -1);
}

}  // namespace
