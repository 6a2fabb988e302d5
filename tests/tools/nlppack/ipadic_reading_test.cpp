// The hand-read sentence set, read through the library's interface with the
// package that scripts/japanese-package.sh builds from the public IPADIC.
// Without that package (CI does not download it) the measure is skipped;
// SORVEL_IPADIC_PACKAGE names another place for it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/nlp/support/reading_measure.h"
#include "tests/nlp/support/language_package.h"

namespace {

TEST(ReadingMeasure, MarksAndLongVowelSpellingsDoNotCount) {
    using reading_measure::Lenient;
    using reading_measure::ReadingOf;
    // The digits of a mark go with it, as in "|0" and "$2_2", while the pause sign ＊ stays. In
    // plain text 、 with the space after it, and 。, each become one ＊.
    EXPECT_EQ(ReadingOf("<S>キョ!ーワ|0イイ$2_2テンキ/1デス^ネ|0＊<F>"), "キョーワイイテンキデスネ＊");
    EXPECT_EQ(ReadingOf("スミマセン、 トイレ。"), "スミマセン＊トイレ＊");
    // The true pairs differ only in writing a long vowel with a vowel kana or with ー. The false
    // pairs must stay apart: オバサン and オバーサン differ in the length itself, and the エ of イエ is a
    // vowel of its own.
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"トウキョウ", "トーキョー", true},
        {"オオサカ", "オーサカ", true},
        {"センセイ", "センセー", true},
        {"クウコウ", "クーコー", true},
        {"ジュップン", "ジューブン", false},
        {"オバサン", "オバーサン", false},
        {"イエ", "イー", false},
        {"ナニ", "ナン", false},
        {"ゴド", "ゴード", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Lenient(c.a) == Lenient(c.b), c.same) << c.a << " / " << c.b;
}

TEST(ReadingMeasure, TheIpadicPackageReadsAtLeast95PercentOfTheSentencesExactly) {
    const char* env = std::getenv("SORVEL_IPADIC_PACKAGE");
    // A variable that is set but empty counts as unset.
    const std::string package = env != nullptr && *env != '\0' ? env : NLPPACK_IPADIC_PACKAGE;
    if (!std::filesystem::exists(package + "/smecab/sys.dic"))
        GTEST_SKIP() << "no IPADIC package at " << package << " (scripts/japanese-package.sh builds it)";
    const auto sentences = reading_measure::ReadSentences(NLPPACK_SENTENCES);
    // An empty list would pass the share check below, since 0 >= 0, so the size is checked first.
    ASSERT_GE(sentences.size(), 100u);
    nlp::Initialize();
    const std::string scratch = nlp_test::TestDir("nlppack/ipadic_measure");
    ASSERT_TRUE(reading_measure::RegisterPackage(scratch + "/ipadic.conf", package, "ipadic", "0x64"));
    const auto outcomes = reading_measure::Measure("ipadic", sentences);
    nlp::Terminate();
    ASSERT_EQ(outcomes.size(), sentences.size());
    std::size_t exact = 0;
    std::string misses;
    for (const auto& o : outcomes) {
        if (o.exact) {
            ++exact;
            continue;
        }
        misses += std::to_string(o.sentence.line) + ": " + o.sentence.text + " read " + o.read + "\n";
    }
    // Whole-number products avoid rounding: of 101 sentences 96 must be exact, because 95 * 100 =
    // 9500 falls short of 101 * 95 = 9595.
    EXPECT_GE(exact * 100, sentences.size() * 95) << exact << " of " << sentences.size() << "\n" << misses;
}

}  // namespace
