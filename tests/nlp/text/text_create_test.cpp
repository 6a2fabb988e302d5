// The exported text factory: it builds the text for every encoding and limit
// (limits out of range clamped), reads the caller's bytes in place up to the
// first invalid character, and a tiny limit still reads every character.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "nlp/api/nlp.h"
#include "nlp/config/nlp_log.h"
#include "nlp/util/encoding.h"
#include "tests/nlp/support/language_package.h"

namespace {

nlp::IText* Create(const char* text, int encoding, std::size_t limit) {
    return nlp::CreateText(text, static_cast<tts::TextEncoding>(encoding), limit, tts::Toi{}, tts::ReadPtn{},
                           "", static_cast<tts::EosWaitLast>(0), "#[[", "]]", false, "", "", "", false);
}

TEST(TextCreate, BuildsTheTextForEveryEncodingAndLimit) {
    const struct {
        int encoding;
        std::size_t limit;
    } cases[] = {
        {0, 2500},   {1, 2500}, {0, 1}, {0, nlp::kMaxTextUnitBytes},     {2, 2500}, {-1, 2500},
        {255, 2500}, {0, 0},    {1, 0}, {0, nlp::kMaxTextUnitBytes + 1},
    };
    const char* input = "abc";
    for (const auto& c : cases) {
        nlp::IText* text = Create(input, c.encoding, c.limit);
        ASSERT_NE(text, nullptr) << c.encoding << " " << c.limit;
        EXPECT_EQ(text->GetText(), input);
        EXPECT_EQ(text->GetLength(), 3u);
        EXPECT_EQ(text->GetEncoding(), c.encoding);
        nlp::DestroyText(text);
        void* twin = create_text(input, static_cast<tts::TextEncoding>(c.encoding), c.limit, tts::Toi{},
                                 tts::ReadPtn{}, "", static_cast<tts::EosWaitLast>(0), "#[[", "]]", false, "",
                                 "", "", false);
        ASSERT_NE(twin, nullptr) << c.encoding << " " << c.limit;
        EXPECT_EQ(static_cast<nlp::IText*>(twin)->GetText(), input);
        destroy_text(twin);
    }
    // A null text is an empty one.
    nlp::IText* empty = Create(nullptr, 0, 2500);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->IsAtEnd());
    nlp::DestroyText(empty);
}

std::vector<std::string>* g_logs = nullptr;
void Collect(const char* text, std::size_t length, void*) {
    if (g_logs != nullptr) g_logs->emplace_back(text, length);
}

TEST(TextCreate, ASizeLimitOutOfRangeIsClampedAndLogged) {
    std::vector<std::string> logs;
    g_logs = &logs;
    nlp::SetNlpLogSink(&Collect, nullptr);
    nlp::DestroyText(Create("abc", 0, 0));
    nlp::DestroyText(Create("abc", 0, nlp::kMaxTextUnitBytes + 1));
    nlp::DestroyText(Create("abc", 0, 7));
    nlp::SetNlpLogSink(nullptr, nullptr);
    g_logs = nullptr;
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_NE(logs[0].find("size limit 0 taken as 1"), std::string::npos) << logs[0];
    EXPECT_NE(logs[1].find("size limit 16385 taken as 16384"), std::string::npos) << logs[1];
}

class TextCreateAnalysis : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = nlp_test::RunningTestDir("text_create");
        nlp_test::WriteMembers(base_ + "/lang", nlp_test::MorphAlphabetMembers(base_));
        nlp::Initialize();
        ASSERT_TRUE(nlp_test::RegisterPackage(base_, base_ + "/lang", "ja", "0x0c"));
    }
    void TearDown() override { nlp::Terminate(); }

    static std::vector<std::string> Sentences(const std::string& input, int encoding) {
        std::unique_ptr<nlp::INLP, void (*)(nlp::INLP*)> nlp(nlp::CreateNLP("ja", nullptr, nullptr),
                                                             nlp::DestroyNLP);
        std::unique_ptr<nlp::IText, void (*)(nlp::IText*)> text(Create(input.c_str(), encoding, 2500),
                                                                nlp::DestroyText);
        std::vector<std::string> out;
        for (int guard = 0; nlp && text && !text->IsAtEnd() && guard < 20; ++guard)
            out.push_back(nlp->Analyze(text.get(), false));
        return out;
    }

    std::string base_;
};

