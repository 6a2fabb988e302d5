#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/frontend/mecab/param.h"
#include "tests/engine/frontend/mecab/support/tiny_dictionary.h"

namespace {

using namespace orvane2::open_jtalk::MeCab;

bool Parse(Param& p, std::vector<const char*> args) {
    args.insert(args.begin(), "mecab");
    return p.open(static_cast<int>(args.size()), args.data(), kAnalyzerOptions);
}

TEST(Param, UserDictionaryTypeFormsAllSetTheValue) {
    const std::vector<std::vector<const char*>> forms = {
        {"-@s"}, {"-@", "s"}, {"--userdic-type=s"}, {"--userdic-type", "s"}};
    for (const auto& f : forms) {
        Param p;
        ASSERT_TRUE(Parse(p, f)) << p.what();
        EXPECT_EQ(p.get_string("userdic-type"), "s");
    }
    Param p;
    ASSERT_TRUE(Parse(p, {}));
    EXPECT_EQ(p.get_string("userdic-type"), "f");
}

TEST(Param, ErrorsNameTheArgument) {
    struct Case {
        std::vector<const char*> args;
        const char* what;
    };
    const Case cases[] = {
        {{"-ax"}, "`-ax` doesn't allow an argument"},
        {{"--all-morphs=1"}, "`--all-morphs=1` doesn't allow an argument"},
        {{"--nbest"}, "`--nbest` requires an argument"},
        {{"-d"}, "`-d` requires an argument"},
        {{"--nope"}, "unrecognized option `--nope`"},
        {{"-Z"}, "unrecognized option `-Z`"},
    };
    for (const Case& c : cases) {
        Param p;
        EXPECT_FALSE(Parse(p, c.args));
        EXPECT_EQ(p.what(), c.what);
    }
}

TEST(Param, BareDoubleDashEndsTheParse) {
    Param p;
    ASSERT_TRUE(Parse(p, {"a.txt", "--", "--nope", "-d"}));
    EXPECT_EQ(p.rest_args(), (std::vector<std::string>{"a.txt"}));
    EXPECT_FALSE(p.has("dicdir"));
}

TEST(Param, DefaultsAndResourceDefaults) {
    Param p;
    ASSERT_TRUE(Parse(p, {"-a", "-N", "3"}));
    EXPECT_TRUE(p.get_bool("all-morphs"));
    EXPECT_EQ(p.get_int("nbest"), 3);
    EXPECT_DOUBLE_EQ(p.get_double("theta"), 0.75);
    EXPECT_EQ(p.get_string("node-format"), "%m\t%H\n");
    EXPECT_TRUE(p.has("bos-format"));
    EXPECT_EQ(p.get_string("bos-format"), "");
    EXPECT_FALSE(p.has("unk-feature"));
    p.load("/nonexistent/dicrc");
    EXPECT_EQ(p.get_int("cost-factor"), 700);
    EXPECT_EQ(p.get_string("bos-feature"), "BOS/EOS,*,*,*,*,*,*,*,*");
    Param q;
    q.load("/nonexistent/dicrc");
    EXPECT_EQ(q.get_int("cost-factor"), 800);
}

TEST(Param, NoArgumentsGivesUnknownCommand) {
    Param p;
    EXPECT_TRUE(p.open(0, nullptr, kAnalyzerOptions));
    EXPECT_EQ(p.command_name(), "unknown");
}

TEST(Param, HelpAlignsTheDescriptions) {
    const Option opts[] = {{"ab", 'a', nullptr, "X", "first"},
                           {"long-flag", 'l', nullptr, nullptr, "second"},
                           {nullptr, 0, nullptr, nullptr, nullptr}};
    Param p;
    const char* argv[] = {"cmd"};
    ASSERT_TRUE(p.open(1, argv, opts));
    // w = max(2 + 1 + 3, 9 + 1) = 10; "ab=X" pads 10 - 4 + 1, "long-flag" 10 - 9 + 1.
    EXPECT_NE(p.help().find(" -a, --ab=X       first\n"), std::string::npos) << p.help();
    EXPECT_NE(p.help().find(" -l, --long-flag  second\n"), std::string::npos) << p.help();
    EXPECT_EQ(p.version(), "open_jtalk of 1.05\n");
}

}  // namespace

namespace {

// The rule: the analyzer takes no setting from dicrc, only the resource
// defaults for what its arguments left absent; a compile takes cost-factor
// and config-charset from it.
TEST(Param, ResourceFileGivesTheAnalyzerNothingAndTheCompileTwoSettings) {
    const std::filesystem::path dir = mecab_test::OutputDir("param_dicrc");
    std::filesystem::create_directories(dir);
    mecab_test::WriteText(dir / "dicrc",
                          "; a comment\n"
                          "# another\n"
                          "cost-factor = 650\r\n"
                          "bos-feature = BOS,mark\n"
                          "node-format-yomi = %m|\n"
                          "config-charset = EUC-JP\n"
                          "nbest = 3\n"
                          "dicdir = /elsewhere\n"
                          "no equals sign\n");
    Param analyzer;
    ASSERT_TRUE(Parse(analyzer, {"-N", "2"}));
    analyzer.load((dir / "dicrc").string());
    Param compiler;
    compiler.load((dir / "dicrc").string(), Param::kCompilerResources);
    struct Case {
        const char* key;
        const char* analyzer;  // nullptr: absent
        const char* compiler;
    };
    const Case cases[] = {
        {"cost-factor", "700", "650"},  // the option's default, not the file's
        {"config-charset", nullptr, "EUC-JP"},
        {"bos-feature", "BOS/EOS,*,*,*,*,*,*,*,*", "BOS/EOS,*,*,*,*,*,*,*,*"},
        {"node-format-yomi", "%pS%f[7]", "%pS%f[7]"},
        {"nbest", "2", nullptr},
        {"eval-size", "8", "8"},
        {"dicdir", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(analyzer.has(c.key), c.analyzer != nullptr) << c.key;
        if (c.analyzer != nullptr) EXPECT_EQ(analyzer.get_string(c.key), c.analyzer) << c.key;
        EXPECT_EQ(compiler.has(c.key), c.compiler != nullptr) << c.key;
        if (c.compiler != nullptr) EXPECT_EQ(compiler.get_string(c.key), c.compiler) << c.key;
    }
}

}  // namespace
