#include "engine/foundation/configuration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/foundation/exceptions.h"
#include "engine/foundation/memory_stream.h"
#include "tests/support/test_files.h"

namespace orvane2 {
namespace {

std::string WriteSettings(const std::string& name, const std::string& text) {
    const auto path = testing::TestOutputDir("configuration") / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

TEST(ConfigurationTest, LoadParsesKeysValuesQuotesAndComments) {
    Configuration config;
    ASSERT_TRUE(config.Load(WriteSettings("basic.cfg",
                                          "  NAME =  \"quoted value\"  ;;; comment\r\n"
                                          "EMPTY=\n"
                                          "BLANK =   \t\n"
                                          ";;; whole-line comment\n"
                                          "\n"
                                          "single = 'x'\n"
                                          "mixed = \"x'\n"
                                          "a bare line\n"
                                          "DUP = first\n"
                                          "DUP = second\n"
                                          "LAST=no newline")));
    EXPECT_EQ(config.GetValue("NAME"), "quoted value");
    EXPECT_TRUE(config.HasKey("EMPTY"));
    EXPECT_EQ(config.GetValue("EMPTY"), "");
    EXPECT_EQ(config.GetValue("BLANK"), "");
    EXPECT_EQ(config.GetValue("single"), "x");
    EXPECT_EQ(config.GetValue("mixed"), "\"x'");
    EXPECT_EQ(config.GetValue(""), "a bare line");
    EXPECT_EQ(config.GetValue("DUP"), "second");
    EXPECT_EQ(config.GetValue("LAST"), "no newline");
    EXPECT_EQ(config.GetValue("absent"), "");
    EXPECT_EQ(config.GetEntries().size(), 8u);
}

TEST(ConfigurationTest, EmptyKeyStopsLoadKeepingEarlierLines) {
    Configuration config;
    config.Set("old", "gone");
    EXPECT_FALSE(config.Load(WriteSettings("empty-key.cfg", "A=1\n= 2\nB=3\n")));
    EXPECT_EQ(config.GetValue("A"), "1");
    EXPECT_FALSE(config.HasKey("B"));
    EXPECT_FALSE(config.HasKey("old"));
}

TEST(ConfigurationTest, UnreadableFileLeavesTableUnchanged) {
    Configuration config;
    config.Set("kept", "yes");
    EXPECT_FALSE(config.Load("/nonexistent/dir/settings.cfg"));
    EXPECT_EQ(config.GetValue("kept"), "yes");
}

struct ListCase {
    std::string text;
    char separator;
    std::vector<std::string> items;
};

TEST(ConfigurationTest, ParseListSplitsWithBackslashEscape) {
    const ListCase cases[] = {
        {"", ',', {}},
        {"a,b,,c,", ',', {"a", "b", "", "c"}},
        {"a\\,b", ',', {"a,b"}},
        {"a\\nb,c", ',', {"a\\nb", "c"}},
        {"end\\", ',', {"end\\"}},
        {",", ',', {""}},
        {"x;y", ';', {"x", "y"}},
    };
    for (const ListCase& c : cases) {
        std::vector<std::string> items;
        Configuration::ListGetter getter(items, c.separator);
        EXPECT_TRUE(Configuration::ParseList(c.text, getter)) << c.text;
        EXPECT_EQ(items, c.items) << c.text;
    }
}

TEST(ConfigurationTest, RejectingGetterEndsParse) {
    struct FirstOnly : Configuration::IListGetter {
        int calls = 0;
        bool Add(const std::string&) override { return ++calls == 1; }
        char GetSeparator() override { return ','; }
    } getter;
    EXPECT_FALSE(Configuration::ParseList("a,b,c", getter));
    EXPECT_EQ(getter.calls, 2);
}

TEST(ConfigurationTest, GetOfAbsentKeyGivesNoItems) {
    Configuration config;
    std::vector<std::string> items;
    Configuration::ListGetter getter(items, ',');
    EXPECT_TRUE(config.Get("MISSING", getter));
    EXPECT_TRUE(items.empty());
    config.Set("LIST", "p,q");
    EXPECT_TRUE(config.GetList("LIST", getter));
    EXPECT_EQ(items, (std::vector<std::string>{"p", "q"}));
}

TEST(ConfigurationTest, GetListReadsRowsOfPairs) {
    Configuration config;
    config.Set("TABLE", "x:1;;y:2;a\\:b:c\\;d");
    config.Set("BAD", "x:1;y");
    config.Set("DUP", "x:1;x:2");
    std::map<std::string, std::string> table;
    Configuration::TableGetter getter(table, ';', ':');
    ASSERT_TRUE(config.GetList("TABLE", getter));
    EXPECT_EQ(table, (std::map<std::string, std::string>{{"x", "1"}, {"y", "2"}, {"a:b", "c;d"}}));

    std::map<std::string, std::string> other;
    Configuration::TableGetter other_getter(other, ';', ':');
    EXPECT_FALSE(config.GetList("BAD", other_getter));
    EXPECT_FALSE(config.GetTable("DUP", other_getter));
    EXPECT_TRUE(config.GetList("MISSING", other_getter));
}

TEST(ConfigurationTest, StreamFormRoundTripsAndReplacesTable) {
    Configuration config;
    config.Set("B", "two");
    config.Set("A", "");
    config.Set("B", "2");
    MemoryStream stream;
    config.ToStream(stream);
    stream.Seek(0, FROM_BEGIN);
    Configuration back;
    back.Set("stale", "x");
    back.FromStream(stream);
    EXPECT_EQ(back.GetEntries(), config.GetEntries());
    EXPECT_EQ(back.GetValue("B"), "2");

    MemoryStream truncated;
    truncated.Write(stream.GetData(), stream.GetSize() - 1);
    truncated.Seek(0, FROM_BEGIN);
    EXPECT_THROW(back.FromStream(truncated), StreamException);
}

}  // namespace
}  // namespace orvane2
