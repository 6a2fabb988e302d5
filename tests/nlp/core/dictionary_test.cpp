#include "nlp/core/dictionary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "nlp/core/lang_dic_version.h"
#include "tests/nlp/support/tar_writer.h"

namespace nlp {
namespace {

std::string MakeDirPackage(const std::string& name, const std::string& versionFile,
                           const std::string& content) {
    const std::string dir = nlp_test::TestDir("dicts/" + name);
    std::filesystem::remove(dir + "/VERSION");
    std::filesystem::remove(dir + "/VERSION.json");
    if (!versionFile.empty()) nlp_test::WriteFileBytes(dir + "/" + versionFile, content);
    return dir;
}

GlobalConfig ConfigFor(const std::string& path, const std::string& key, int exec = 0) {
    GlobalConfig config;
    config.langDic = path;
    config.langDicKey = key;
    config.exec = exec;
    return config;
}

TEST(Dictionary, PackageWithoutVersionFileLoadsWithEmptyVersion) {
    Dictionary d;
    EXPECT_TRUE(d.Load(ConfigFor(MakeDirPackage("none", "", ""), "k")));
    EXPECT_EQ(d.version(), "");
    EXPECT_EQ(d.kansai(), 0);
}

TEST(Dictionary, OneLineVersionGivesFlagsAndZeroNumbers) {
    Dictionary d;
    ASSERT_TRUE(
        d.Load(ConfigFor(MakeDirPackage("oneline", "VERSION", "1_2_smecab_kansai_standard_note\r\n"), "k")));
    EXPECT_EQ(d.kansai(), 1);
    EXPECT_EQ(d.chasen(), 0);
    EXPECT_EQ(d.nonStandard(), 0);
    EXPECT_EQ(d.version(), "0_0_0_smecab_kansai_standard");
}

TEST(Dictionary, DialectIsKansaiByItsFirstSixBytes) {
    const struct {
        const char* dialect;
        int kansai;
    } cases[] = {{"kansai", 1}, {"kansaiben", 1}, {"kansa", 0}, {"Kansai", 0}, {"hyoujun", 0}};
    for (const auto& c : cases) {
        Dictionary d;
        const std::string dir = std::string("dialect_") + c.dialect;
        ASSERT_TRUE(d.Load(ConfigFor(
            MakeDirPackage(dir, "VERSION", std::string("1_2_smecab_") + c.dialect + "_standard\n"), "k")));
        EXPECT_EQ(d.kansai(), c.kansai) << c.dialect;
    }
}

TEST(Dictionary, ShortOneLineVersionKeepsDefaults) {
    std::istringstream in("1_2_chasen");
    LangDicOneLinerVersion v(in);
    EXPECT_TRUE(v.loaded());
    EXPECT_EQ(v.analyzer(), "chasen");
    EXPECT_EQ(v.dialect(), "hyoujun");
    EXPECT_EQ(v.edition(), "standard");
    EXPECT_EQ(v.comment(), "");
}

TEST(Dictionary, JsonVersionReadsDottedNumbersAndStrings) {
    Dictionary d;
    const std::string json = R"({"version": {"major": 3, "minor": 14, "revision": 159},
        "m_analyzer": "chasen", "dialect": "hyoujun", "edition": "lite", "comment": 5})";
    ASSERT_TRUE(d.Load(ConfigFor(MakeDirPackage("json", "VERSION.json", json), "k")));
    EXPECT_EQ(d.version(), "3_14_159_chasen_hyoujun_lite");
    EXPECT_EQ(d.chasen(), 1);
    EXPECT_EQ(d.nonStandard(), 1);
}

TEST(Dictionary, JsonVersionWithHostileValuesFallsBackSafely) {
    const struct {
        std::string json;
        std::string expected;
    } cases[] = {
        {R"({"version": {"major": -5, "minor": 1e300, "revision": "7"}})",
         "0_18446744073709551615_0_smecab_hyoujun_standard"},
        {R"({"version": 4, "m_analyzer": null, "dialect": ["x"]})", "0_0_0___standard"},
        {R"([1, 2, 3])", "0_0_0_smecab_hyoujun_standard"},
        {R"({"version": {"major": 2.9}})", "2_0_0_smecab_hyoujun_standard"},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.json);
        LangDicJsonVersion v(in);
        ASSERT_TRUE(v.loaded()) << c.json;
        const std::string text = std::to_string(v.major()) + "_" + std::to_string(v.minor()) + "_" +
                                 std::to_string(v.revision()) + "_" + v.analyzer() + "_" + v.dialect() + "_" +
                                 v.edition();
        EXPECT_EQ(text, c.expected) << c.json;
    }
}

