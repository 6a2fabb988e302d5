// The language-package builder: its compilers give the bytes the library
// reads (the same as the test fixtures' writers), faults are named by file
// and line, and the sample package it builds loads and analyses.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "nlp/api/nlp.h"
#include "tests/nlp/support/language_package.h"
#include "tools/nlppack/package_source.h"
#include "tools/nlppack/package_writer.h"

namespace {

namespace fs = std::filesystem;

std::string Source(const std::string& name) {
    return nlp_test::ReadFileBytes(std::string(NLPPACK_SAMPLE_SOURCE) + "/" + name);
}

TEST(PackageBuilder, CompilesTheSampleSourcesToTheLibrarysFormats) {
    std::vector<std::string> errors;
    EXPECT_EQ(nlppack::CompileMatrix("matrix.def", Source("smecab/matrix.def"), errors),
              nlp_test::MatrixBin());
    EXPECT_EQ(nlppack::CompileCharClasses("char.def", Source("smecab/char.def"), errors),
              nlp_test::CharBin());
    const std::string scratch = nlp_test::TestDir("nlppack/compile");
    const nlppack::Members built = nlppack::CompileWordList("sys.csv", Source("smecab/sys.csv"), "smecab/sys",
                                                            scratch + "/tool", errors);
    EXPECT_EQ(built, nlp_test::BuildSet(scratch, "smecab/sys", nlp_test::SystemWords(), false));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST(PackageBuilder, NamesEveryFaultByFileAndLine) {
    const struct {
        const char* kind;
        const char* text;
        const char* error;
    } cases[] = {
        {"matrix", "", "m: no size line"},
        {"matrix", "2 x\n", "m:1: expected \"PRECEDING FOLLOWING\""},
        {"matrix", "2 2\n# comment\n1 2 5\n", "m:3: expected \"PRECEDING_ID FOLLOWING_ID COST\""},
        {"matrix", "2 2\n1 1 40000\n", "m:2: expected"},
        {"char", "0x20 SPACE\n", "m:1: a range before any class"},
        {"char", "DEFAULT 0 0 1\n0x20 SPACE\n", "m:2: unknown class SPACE"},
        {"char", "DEFAULT 0 0 1\n0x30..0x20 DEFAULT\n", "m:2: expected \"0xFROM[..0xTO]"},
        {"char", "DEFAULT 0 0 1\n0x10000 DEFAULT\n", "m:2: expected"},
        {"char", "DEFAULT 2 0 1\n", "m:1: expected \"NAME INVOKE(0/1)"},
        {"char", "DEFAULT 0 0 1\nDEFAULT 0 0 1\n", "m:2: class DEFAULT repeated"},
        {"words", "東京\n", "m:1: expected \"KEY,RECORD\""},
        {"words", "東京,1,1,1000\n", "m:1: "},
        {"words", "# nothing\n", "m: no word"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> errors;
        const std::string kind = c.kind;
        if (kind == "matrix")
            nlppack::CompileMatrix("m", c.text, errors);
        else if (kind == "char")
            nlppack::CompileCharClasses("m", c.text, errors);
        else
            nlppack::CompileWordList("m", c.text, "w", nlp_test::TestDir("nlppack/faults") + "/w", errors);
        ASSERT_FALSE(errors.empty()) << c.text;
        EXPECT_EQ(errors.front().rfind(c.error, 0), 0u) << c.text << " gave " << errors.front();
    }
}

TEST(PackageBuilder, RefusesTextsWithoutACp932Form) {
    const std::string dir = nlp_test::TestDir("nlppack/cp932");
    nlp_test::WriteFileBytes(dir + "/good.utf8", "東京\n");
    nlp_test::WriteFileBytes(dir + "/emoji.utf8", "\xF0\x9F\x98\x80\n");
    nlp_test::WriteFileBytes(dir + "/broken.utf8", "\xE6\x9D\n");
    const nlppack::BuildResult built = nlppack::BuildPackage(dir);
    ASSERT_EQ(built.errors.size(), 2u);
    EXPECT_NE(built.errors[0].find("broken.utf8: not UTF-8"), std::string::npos);
    EXPECT_NE(built.errors[1].find("emoji.utf8: a character without a CP932 form"), std::string::npos);
    ASSERT_EQ(built.members.size(), 1u);
    EXPECT_EQ(built.members[0], (std::pair<std::string, std::string>("good", nlp_test::Cp932("東京\n"))));
}

// The package the build made with the command, as a directory and as a tar
// archive, read through the library's interface.
TEST(PackageBuilder, TheSamplePackageLoadsAndAnalyses) {
    nlp::Initialize();
    const std::string scratch = nlp_test::TestDir("nlppack/sample");
    const std::string dir = NLPPACK_SAMPLE_PACKAGE;
    ASSERT_TRUE(fs::exists(dir + "/smecab/sys.dic"));
    ASSERT_TRUE(nlp_test::RegisterPackage(scratch, dir, "sampledir", "0x74"));
    ASSERT_TRUE(
        nlp_test::RegisterPackage(scratch, dir + ".tar", "sampletar", "0x74", "LANGDICPKGTYPE\tTYPE_1\n"));
    for (const char* key : {"sampledir", "sampletar"}) {
        std::unique_ptr<nlp::INLP, void (*)(nlp::INLP*)> nlp(nlp::CreateNLP(key, nullptr, nullptr),
                                                             nlp::DestroyNLP);
        ASSERT_NE(nlp, nullptr) << key;
        ASSERT_TRUE(nlp->SetParam("EXEC", "0x74"));
        const std::string input = "東京に京都へ行く。";
        std::string out;
        EXPECT_EQ(nlp->ConvertToString(input.c_str(), input.size(), out, false), input.size()) << key;
        EXPECT_EQ(out, "<S>トウキョウニ$2_2キョ!ートエ$2_2イク!＊<F>") << key;
    }
    nlp::Terminate();
}

// The katakana of a phonetic text, without its marks.
std::string Kana(const std::string& phonetic) {
    std::string out;
    for (std::size_t i = 0; i < phonetic.size();) {
        const auto c = static_cast<unsigned char>(phonetic[i]);
        const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        const std::string ch = phonetic.substr(i, n);
        // U+30A1 .. U+30FC: katakana and the long-vowel mark.
        if (n == 3 && ch >= "\xE3\x82\xA1" && ch <= "\xE3\x83\xBC") out += ch;
        i += n;
    }
    return out;
}

// Numbers with counters, times, dates and pairs read through the library's
// interface with the sample package: the counters double, voice (through
// the rendaku rules) and take their native forms as a Japanese reader says
// them.
TEST(PackageBuilder, TheSamplePackageReadsCountersTimesDatesAndPairsAsSpoken) {
    nlp::Initialize();
    const std::string scratch = nlp_test::TestDir("nlppack/counters");
    ASSERT_TRUE(nlp_test::RegisterPackage(scratch, NLPPACK_SAMPLE_PACKAGE, "samplecount", "0x74"));
    std::unique_ptr<nlp::INLP, void (*)(nlp::INLP*)> nlp(nlp::CreateNLP("samplecount", nullptr, nullptr),
                                                         nlp::DestroyNLP);
    ASSERT_NE(nlp, nullptr);
    const struct {
        const char* input;
        const char* kana;
    } cases[] = {
        {"１本", "イッポン"},
        {"３本", "サンボン"},
        {"６本", "ロッポン"},
        {"１０本", "ジュッポン"},
        {"４本", "ヨンホン"},
        {"１匹", "イッピキ"},
        {"３匹", "サンビキ"},
        {"３杯", "サンバイ"},
        {"１回", "イッカイ"},
        {"８回", "ハッカイ"},
        {"３回", "サンカイ"},
        {"３階", "サンガイ"},
        {"１人", "ヒトリ"},
        {"２人", "フタリ"},
        {"３人", "サンニン"},
        {"１日", "ツイタチ"},
        {"２０日", "ハツカ"},
        {"１５日", "ジューゴニチ"},
        {"３千円", "サンゼンエン"},
        {"１００円", "ヒャクエン"},
        {"４：００", "ヨジ"},
        {"９：１５", "クジジューゴフン"},
        {"４時", "ヨジ"},
        {"９時", "クジ"},
        {"７時", "シチジ"},
        {"４／１", "シガツツイタチ"},
        {"４／１日", "シガツツイタチ"},
        {"１２／２４日", "ジューニガツニジューヨッカ"},
        {"３対１", "サンタイイチ"},
        {"１０対０", "ジュッタイゼロ"},
        {"６００", "ロッピャク"},
        {"３０００", "サンゼン"},
    };
    for (const auto& c : cases) {
        const std::string input = std::string("ペンを") + c.input + "買う";
        const std::string out = nlp_test::PhoneticText(*nlp, input.c_str());
        EXPECT_EQ(Kana(out), std::string("ペンオ") + c.kana + "カウ") << c.input << " " << out;
    }
    nlp.reset();
    nlp::Terminate();
}

}  // namespace
