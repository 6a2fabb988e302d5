#include "nlp/config/global_config.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "nlp/config/kro_stoi.h"
#include "tests/nlp/support/tar_writer.h"

namespace nlp {
namespace {

GlobalConfig FromFile(const std::string& name, const std::string& text) {
    const std::string path = nlp_test::TestDir("config") + "/" + name;
    nlp_test::WriteFileBytes(path, text);
    GlobalConfig config;
    EXPECT_TRUE(config.ReadFile(path.c_str()));
    return config;
}

TEST(GlobalConfig, DefaultsBeforeAnySetting) {
    GlobalConfig c;
    EXPECT_EQ(c.langDic, "");
    EXPECT_EQ(c.langDicKey, "default");
    EXPECT_EQ(c.output, "tmp");
    EXPECT_EQ(c.exec, 0x7c);
    EXPECT_EQ(c.dump, 0);
    EXPECT_TRUE(c.useRuby);
    EXPECT_EQ(c.bosWaitFirst, -1);
    EXPECT_EQ(c.eosWaitLast, -1);
    EXPECT_FALSE(c.outPos);
}

TEST(GlobalConfig, IntegerKeysParseWithBaseZeroAndMasks) {
    const struct {
        const char* key;
        const char* value;
        int GlobalConfig::*field;
        int expected;
    } cases[] = {
        {"EXEC", "0xff", &GlobalConfig::exec, 0x7f},
        {"DUMP", "65535", &GlobalConfig::dump, 0x3fff},
        {"EXEC", "010", &GlobalConfig::exec, 8},
        {"BOSWAITFIRST", " -5x", &GlobalConfig::bosWaitFirst, -5},
        {"EOSWAITLAST", "300", &GlobalConfig::eosWaitLast, 300},
    };
    for (const auto& c : cases) {
        GlobalConfig config;
        EXPECT_TRUE(config.SetValue(c.key, c.value));
        EXPECT_EQ(config.*(c.field), c.expected) << c.key << " " << c.value;
    }
}

TEST(GlobalConfig, PackageTypeNeedsExactlyType1) {
    for (const char* value : {"TYPE_0", "type_1", "TYPE_1 ", "1"}) {
        GlobalConfig c;
        c.SetValue("LANGDICPKGTYPE", value);
        EXPECT_EQ(c.langDicPkgType, 0) << value;
    }
    GlobalConfig c;
    c.SetValue("LANGDICPKGTYPE", "TYPE_1");
    EXPECT_EQ(c.langDicPkgType, 1);
}

TEST(GlobalConfig, UnknownAndCaseChangedKeysAreRefused) {
    GlobalConfig c;
    EXPECT_FALSE(c.SetValue("langdic", "x"));
    EXPECT_FALSE(c.SetValue("LANGDIC ", "x"));
    EXPECT_EQ(c.langDic, "");
    EXPECT_FALSE(c.SetValue(nullptr, "x"));
}

TEST(GlobalConfig, MalformedIntegersThrow) {
    GlobalConfig c;
    try {
        c.SetValue("BOSWAITFIRST", "abc");
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Kro::stoi");
    }
    EXPECT_THROW(c.SetValue("EXEC", ""), std::invalid_argument);
    EXPECT_THROW(c.SetValue("EXEC", "99999999999999999999"), std::out_of_range);
    EXPECT_EQ(Kro::stoi("0x10", 0), 16);
}

TEST(GlobalConfig, IntegersPastThirtyTwoBitsAreOutOfRange) {
    GlobalConfig c;
    EXPECT_THROW(c.SetValue("EXEC", "0x100000074"), std::out_of_range);
    EXPECT_EQ(c.exec, 0x7c);  // not taken as 0x74
    EXPECT_THROW(c.SetValue("BOSWAITFIRST", "4294967296"), std::out_of_range);
    EXPECT_THROW(c.SetValue("EOSWAITLAST", "-2147483649"), std::out_of_range);
    EXPECT_THROW(Kro::stoi("2147483648", 10), std::out_of_range);
    EXPECT_EQ(Kro::stoi("2147483647", 10), 2147483647);
    EXPECT_EQ(Kro::stoi("-2147483648", 10), -2147483647 - 1);
    EXPECT_TRUE(c.SetValue("BOSWAITFIRST", "2147483647"));
    EXPECT_EQ(c.bosWaitFirst, 2147483647);
}

TEST(GlobalConfig, ReadsTabSeparatedLinesAndSkipsTheRest) {
    const GlobalConfig c = FromFile("lines.conf",
                                    "; comment\n"
                                    ";LANGDIC\tignored\n"
                                    "LANGDICKEY\t\t\tvalue\tcomment\r\n"
                                    "LANGDIC x\n"
                                    "langdic\tlower\n"
                                    "\n"
                                    "OUTPUT\tout\n"
                                    "OUTPOS\t1\n"
                                    "OUTPOS\t1\n"
                                    "USERUBY\tfalse\n"
                                    "EXEC\t0x04");
    EXPECT_EQ(c.langDicKey, "value");
    EXPECT_EQ(c.langDic, "");
    EXPECT_EQ(c.output, "out");
    EXPECT_FALSE(c.outPos);
    EXPECT_FALSE(c.useRuby);
    EXPECT_EQ(c.exec, 4);
}

TEST(GlobalConfig, MissingFileIsFalseAndChangesNothing) {
    GlobalConfig c;
    EXPECT_FALSE(c.ReadFile("/nonexistent/nlp.conf"));
    EXPECT_FALSE(c.ReadFile(nullptr));
    EXPECT_EQ(c.langDicKey, "default");
}

TEST(GlobalConfig, BadIntegerLineThrowsAfterEarlierLinesApplied) {
    const std::string path = nlp_test::TestDir("config") + "/bad.conf";
    nlp_test::WriteFileBytes(path, "OUTPUT\tfirst\nEXEC\tnope\nVOICENAME\tlater\n");
    GlobalConfig c;
    EXPECT_THROW(c.ReadFile(path.c_str()), std::invalid_argument);
    EXPECT_EQ(c.output, "first");
    EXPECT_EQ(c.voiceName, "");
}

}  // namespace
}  // namespace nlp
