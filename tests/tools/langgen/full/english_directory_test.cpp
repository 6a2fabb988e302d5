// A language directory built from the tagger's lines of a small fixture
// corpus and a hand lexicon reads a table of sentences as a person would:
// numbers, abbreviations, homographs, word classes and tones.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/frontend/english/english_text_analyzer.h"
#include "engine/label/analyzed_label.h"
#include "engine/label/text_label_maker.h"
#include "tests/engine/frontend/english/support/english_text_builder.h"
#include "tools/langgen/en_directory_writer.h"
#include "tests/tools/langgen/full/support/fixture_language.h"
#include "tools/langgen/full/tag_model.h"

namespace {

namespace fs = std::filesystem;
using langgen::TagModel;
using orvane2::StructuredText;

// One analyzer and one text, used again for each sentence. Words, Word and Attributes read
// whatever the last Run left behind, so their results must be checked before the next Run.
struct Directory {
    orvane2::EnglishTextAnalyzer analyzer;
    StructuredText text;

    Directory() {
        // A function-local static, so the fixture is trained and written once per process, however
        // many tests construct a Directory. Each object still loads its own analyzer from those
        // files.
        static const fs::path root = [] {
            const fs::path path = fs::path(SORVEL_TEST_OUTPUT_DIR) / "english-full";
            langgen_test::WriteFixtureLanguage(path.string());
            return path;
        }();
        // A constructor cannot use ASSERT_TRUE, which returns from the function, so a failed load
        // is recorded here and the test goes on.
        EXPECT_TRUE(analyzer.Load(root.string(), ""));
    }
    bool Run(const std::string& input) {
        // Without this the words of the previous sentence would stay in front of the new input.
        text.Clear();
        english_test::Add(text, input);
        return analyzer.Analyze(text, nullptr);
    }
    std::string Words() const {
        std::string out;
        for (const std::string& w : english_test::Texts(text)) out += (out.empty() ? "" : " ") + w;
        return out;
    }
    // The index counts marks as well as words, unlike the list Attributes builds.
    const StructuredText::Word& Word(std::uint64_t i) const { return *text.GetDataManager().GetWord(i); }
    std::string Attributes(const char* key) const {
        std::string out;
        const auto& data = text.GetDataManager();
        for (std::uint64_t i = 0; i < data.GetNumberOfWords(); ++i) {
            // Marks are skipped so that the list lines up with the spoken words: "They record the
            // music." gives four tags, none for the full stop.
            if (data.GetWord(i)->IsMark()) continue;
            out += (out.empty() ? "" : " ") + data.GetWord(i)->GetAttribute(key);
        }
        return out;
    }
};

// The table pairs forms that look alike but read differently. 1984 is read in pairs and 2005 as a
// plain number, while 007 goes digit by digit. A comma inside 1,234,567 belongs to the number, but
// the one after 2005 becomes a mark. The point in "$1." ends the sentence, and the one in 3.14 is
// spoken. Input without a closing mark is still expected to end in [.].
TEST(EnglishDirectory, NormalisesNumbersMoneyTimesAndAbbreviations) {
    Directory d;
    const struct {
        const char* input;
        const char* words;
    } cases[] = {
        {"Dr. Smith paid $12.50 for 3 books on May 5th.",
         "Dr. Smith paid twelve dollars and fifty cents for three books on May fifth [.]"},
        {"It is $1.", "It is one dollar [.]"},
        {"It is 1,234,567",
         "It is one million two hundred thirty four thousand five hundred sixty seven [.]"},
        {"In 1984 and 2005, at 10:30", "In nineteen eighty four and two thousand five [,] at ten thirty [.]"},
        {"At 9:05 or 3:00?", "At nine oh five or three o'clock [?]"},
        {"At 10:30pm in the 1960s", "At ten thirty p.m. in the nineteen sixties [.]"},
        {"It is 3.14 or 50% of 5kg", "It is three point one four or fifty percent of five kilograms [.]"},
        {"The 21st and 2nd", "The twenty first and second [.]"},
        {"Call 007", "Call zero zero seven [.]"},
        {"The 12th, 13th, 100th and 40th", "The twelfth [,] thirteenth [,] one hundredth and fortieth [.]"},
        {"0 10 105 1,000 2,000,000 1000000",
         "zero ten one hundred five one thousand two million one million [.]"},
        {"1,000,500 and 7,010,000 and 999,999,999",
         "one million five hundred and seven million ten thousand and nine hundred ninety nine million nine hundred "
         "ninety nine thousand nine hundred ninety nine [.]"},
        {"$2,500 or $0.99", "two thousand five hundred dollars or zero dollars and ninety nine cents [.]"},
        {"Mr. Smith vs. the U.S. etc.", "Mr. Smith vs. the U.S. etc. [.]"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(d.Run(c.input)) << c.input;
        EXPECT_EQ(d.Words(), c.words) << c.input;
    }
    // Words shows abbreviations as they were written, so only the phonemes tell how they are read.
    // The hand lexicon of the fixture has neither "Dr." nor "etc.".
    ASSERT_TRUE(d.Run("Dr. Smith etc."));
    EXPECT_EQ(english_test::Phonemes(d.Word(0)), "d,aa,k|t,er");
    EXPECT_EQ(english_test::Phonemes(d.Word(2)), "eh,t|s,eh|tt,er|ax");
}

TEST(EnglishDirectory, TagsHomographsAndGivesTheVoicesWordClasses) {
    Directory d;
    // After "they" the tagger must choose the verb, and with it the lexicon line marked filter=v,
    // which has its cut after r,ih. After "the", in the next sentence, the noun reading is due.
    ASSERT_TRUE(d.Run("They record the music."));
    EXPECT_EQ(d.Attributes("_detailed_pos"), "ppss vb at nn");
    EXPECT_EQ(d.Attributes("_word_class"), "cont cont det cont");
    EXPECT_EQ(english_test::Phonemes(d.Word(1)), "r,ih|k,ao,r,d");

    ASSERT_TRUE(d.Run("The record is old."));
    EXPECT_EQ(d.Attributes("_detailed_pos"), "at nn bez jj");
    EXPECT_EQ(d.Attributes("_word_class"), "det cont aux cont");
    EXPECT_EQ(english_test::Phonemes(d.Word(1)), "r,eh|k,er,dd");  // flapped before "is"

    // The labels carry the classes in the word fields (d1, e1, f1: 29, 31,
    // 39) and the end tone in h5 (47); "ax" is only in "the".
    ASSERT_TRUE(d.Run("They record the music."));
    orvane2::AnalyzedLabel label;
    ASSERT_TRUE(orvane2::EnglishOldLabelMaker().Make(d.text, label, false));
    bool found = false;
    for (std::uint64_t i = 0; i < label.GetSize() && !found; ++i) {
        const orvane2::AnalyzedContext& context = label.GetContext(i);
        // The size test comes first because index 47 is read below, and a shorter context would be
        // read past its end.
        if (context.GetSize() < 48 || context[2] != "ax") continue;
        found = true;
        // The three fields are the word before, the word itself and the word after: "record" is
        // cont, "the" is det and "music" is cont.
        EXPECT_EQ(context[29], "cont");
        EXPECT_EQ(context[31], "det");
        EXPECT_EQ(context[39], "cont");
        EXPECT_EQ(context[47], "L-L%");
    }
    // Without this the test would pass when no context has "ax", since the checks in the loop
    // would never run.
    EXPECT_TRUE(found);

    // Eight words give eight classes. "his" shows that the detailed tag pp$ becomes the class pps,
    // while "who" becomes wp.
    ASSERT_TRUE(d.Run("Who will pay for his books and music?"));
    EXPECT_EQ(d.Attributes("_word_class"), "wp md cont in pps cont cc cont");
}

// A comma gives L-H%, and a full stop, semicolon or exclamation mark L-L%. The question mark alone
// does not decide the tone: "Is it old?" rises with H-H%, but questions with "who" end in L-L%.
TEST(EnglishDirectory, BreaksAtPunctuationWithEndTones) {
    Directory d;
    const struct {
        const char* input;
        std::vector<std::string> tones;
    } cases[] = {
        {"The record is old.", {"L-L%"}},
        {"Is it old?", {"H-H%"}},
        {"Who will read three books?", {"L-L%"}},
        {"They record music, who will sing?", {"L-H%", "L-L%"}},
        {"The record is old, and it is mine!", {"L-H%", "L-L%"}},
        {"They record music; it is old", {"L-L%", "L-L%"}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(d.Run(c.input)) << c.input;
        const auto& data = d.text.GetDataManager();
        std::vector<std::string> tones;
        for (std::uint64_t i = 0; i < data.GetNumberOfAcousticPhrases(); ++i) {
            tones.push_back(data.GetAcousticPhrase(i)->GetAttribute("_tobi"));
        }
        // Comparing whole lists also checks the number of phrases, so an extra break inside "Who
        // will read three books?" fails even if its tone is right.
        EXPECT_EQ(tones, c.tones) << c.input;
    }
}

}  // namespace