TEST_F(TextCreateAnalysis, TheTextEndsBeforeItsFirstInvalidCharacter) {
    const std::string sj = nlp::Utf8ToCp932("東京に行く。", 18, " ");
    const struct {
        std::string input, valid;
        int encoding;
    } cases[] = {
        {"東京に行く。\xFF京都へ行く。", "東京に行く。", 0},
        {"東京に\xE8\xA1行く。京都へ行く。", "東京に", 0},      // a cut character
        {"東京に行く。\xC0\xAF京都へ行く", "東京に行く。", 0},  // overlong "/"
        {sj + "\x82 " + sj, sj, 1},                             // lead byte before a space
    };
    for (const auto& c : cases) {
        std::unique_ptr<nlp::IText, void (*)(nlp::IText*)> text(Create(c.input.c_str(), c.encoding, 2500),
                                                                nlp::DestroyText);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetText(), c.input.c_str());
        EXPECT_EQ(text->GetLength(), c.valid.size()) << c.input;
        EXPECT_EQ(Sentences(c.input, c.encoding), Sentences(c.valid, c.encoding)) << c.input;
    }
}

// Tiny limits cut the sentence into pieces of one character each; every
// piece is still read.
TEST_F(TextCreateAnalysis, ATinyLimitStillReadsEveryCharacter) {
    for (std::size_t limit : {0, 1, 2}) {
        std::unique_ptr<nlp::INLP, void (*)(nlp::INLP*)> nlp(nlp::CreateNLP("ja", nullptr, nullptr),
                                                             nlp::DestroyNLP);
        ASSERT_NE(nlp, nullptr);
        const std::string input = "東京に京都へ行く。";
        std::unique_ptr<nlp::IText, void (*)(nlp::IText*)> text(Create(input.c_str(), 0, limit),
                                                                nlp::DestroyText);
        std::string all;
        int units = 0;
        for (; !text->IsAtEnd() && units < 40; ++units) all += nlp->Analyze(text.get(), false);
        EXPECT_TRUE(text->IsAtEnd()) << limit;
        // One unit per character but the final mark, which rides with the last one.
        EXPECT_EQ(units, 8) << limit;
        for (const char* kana : {"ヒガシ", "ニ", "ト", "エ", "ク"})
            EXPECT_NE(all.find(kana), std::string::npos) << limit << " " << all;
    }
}

// The analysis elements point into the caller's text, so they stay readable
// after the text object is gone (the caller's text lives on).
TEST_F(TextCreateAnalysis, AnalysisElementsPointIntoTheCallersText) {
    std::unique_ptr<nlp::INLP, void (*)(nlp::INLP*)> nlp(nlp::CreateNLP("ja", nullptr, nullptr),
                                                         nlp::DestroyNLP);
    ASSERT_NE(nlp, nullptr);
    const std::string input = "東京に行く\xFF京都";
    nlp::IText* text = Create(input.c_str(), 0, 2500);
    std::unique_ptr<nlp::IAnalysis> analysis(nlp->CreateAnalysis(text, 7, false));
    nlp::DestroyText(text);
    ASSERT_NE(analysis, nullptr);
    const std::vector<const nlp::IPhraseAnalysisElm*> phrases = analysis->GetPhraseAnalysis()->GetElements();
    ASSERT_FALSE(phrases.empty());
    const nlp::IPhraseAnalysisElm* first = phrases[0];
    EXPECT_EQ(first->GetText(), input.c_str());
    ASSERT_NE(first->GetBegin(), nullptr);
    EXPECT_EQ(first->GetBegin()[0], input[0]);
    EXPECT_GE(first->GetBegin(), input.c_str());
    EXPECT_LE(first->GetBegin() + first->GetLength(), input.c_str() + 15);
}

}  // namespace