TEST(Dictionary, BrokenJsonLeavesNoVersionAndDoesNotFallBackToTheOneLiner) {
    const std::string dir = MakeDirPackage("badjson", "VERSION.json", "{\"version\": ");
    nlp_test::WriteFileBytes(dir + "/VERSION", "0_0_smecab_kansai_standard_x");
    Dictionary d;
    ASSERT_TRUE(d.Load(ConfigFor(dir, "k")));
    EXPECT_EQ(d.version(), "");
    EXPECT_EQ(d.kansai(), 0);
}

TEST(Dictionary, TarPackageIsReadUnderItsLangDirectory) {
    const std::string path = nlp_test::TestDir("dicts") + "/lang.tar";
    nlp_test::WriteFileBytes(path, nlp_test::TarArchive({{"VERSION", "top_level_is_not_read"},
                                                         {"lang/VERSION", "9_9_smecab_hyoujun_pro_c\r\n"}}));
    GlobalConfig config = ConfigFor(path, "k");
    config.langDicPkgType = 1;
    Dictionary d;
    ASSERT_TRUE(d.Load(config));
    EXPECT_EQ(d.version(), "0_0_0_smecab_hyoujun_pro");
}

TEST(Dictionary, EmptyPathDoesNotLoad) {
    Dictionary d;
    EXPECT_FALSE(d.Load(ConfigFor("", "k")));
}

TEST(Dictionary, StagesThatCannotLoadFailTheLoad) {
    // The default stages need the morphological analyzer's dictionaries,
    // which this package does not provide.
    Dictionary d;
    EXPECT_FALSE(d.Load(ConfigFor(MakeDirPackage("stages", "", ""), "k", 0x7c)));
    EXPECT_EQ(d.morphology(), nullptr);
    EXPECT_EQ(d.alphabetModel(), nullptr);
}

TEST(Librarian, SecondLoadReplacesTheEntryAndEarlierHoldersKeepTheOld) {
    Librarian registry;
    const std::string a = MakeDirPackage("lib_a", "VERSION", "0_0_smecab_kansai_standard_");
    const std::string b = MakeDirPackage("lib_b", "VERSION", "0_0_smecab_hyoujun_standard_");
    std::lock_guard<std::mutex> lock(registry.mutex());
    ASSERT_TRUE(registry.Load(ConfigFor(a, "key")));
    std::shared_ptr<Dictionary> first = registry.At("key");
    ASSERT_TRUE(registry.Load(ConfigFor(b, "key")));
    EXPECT_EQ(registry.Size(), 1u);
    EXPECT_EQ(first->kansai(), 1);
    EXPECT_EQ(registry.At("key")->kansai(), 0);
    EXPECT_FALSE(registry.Load(ConfigFor("", "key")));
    EXPECT_EQ(registry.At("key")->kansai(), 0);
    EXPECT_THROW(registry.At("other"), std::out_of_range);
}

TEST(Librarian, AcquireSharesByKeyAndRefusesAnotherPath) {
    Librarian registry;
    const std::string a = MakeDirPackage("acq_a", "", "");
    const std::string b = MakeDirPackage("acq_b", "", "");
    auto first = registry.Acquire(ConfigFor(a, "key"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(registry.Acquire(ConfigFor(a, "key")), first);
    EXPECT_EQ(registry.Acquire(ConfigFor("", "key")), first);
    EXPECT_EQ(registry.Acquire(ConfigFor(b, "key")), nullptr);
    auto priv = registry.Acquire(ConfigFor(a, ""));
    ASSERT_NE(priv, nullptr);
    EXPECT_NE(priv, first);
    EXPECT_EQ(registry.Size(), 1u);
    EXPECT_TRUE(registry.Unload("key"));
    EXPECT_TRUE(registry.Unload("key"));
    EXPECT_EQ(first.use_count(), 1);
}

TEST(Librarian, KeysHashWithFnv1a) {
    Fnv1aHash hash;
    EXPECT_EQ(hash(""), static_cast<std::size_t>(0xcbf29ce484222325ULL));
    EXPECT_EQ(hash("a"), static_cast<std::size_t>(0xaf63dc4c8601ec8cULL));
}

}  // namespace
}  // namespace nlp
