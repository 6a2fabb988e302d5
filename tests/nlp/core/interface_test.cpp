/*
 * Exercises the library's entry points and their C twins, pinning what they return, refuse or
 * throw. Tests that need a dictionary follow one path: Initialize sets up the registry, a manager
 * loads a small package through a configuration file, and CreateNLP finds the dictionary by its
 * key. The registry is shared by the whole process, so the fixture tears it down after each test,
 * once the objects local to the test body are gone.
 */
#include "nlp/api/nlp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "nlp/core/dictionary_objects.h"
#include "nlp/config/kro_singleton.h"
#include "nlp/core/nlp_impl.h"
#include "tests/nlp/support/tar_writer.h"

namespace nlp {
namespace {

using NotInitialized = Kro::Singleton<Librarian>::NotInitializedException;

// Each test starts and ends uninitialised.
class Interface : public ::testing::Test {
protected:
    // Runs even after a test that never initialised or already terminated, so Terminate has to
    // accept a registry that is not there.
    void TearDown() override { Terminate(); }

    // An empty version writes no VERSION file, so the package is then a directory without one. The
    // returned path goes into the LANGDIC line or straight into a load call.
    static std::string Package(const std::string& name, const std::string& version = "") {
        const std::string dir = nlp_test::TestDir("api/" + name);
        if (!version.empty()) nlp_test::WriteFileBytes(dir + "/VERSION", version);
        return dir;
    }

