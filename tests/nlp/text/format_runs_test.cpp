#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "nlp/text/text_create_params.h"
#include "nlp/text/format_runs.h"
#include "nlp/text/lhp_text.h"
#include "nlp/text/text_impl.h"

using namespace nlp;

namespace {

std::string Jeita(const std::string& in, bool expectOk = true) {
    std::string out;
    EXPECT_EQ(ConvertJeita(in, out), expectOk) << in;
    return out;
}

// {kind, replacement text} of every segment of the first unit.
std::vector<std::pair<std::int32_t, std::string>> Converted(const char* text, std::int32_t* skip = nullptr) {
    TextImpl t(text, std::strlen(text), TextCreateParams(static_cast<tts::TextEncoding>(0)));
    SentenceInput in = t.GetCurrentInput(nullptr);
    if (skip) *skip = in.state.skipRegion;
    std::vector<std::pair<std::int32_t, std::string>> out;
    for (const auto& s : in.state.segments) {
        std::string v = "-";
        if (auto* a = dynamic_cast<const fe_commlangzu::TextAddInfo*>(s.info.get()))
            v = a->source == 2 ? "=" : a->text;
        out.emplace_back(s.kind, v);
    }
    return out;
}

}  // namespace

TEST(TextFormatRuns, JeitaPhrasesAccentsAndSentenceMarks) {
    const std::pair<const char*, const char*> cases[] = {
        {"ｺﾝﾆﾁﾜ.", "コ^ンニチワ<F>"},
        {"ｱ'ﾒ.", "ア!メ<F>"},
        {"ｶﾞｯｺ'ｳ/ｼﾞｭﾝ?", "ガ^ッコ!ウ$1ジュ^ン<R>"},
        {"ｼｭ%ｶﾞ&ﾋﾟｬ.", "シュD^カ゜ピャ<F>"},
        {"ｱ@12.", "ア^(EOS_WAIT msec=120)<F>"},
        {"S5ｱ.", "<S>(Spd SPEED=5)ア^<F>"},
        {"F3I2ｱ.ｲ.", "<S>(Pit LEVEL=3)(EMPH LEVEL=2)ア^<F>イ^<F>"},
        {"ｱ_ｲ//ｳ,ｴ<ｵ.", "ア^|0イ^$1_1ウ^$2_2エ^$2オ^<F>"},
        {"ｱ_*ｲ.", "ア^/0イ^<F>"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(Jeita(in), out) << in;
    EXPECT_EQ(Jeita("ｱXｲ.", false), "ア^イ<F>");  // the stray letter is skipped
    std::string tooLong;
    for (int i = 0; i < 3100; ++i) tooLong += "ｱ";
    tooLong += ".";
    std::string out;
    EXPECT_FALSE(ConvertJeita(tooLong, out));
}

TEST(TextFormatRuns, TagsSplitUnitsIntoRuns) {
    const char* text = "前#[[TOI type=jeita]]ｱ,ｲ#[[REVERT]]後";
    TextImpl t(text, std::strlen(text), TextCreateParams(static_cast<tts::TextEncoding>(0)));
    SentenceInput in = t.GetCurrentInput(nullptr);
    const auto runs = SplitFormatRuns(in.state.segments, in.state.startAttrs, in.state.defaultAttrs);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].format, 0);
    EXPECT_EQ(runs[1].format, 2);
    EXPECT_EQ(runs[1].firstSegment, 1u);
    EXPECT_EQ(runs[2].firstSegment, 5u);
    EXPECT_EQ(Converted(text),
              (std::vector<std::pair<std::int32_t, std::string>>{
                  {1, "="}, {5, "-"}, {1, "ア^"}, {3, "$2_2"}, {1, "イ^"}, {5, "-"}, {1, "="}}));
}

TEST(TextFormatRuns, FailedRunReadsItsAlternativeAndSkipsTheRegion) {
    std::int32_t skip = 0;
    EXPECT_EQ(Converted("#[[TOI type=zu-kana alt=代わり]]ア漢ア<F>イ", &skip),
              (std::vector<std::pair<std::int32_t, std::string>>{{5, "-"}, {1, "代わり"}, {2, ""}}));
    EXPECT_EQ(skip, 1);
    // Without an alternative the partial result stays.
    EXPECT_EQ(Converted("#[[TOI type=zu-kana]]ア漢<F> ", &skip),
              (std::vector<std::pair<std::int32_t, std::string>>{{5, "-"}, {1, "ア漢"}, {2, "<F>"}}));
    EXPECT_EQ(skip, 0);
}

namespace {

std::string Lhp(const std::string& in, bool expectOk = true) {
    std::string out;
    EXPECT_EQ(ConvertLhp(in, out), expectOk) << in;
    return out;
}

}  // namespace

TEST(TextFormatRuns, LhpSentencesPhrasesAndAccents) {
    // A question ends in "<R>"; the next sentence opens with "<S>".
    EXPECT_EQ(Lhp("ka'sa*?a'me*."), "カ^サ!<R><S>ア^メ!<F>");
    // Phrase marks, a devoiced mora, the geminate, the long vowel and the
    // moraic nasal; the text end closes without a mark.
    EXPECT_EQ(Lhp("_kIqte#'ho-mu*,ni'hon*!"), "|0キD^ッテ$1_1ホ!ーム$2_2ニ^ホ!ン<A>");
    EXPECT_EQ(Lhp("sha'tsu*:jI"), "シャ^ツ!$1_1ジD^");
    // A sequence that is no LH+ mora fails; what was read stays.
    EXPECT_EQ(Lhp("kaxa*.", false), "カ^ア<F>");
    std::string long78;
    for (int i = 0; i < 78; ++i) long78 += "ka";
    Lhp(long78, false);
}

// The sequences the notation names as its units all read.
TEST(TextFormatRuns, LhpReadsEveryNamedUnit) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"u-", "ウ^ー"},
        {"jA", "ジャD^"},
        {"wi", "ウィ^"},
        {"nK", "ン^"},
    };
    for (const auto& c : cases) EXPECT_EQ(Lhp(c.in), c.out) << c.in;
}

TEST(TextFormatRuns, LhpRunsReadAsKanaTextOrFallBackToTheirAlternative) {
    std::string out;
    EXPECT_TRUE(ParseJeitaText(kFormatLhp, kSegText, "ka'sa \r\n*.", out));
    EXPECT_EQ(out, "カ^サ!<F>");
    std::int32_t skip = 0;
    const auto seen = Converted("#[[TOI type=lhp alt=代わり]]kaxa", &skip);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), (std::pair<std::int32_t, std::string>{1, "代わり"}));
    EXPECT_EQ(skip, 1);
}
