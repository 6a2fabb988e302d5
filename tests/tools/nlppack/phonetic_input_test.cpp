// Phonetic input (the library's kana text, JEITA and LH+) read through the
// public interface with the sample package: its marks come out as marks,
// never read as words.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "nlp/api/nlp.h"
#include "tests/nlp/support/language_package.h"

namespace {

class PhoneticInput : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        nlp::Initialize();
        const std::string scratch = nlp_test::TestDir("nlppack/phonetic");
        ASSERT_TRUE(nlp_test::RegisterPackage(scratch, NLPPACK_SAMPLE_PACKAGE, "phonetic", "0x74"));
    }
    static void TearDownTestSuite() { nlp::Terminate(); }

    std::string Read(const std::string& input) {
        std::unique_ptr<nlp::INLP, void (*)(nlp::INLP*)> nlp(nlp::CreateNLP("phonetic", nullptr, nullptr),
                                                             nlp::DestroyNLP);
        if (nlp == nullptr) return "no analyser";
        return nlp_test::PhoneticText(*nlp, input.c_str());
    }
};

TEST_F(PhoneticInput, MarksOfEveryFormatComeOutAsMarks) {
    const struct {
        const char* input;
        const char* text;
    } cases[] = {
        // The library's own kana text.
        {"#[[TOI type=zu-kana]]アイウ<F>", "<S>アイウ<F>"},
        {"#[[TOI type=zu-kana]]ア!イ|0ウ<F>", "<S>ア!イ|0ウ<F>"},
        {"#[[TOI type=zu-kana]]アイ$2_2ウエ!オ<R>", "<S>アイ$2_2ウエ!オ<R>"},
        {"#[[TOI type=zu-kana]]アイウエオカキクケコ|0サシスセソタチツテト/1ナニヌネノ$1ハヒフヘホマミムメモヤユヨ<F>",
         "<S>アイウエオカキクケコ|0サシスセソタチツテト/1ナニヌネノ$1ハヒフヘホマミムメモヤユヨ<F>"},
        {"#[[TOI type=zu-kana]]カ^キ$1_1ク!ケ<F>", "<S>カキ$1_1ク!ケ<F>"},
        // JEITA: half-width kana, "'" after the nucleus, "," a long pause.
        {"#[[TOI type=jeita]]ｱ'ｲｳ,ｶｷ'ｸ.", "<S>ア!イウ$2_2カキ!ク<F>"},
        {"#[[TOI type=jeita]]ｱｲ ｳｴ?", "<S>アイ|0ウエ<R>"},
        // LH+: "'" before the nucleus, "#" a short pause, "*." the end.
        {"#[[TOI type=lhp]]'aiu#ka'kiku*.", "<S>ア!イウ$1_1カキ!ク<F>"},
        {"#[[TOI type=lhp]]ai_ue*?", "<S>アイ|0ウエ<R>"},
        // Kana input among ordinary text.
        {"東京に#[[TOI type=zu-kana]]ア!イ|0#[[TOI type=normal]]行く。",
         "<S>トウキョウニ$2_2ア!イ|0イク!＊<F>"},
        // The end of the kana input ends its phrase too.
        {"東京に#[[TOI type=zu-kana]]アイ|0ウエ#[[TOI type=normal]]京都へ行く。",
         "<S>トウキョウニ$2_2アイ|0ウエ|0キョ!ートエ$2_2イク!＊<F>"},
        // Kana text with characters outside its alphabet is read as written.
        {"#[[TOI type=zu-kana]]abc", "<S>abc<F>"},
        {"東京に#[[TOI type=zu-kana]]アxイ#[[TOI type=normal]]行く。",
         "<S>トウキョウニ$2_2アxイ|0イク!＊<F>"},
        // JEITA keeps only what its converter could read.
        {"#[[TOI type=jeita]]abc", "<S><F>"},
        // Kana input that ends in an accent or voicing mark: the phrase ends
        // with the plain boundary, and the mark is not written again there.
        {"東京に#[[TOI type=zu-kana]]アイ!#[[TOI type=normal]]京都へ行く。",
         "<S>トウキョウニ$2_2アイ!|0キョ!ートエ$2_2イク!＊<F>"},
        {"東京に#[[TOI type=zu-kana]]ア!イ^#[[TOI type=normal]]京都へ行く。",
         "<S>トウキョウニ$2_2ア!イ|0キョ!ートエ$2_2イク!＊<F>"},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.input), c.text) << c.input;
}

TEST_F(PhoneticInput, Cp932InputReadsLikeUtf8) {
    std::unique_ptr<nlp::INLP, void (*)(nlp::INLP*)> nlp(nlp::CreateNLP("phonetic", nullptr, nullptr),
                                                         nlp::DestroyNLP);
    ASSERT_NE(nlp, nullptr);
    const std::string input = nlp_test::Cp932("#[[TOI type=zu-kana]]ア!イ|0ウ<F>");
    nlp_test::TextPtr text(nlp::CreateText(input.c_str(), static_cast<tts::TextEncoding>(1), 2500, tts::Toi{},
                                           tts::ReadPtn{}, "", static_cast<tts::EosWaitLast>(0), "#[[", "]]",
                                           false, "", "", "", false));
    ASSERT_NE(text, nullptr);
    std::string out;
    for (int guard = 0; !text->IsAtEnd() && guard < 10; ++guard) out += nlp->Analyze(text.get(), false);
    EXPECT_EQ(out, "<S>ア!イ|0ウ<F>");
}

}  // namespace