    // A configuration file that loads the package without analysis stages.
    static std::string ConfigFile(const std::string& name, const std::string& package,
                                  const std::string& key) {
        const std::string path = nlp_test::TestDir("api") + "/" + name + ".conf";
        nlp_test::WriteFileBytes(path, "LANGDIC\t" + package + "\nLANGDICKEY\t" + key + "\nEXEC\t0\n");
        return path;
    }
};

// No Initialize here: the version and the destroy functions, given null, must work with no
// registry.
TEST_F(Interface, VersionAndNullDestroys) {
    EXPECT_STREQ(Version(), "0.1");
    DestroyDicMng(nullptr);
    DestroyNLP(nullptr);
    DestroyNLPForSplitting(nullptr);
    DestroySystemDic(nullptr);
    DestroyText(nullptr);
    DestroyUserKeywordDics(nullptr);
    DestroyUserWordDics(nullptr);
    destroy_dicmng(nullptr);
    destroy_text(nullptr);
}

TEST_F(Interface, RegistryCallsThrowBeforeInitializeAndAfterTerminate) {
    EXPECT_THROW(CreateNLP("x", nullptr, nullptr), NotInitialized);
    EXPECT_THROW(CreateSystemDic("x"), NotInitialized);
    // Creating the manager needs no registry. Its calls throw only once they get past their
    // argument checks.
    std::unique_ptr<IDicMng> manager(CreateDicMng());
    EXPECT_FALSE(manager->Load(nullptr, "p", tts::TYPE_0));  // argument checks come first
    EXPECT_FALSE(manager->LoadConfigFile(""));
    EXPECT_THROW(manager->Load("k", "p", tts::TYPE_0), NotInitialized);
    EXPECT_THROW(manager->IsLoaded("k"), NotInitialized);
    EXPECT_THROW(manager->UnloadAll(), NotInitialized);
    Initialize();
    // Initialising twice is allowed and is not counted: the single Terminate below makes CreateNLP
    // throw again.
    Initialize();
    // With a registry in place an unknown key is an ordinary failure, reported as null and not as
    // an exception.
    EXPECT_EQ(CreateNLP("x", nullptr, nullptr), nullptr);
    Terminate();
    EXPECT_THROW(CreateNLP("x", nullptr, nullptr), NotInitialized);
    Terminate();
    EXPECT_EQ(create_nlp("x"), nullptr);  // the C twin gives null instead
}

TEST_F(Interface, TheManagersSeventhSlotReturnsFalseWithOrWithoutRegistry) {
    std::unique_ptr<IDicMng> manager(CreateDicMng());
    // Reserved is called on the concrete class, so the test depends on CreateDicMng returning a
    // DicMng.
    auto* impl = dynamic_cast<DicMng*>(manager.get());
    ASSERT_NE(impl, nullptr);
    EXPECT_FALSE(impl->Reserved());  // no registry: no exception either
    Initialize();
    EXPECT_FALSE(impl->Reserved());
}

TEST_F(Interface, ConfigFileLoadsUnderItsKeyAndAnalysersShareIt) {
    Initialize();
    std::unique_ptr<IDicMng> manager(CreateDicMng());
    const std::string package = Package("shared", "0_0_smecab_kansai_standard_");
    ASSERT_TRUE(manager->LoadConfigFile(ConfigFile("shared", package, "ja").c_str()));
    EXPECT_TRUE(manager->IsLoaded("ja"));
    EXPECT_FALSE(manager->IsLoaded("en"));
    INLP* nlp = CreateNLP("ja", nullptr, nullptr);
    ASSERT_NE(nlp, nullptr);
    EXPECT_TRUE(nlp->IsOpen());
    // Unload takes the key out of the registry only; analysers already created keep their share of
    // the dictionary.
    manager->Unload("ja");
    EXPECT_FALSE(manager->IsLoaded("ja"));
    EXPECT_TRUE(nlp->IsOpen());  // the analyser still holds the dictionary
    Terminate();
    // The analyser outlives the registry too: it still accepts settings and is destroyed after
    // Terminate.
    EXPECT_TRUE(nlp->SetParam("OUTPUT", "x"));
    DestroyNLP(nlp);
}

TEST_F(Interface, LoadWithTheDefaultStagesFailsWithoutTheirData) {
    Initialize();
    std::unique_ptr<IDicMng> manager(CreateDicMng());
    EXPECT_FALSE(manager->Load("k", "", tts::TYPE_0));
    EXPECT_FALSE(manager->Load("k", Package("nostages").c_str(), tts::TYPE_0));
    // A failed load must not leave a half-made entry under its key.
    EXPECT_FALSE(manager->IsLoaded("k"));
}

TEST_F(Interface, MalformedConfigFileDoesNotLoad) {
    Initialize();
    const std::string path = nlp_test::TestDir("api") + "/bad.conf";
    // The EXEC value is not a number. Both this file and a path that does not exist give false,
    // not an exception.
    nlp_test::WriteFileBytes(path, "LANGDIC\t/x\nLANGDICKEY\tk\nEXEC\tnope\n");
    std::unique_ptr<IDicMng> manager(CreateDicMng());
    EXPECT_FALSE(manager->LoadConfigFile(path.c_str()));
    EXPECT_FALSE(manager->LoadConfigFile("/nonexistent.conf"));
}

TEST_F(Interface, SystemDicFromTarAndDirectoryPackages) {
    Initialize();
    const std::string tar = nlp_test::TestDir("api") + "/sys.tar";
    nlp_test::WriteFileBytes(tar, nlp_test::TarArchive({{"lang/VERSION", "0_0_smecab_hyoujun_standard_"}}));
    // The default stages cannot load here, so the dictionary is taken
    // from the registry, where a configuration file put it.
    std::unique_ptr<IDicMng> manager(CreateDicMng());
    const std::string dir = Package("sysdir", "0_0_smecab_kansai_standard_");
    ASSERT_TRUE(manager->LoadConfigFile(ConfigFile("sysdir", dir, "dirkey").c_str()));
    ISystemDic* byKey = CreateSystemDic("dirkey");
    ASSERT_TRUE(byKey->IsLoaded());
    // The version is put into a normal form: "0_0_smecab_kansai_standard_" gains a third number,
    // 0, and loses its trailing underscore.
    EXPECT_STREQ(byKey->GetVersion(), "0_0_0_smecab_kansai_standard");
    // The key is registered, but from the directory and not from this archive. The result is still
    // an object, one that is not loaded and has no version, so callers must check IsLoaded and not
    // just for null.
    ISystemDic* otherPath = CreateSystemDic("dirkey", tar.c_str(), tts::TYPE_1);
    EXPECT_FALSE(otherPath->IsLoaded());
    EXPECT_EQ(otherPath->GetVersion(), nullptr);
    INLP* nlp = CreateNLP(byKey, nullptr, nullptr);
    ASSERT_NE(nlp, nullptr);
    EXPECT_EQ(CreateNLP(otherPath, nullptr, nullptr), nullptr);
    // The cast picks the overload that takes a dictionary; a bare null could also mean a key
    // string.
    EXPECT_EQ(CreateNLP(static_cast<ISystemDic*>(nullptr), nullptr, nullptr), nullptr);
    // Key and path both match the registered dictionary, so this one is loaded. The C twin takes
    // the type as a plain integer.
    void* viaC = create_system_dic("dirkey", dir.c_str(), 2);
    ASSERT_NE(viaC, nullptr);
    EXPECT_TRUE(static_cast<ISystemDic*>(viaC)->IsLoaded());
    destroy_system_dic(viaC);
    DestroyNLP(nlp);
    DestroySystemDic(otherPath);
    DestroySystemDic(byKey);
}

TEST_F(Interface, SetParamNeedsAnOpenAnalyser) {
    Initialize();
    std::unique_ptr<IDicMng> manager(CreateDicMng());
    ASSERT_TRUE(manager->LoadConfigFile(ConfigFile("params", Package("params"), "p").c_str()));
    std::unique_ptr<NLPImpl> closed(new NLPImpl());
    // An analyser that was never opened refuses even a setting that an open one accepts.
    EXPECT_FALSE(closed->SetParam("DUMPALL", nullptr));
    std::unique_ptr<INLP> nlp(CreateNLP("p", nullptr, nullptr));
    ASSERT_NE(nlp, nullptr);
    // The static cast is valid only while CreateNLP builds an NLPImpl.
    auto* impl = static_cast<NLPImpl*>(nlp.get());
    EXPECT_TRUE(nlp->SetParam("DUMPALL", nullptr));
    // DUMPALL needs no value and sets the low 14 bits, 0x3fff.
    EXPECT_EQ(impl->config().dump, 0x3fff);
    EXPECT_TRUE(nlp->SetParam("OUTPOS", nullptr));
    EXPECT_TRUE(impl->config().outPos);
    EXPECT_FALSE(nlp->SetParam("OTHER", nullptr));
    EXPECT_TRUE(nlp->SetParam("FILTER", "12"));
    EXPECT_EQ(impl->filter(), 12);
    // FILTER and EXEC treat a bad number differently. FILTER reports success and keeps 12, while
    // EXEC reports failure and keeps 0x10.
    EXPECT_TRUE(nlp->SetParam("FILTER", "x"));
    EXPECT_EQ(impl->filter(), 12);
    EXPECT_TRUE(nlp->SetParam("EXEC", "0x10"));
    EXPECT_EQ(impl->config().exec, 0x10);
    EXPECT_FALSE(nlp->SetParam("EXEC", "bad"));
    EXPECT_EQ(impl->config().exec, 0x10);
    EXPECT_FALSE(nlp->SetParam("UNKNOWN", "1"));
}

TEST_F(Interface, ResultsAreEmptyWithoutText) {
    Initialize();
    std::unique_ptr<IDicMng> manager(CreateDicMng());
    ASSERT_TRUE(manager->LoadConfigFile(ConfigFile("results", Package("results"), "r").c_str()));
    std::unique_ptr<INLP> nlp(CreateNLP("r", nullptr, nullptr));
    ASSERT_NE(nlp, nullptr);
    EXPECT_EQ(nlp->Analyze(nullptr, false), "");
    EXPECT_EQ(nlp->CreateAnalysis(nullptr, 7, false), nullptr);
    EXPECT_EQ(nlp->GetResult(nullptr, 0), 0u);
    // Starts with text in it to show that TakeResult clears the string when there is no result,
    // and does not leave the old content.
    std::string out = "old";
    EXPECT_EQ(nlp->TakeResult(out), 0u);
    EXPECT_EQ(out, "");
}

TEST_F(Interface, OpenByKeyDetachesOnAnUnknownKey) {
    Initialize();
    std::unique_ptr<IDicMng> manager(CreateDicMng());
    ASSERT_TRUE(manager->LoadConfigFile(ConfigFile("detach", Package("detach"), "d").c_str()));
    std::unique_ptr<INLP> nlp(CreateNLP("d", nullptr, nullptr));
    ASSERT_NE(nlp, nullptr);
    // A failed Open does not fall back to the dictionary held before: the analyser ends up closed
    // until an Open succeeds, as the last line does with the key that is still registered.
    EXPECT_FALSE(nlp->Open("missing", nullptr, nullptr));
    EXPECT_FALSE(nlp->IsOpen());
    EXPECT_FALSE(nlp->SetParam("DUMPALL", nullptr));
    EXPECT_TRUE(nlp->Open("d", nullptr, nullptr));
}

TEST_F(Interface, UserDictionarySetsStartEmpty) {
    std::unique_ptr<IUserWordDics> words(CreateUserWordDics());
    EXPECT_EQ(words->Count(), 0u);
    EXPECT_FALSE(words->Exists("x"));
    EXPECT_FALSE(words->Remove("x"));
    EXPECT_FALSE(words->Add(nullptr, "p", tts::TYPE_0));
    std::unique_ptr<IUserKeywordDics> keywords(CreateUserKeywordDics());
    EXPECT_EQ(keywords->Count(), 0u);
    // Key and text must both be valid UTF-8. The byte FF never occurs in it, and C0 80 is an
    // overlong form of the zero character.
    EXPECT_FALSE(keywords->AddEntry("n", "\xFF", "text", 0));
    EXPECT_FALSE(keywords->AddEntry("n", "key", "bad\xC0\x80", 0));
    void* c = create_user_keyword_dic2(3);
    ASSERT_NE(c, nullptr);
    // Goes back to the interface first and then down to the class, because a direct cast from void
    // would skip any address adjustment between the two.
    EXPECT_EQ(static_cast<UserKeywordDics*>(static_cast<IUserKeywordDics*>(c))->priority(), 3);
    destroy_user_keyword_dic(c);
}

TEST_F(Interface, ForSplittingIsAlwaysOpenAndConvertsNothing) {
    std::unique_ptr<INLP> nlp(CreateNLPForSplitting());
    EXPECT_TRUE(nlp->IsOpen());
    EXPECT_TRUE(nlp->SetParam("anything", nullptr));
    std::string out;
    // This analyser needs neither registry nor dictionary. It accepts any setting name tried here,
    // but its conversion reports zero length.
    EXPECT_EQ(nlp->ConvertToString("abc", 3, out, false), 0u);
    EXPECT_EQ(nlp->Analyze(nullptr, false), "");
    EXPECT_EQ(nlp->GetResult(nullptr, 0), 0u);
}

TEST_F(Interface, ConverterRefusesMissingArguments) {
    // A null first argument here and a null second one in the C twin both give -1.
    EXPECT_EQ(ConvertTextUserWordDicToBin(nullptr, "t", "user", nullptr), -1);
    EXPECT_EQ(convert_text_user_word_dic_to_bin("o", nullptr, "user", nullptr), -1);
}

}  // namespace
}  // namespace nlp
