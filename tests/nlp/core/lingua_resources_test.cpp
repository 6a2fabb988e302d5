// What the analysis driver takes from a loaded dictionary or needs none
// for: the alphabet-reading model and plain sentence splitting.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "nlp/api/nlp.h"
#include "nlp/config/nlp_log.h"
#include "tests/nlp/support/alphabet_model_fixture.h"
#include "tests/nlp/support/tar_writer.h"

namespace {

class LinguaResources : public ::testing::Test {
protected:
    void SetUp() override { nlp::Initialize(); }
    void TearDown() override { nlp::Terminate(); }
};

void Collect(const char* text, std::size_t length, void* user) {
    static_cast<std::string*>(user)->append(text, length).append("\n");
}

// The model must be whole for a dictionary that asks for it, and the log
// says why a load failed: no model in the package, or a model that does
// not load.
TEST_F(LinguaResources, MissingOrDamagedAlphabetModelFailsTheLoadWithItsReason) {
    const std::string good = nlp_test::EmptyAlphabetModel();
    const struct {
        std::string model;
        bool loads;
        const char* reason;
    } cases[] = {{good, true, ""},
                 {"", false, "has no abc2aiu.cbtz"},
                 {good.substr(0, good.size() - 3), false, "abc2aiu.cbtz of "},
                 {"CBTZ9\n", false, "does not load"}};
    const std::string dir = nlp_test::TestDir("lingua/model");
    const std::string config = dir + ".conf";
    nlp_test::WriteFileBytes(config, "LANGDIC\t" + dir + "\nLANGDICKEY\tabc\nEXEC\t0x08\n");
    for (const auto& c : cases) {
        std::filesystem::remove(dir + "/abc2aiu.cbtz");
        if (!c.model.empty()) nlp_test::WriteFileBytes(dir + "/abc2aiu.cbtz", c.model);
        std::string log;
        nlp::SetNlpLogSink(&Collect, &log);
        nlp::IDicMng* manager = nlp::CreateDicMng();
        EXPECT_EQ(manager->LoadConfigFile(config.c_str()), c.loads) << c.model.size();
        nlp::DestroyDicMng(manager);
        nlp::SetNlpLogSink(nullptr, nullptr);
        if (c.loads)
            EXPECT_EQ(log.find("alphabet model"), std::string::npos) << log;
        else
            EXPECT_NE(log.find(c.reason), std::string::npos) << c.model.size() << ": " << log;
    }
}

TEST_F(LinguaResources, SplittingAnalyserGivesTheRawSentences) {
    const struct {
        const char* text;
        int encoding;
        std::vector<std::string> sentences;
    } cases[] = {
        {"東京に行く。京都へ行く。", 0, {"東京に行く。", "京都へ行く。"}},
        {"前#[[EOS]]後", 0, {"前#[[EOS]]", "後"}},
        {"\x93\x8c\x8b\x9e\x81\x42\x8b\x9e", 1, {"\x93\x8c\x8b\x9e\x81\x42", "\x8b\x9e"}},  // 東京。京
    };
    nlp::INLP* splitter = nlp::CreateNLPForSplitting();
    for (const auto& c : cases) {
        nlp::IText* text = nlp::CreateText(c.text, static_cast<tts::TextEncoding>(c.encoding), 2500,
                                           tts::Toi{}, tts::ReadPtn{}, "", static_cast<tts::EosWaitLast>(0),
                                           "#[[", "]]", false, "", "", "", false);
        std::vector<std::string> out;
        for (int guard = 0; !text->IsAtEnd() && guard < 10; ++guard)
            out.push_back(splitter->Analyze(text, false));
        EXPECT_EQ(out, c.sentences) << c.text;
        EXPECT_EQ(splitter->Analyze(text, false), "");
        nlp::DestroyText(text);
    }
    nlp::DestroyNLPForSplitting(splitter);
}

}  // namespace
