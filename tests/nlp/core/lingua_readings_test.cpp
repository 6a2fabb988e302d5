// Readings of Latin words in real sentences through the nlp:: interface,
// against a tiny package with an empty alphabet model.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "nlp/api/nlp.h"
#include "nlp/util/encoding.h"
#include "tests/nlp/support/language_package.h"

namespace {

class LinguaReadings : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = nlp_test::RunningTestDir("readings");
        const std::string dir = base_ + "/lang";
        nlp_test::WriteMembers(dir, nlp_test::MorphAlphabetMembers(base_));
        nlp::Initialize();
        // Morphemes and alphabet words.
        ASSERT_TRUE(nlp_test::RegisterPackage(base_, dir, "read", "0x0c"));
        nlp_.reset(nlp::CreateNLP("read", nullptr, nullptr));
        ASSERT_NE(nlp_, nullptr);
    }
    void TearDown() override {
        nlp_.reset();
        nlp::Terminate();
    }

    std::string Read(const char* input) { return nlp_test::PhoneticText(*nlp_, input); }

    struct Deleter {
        void operator()(nlp::INLP* p) const { nlp::DestroyNLP(p); }
    };
    std::string base_;
    std::unique_ptr<nlp::INLP, Deleter> nlp_;
};

TEST_F(LinguaReadings, AnEnglishBrandNameIsReadAsALoanword) {
    EXPECT_EQ(Read("Ｇｏｏｇｌｅに行く"), "<S>グ!ーグルニ|0イク<F>");
}

TEST_F(LinguaReadings, LatinWordsReadAndCarryTheirAccentIntoThePhoneticText) {
    EXPECT_EQ(Read("Ｊａｖａに行く"), "<S>ジャ!バニ|0イク<F>");
    EXPECT_EQ(Read("ＩＢＭに行く"), "<S>アイビーエ!ムニ|0イク<F>");
}

TEST_F(LinguaReadings, ALatinWordThatIsNoRomajiNorAWellFormedLoanwordIsSpelled) {
    // Not ックシッジー: the English rules' reading of "xyzzy" starts with ッ.
    EXPECT_EQ(Read("ｘｙｚｚｙに行く"), "<S>エックスワイゼットゼットワ!イニ|0イク<F>");
}

}  // namespace
