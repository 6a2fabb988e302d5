// The stretches of the caller's text that the analysis object hands out for
// phrases, accent phrases and highlights, with inline tags in the text: a
// tag in front of a phrase's first word opens the phrase, one behind its
// last word does not widen it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "nlp/api/nlp.h"
#include "tests/nlp/support/language_package.h"

namespace {

using nlp_test::TextPtr;

class AnalysisPhraseSpans : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string base = nlp_test::RunningTestDir("analysis_spans");
        nlp_test::WriteMembers(base + "/lang", nlp_test::MorphAlphabetMembers(base));
        nlp::Initialize();
        ASSERT_TRUE(nlp_test::RegisterPackage(base, base + "/lang", "ja", "0x0c"));
        nlp_.reset(nlp::CreateNLP("ja", nullptr, nullptr));
        ASSERT_NE(nlp_, nullptr);
    }
    void TearDown() override {
        nlp_.reset();
        nlp::Terminate();
    }

    // Every element as its stretch of the input.
    template <class Elements>
    static std::vector<std::string> Stretches(const std::string& input, const Elements& elements) {
        std::vector<std::string> out;
        for (const auto* e : elements) {
            if (e->GetBegin() == nullptr) {
                out.emplace_back("(none)");
                continue;
            }
            EXPECT_GE(e->GetBegin(), input.c_str());
            EXPECT_LE(e->GetBegin() + e->GetLength(), input.c_str() + input.size());
            out.emplace_back(e->GetBegin(), e->GetLength());
        }
        return out;
    }

    std::unique_ptr<nlp::INLP, decltype(&nlp::DestroyNLP)> nlp_{nullptr, &nlp::DestroyNLP};
};

TEST_F(AnalysisPhraseSpans, APhraseStartsAtTheTagsInFrontOfIt) {
    const std::string tag = "#[[BOOKMARK MARK=a]]";
    // Without a "$" mark the sentence is one phrase; its two accent phrases
    // are the highlights too.
    const struct {
        std::string input, phrase;
        std::vector<std::string> accents;
    } cases[] = {
        {"東京に行く", "東京に行く", {"東京に", "行く"}},
        {tag + "東京に行く", tag + "東京に行く", {tag + "東京に", "行く"}},
        {"東京に" + tag + "行く", "東京に" + tag + "行く", {"東京に", tag + "行く"}},
        {"東京に行く" + tag, "東京に行く", {"東京に", "行く"}},
        {tag + "東京に" + tag + "行く" + tag, tag + "東京に" + tag + "行く", {tag + "東京に", tag + "行く"}},
    };
    for (const auto& c : cases) {
        TextPtr text(nlp::CreateText(c.input.c_str(), static_cast<tts::TextEncoding>(0), 2500, tts::Toi{},
                                     tts::ReadPtn{}, "", static_cast<tts::EosWaitLast>(0), "#[[", "]]", false,
                                     "", "", "", false));
        std::unique_ptr<nlp::IAnalysis> analysis(nlp_->CreateAnalysis(text.get(), 7, false));
        ASSERT_NE(analysis, nullptr) << c.input;
        EXPECT_EQ(Stretches(c.input, analysis->GetPhraseAnalysis()->GetElements()),
                  std::vector<std::string>{c.phrase})
            << c.input;
        EXPECT_EQ(Stretches(c.input, analysis->GetAccentAnalysis()->GetElements()), c.accents) << c.input;
        EXPECT_EQ(Stretches(c.input, analysis->GetHighlightAnalysis()->GetElements()), c.accents) << c.input;
    }
}

}  // namespace
