/*
 * Checks the two ways a lexicon gets its words: ReadSyllabifiedLexicon parses entries that already
 * carry syllables, and MergeFlatLexicon adds words whose phones come as one flat run. The first
 * and the last test start from the same kLexicon text, so an entry added for one also changes the
 * sizes or the known onsets the other relies on. Pronunciations are compared as text, with commas
 * between phones, bars between syllables and the stress digit on the vowel.
 */
#include "tools/langgen/full/cmu_lexicon.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace langgen {
namespace {

// Ten entries for seven spellings, since "a", "record" and "adele" come twice. "Abbey" has a
// capital because the tests look it up as "abbey".
const char kLexicon[] = R"(MNCL
("a" dt (((ax) 0)))
("a" n (((ey) 1)))
("Abbey" nil (((ae) 1) ((b iy) 0)))
("record" n (((r eh) 1) ((k er d) 0)))
("record" v (((r ax) 0) ((k ao r d) 1)))
("adele" nil (((ax) 0) ((d eh l) 1)))
("adele" nil (((ae) 1) ((d eh l) 0)))
("stop" nil (((s t aa p) 1)))
("lot" nil (((l aa t) 1)))
("hat" nil (((hh ae t) 1)))
)";

// The result points into the lexicon passed in, so that lexicon must outlive it. A missing
// spelling gives nullptr, which the "x-ray" check needs.
const LexiconEntry* Find(const Lexicon& lexicon, const std::string& spelling) {
    for (const LexiconEntry& e : lexicon) {
        if (e.spelling == spelling) return &e;
    }
    return nullptr;
}

TEST(CmuLexicon, KeepsHomographCandidatesWithTheirPartsOfSpeechAndDropsASecondUntaggedOne) {
    const Lexicon lexicon = ReadSyllabifiedLexicon(kLexicon);
    ASSERT_EQ(lexicon.size(), 7u);
    const struct {
        const char* spelling;
        std::vector<std::pair<std::string, std::string>> candidates;  // pos, pronunciation
    } cases[] = {
        {"a", {{"dt", "ax0"}, {"n", "ey1"}}},
        {"abbey", {{"", "ae1|b,iy0"}}},
        {"record", {{"n", "r,eh1|k,er0,d"}, {"v", "r,ax0|k,ao1,r,d"}}},
        {"adele", {{"", "ax0|d,eh1,l"}}},
        {"stop", {{"", "s,t,aa1,p"}}},
    };
    for (const auto& c : cases) {
        const LexiconEntry* entry = Find(lexicon, c.spelling);
        ASSERT_NE(entry, nullptr) << c.spelling;
        // Stops the test on a wrong count, because the loop below indexes both lists by the same
        // k.
        ASSERT_EQ(entry->candidates.size(), c.candidates.size()) << c.spelling;
        for (std::size_t k = 0; k < c.candidates.size(); ++k) {
            EXPECT_EQ(entry->candidates[k].pos, c.candidates[k].first) << c.spelling;
            EXPECT_EQ(PronunciationText(entry->candidates[k]), c.candidates[k].second) << c.spelling;
        }
    }
}

TEST(CmuLexicon, MalformedEntriesNameTheirLine) {
    const char* bad[] = {
        "MNCL\n(\"a\" nil (((ax) 0)))\n(\"b\" nil ((( ) 1)))\n",
        "MNCL\n(\"a\" nil (((ax) 0)))\n(\"b\" nil (((b iy) 7)))\n",
        "MNCL\n(\"a\" nil (((ax) 0)))\n(\"b nil (((b iy) 1)))\n",
        "MNCL\n(\"a\" nil (((ax) 0)))\n(\"b\" nil)\n",
    };
    for (const char* text : bad) {
        try {
            ReadSyllabifiedLexicon(text);
            ADD_FAILURE() << text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos) << e.what();
        }
    }
}

TEST(CmuLexicon, FlatWordsJoinWithTheLongestKnownOnsetAndNeverReplaceKnownOnes) {
    Lexicon lexicon = ReadSyllabifiedLexicon(kLexicon);
    const char kFlat[] = R"js(export const dictionary = {
  "abbey": "AE1 B IY0",
  "restore": "R IH0 S T AO1 R",
  "restore(2)": "R IY0 S T AO1 R",
  "atlas": "AE1 T L AH0 S",
  "o'hara": "OW0 HH EH1 R AH0",
  "x-ray": "EH1 K S R EY2",
};
)js";
    // Of the six flat words, "restore", "atlas" and "o'hara" count. "abbey" is already known,
    // "restore(2)" adds no second candidate and "x-ray" is left out.
    EXPECT_EQ(MergeFlatLexicon(kFlat, lexicon), 3u);
    const struct {
        const char* spelling;
        const char* pronunciation;
    } cases[] = {
        {"abbey", "ae1|b,iy0"},
        // "s t" starts a syllable of the lexicon ("stop"), "t l" none.
        {"restore", "r,ih0|s,t,ao1,r"},
        {"atlas", "ae1,t|l,ax0,s"},
        {"o'hara", "ow0|hh,eh1|r,ax0"},
    };
    for (const auto& c : cases) {
        const LexiconEntry* entry = Find(lexicon, c.spelling);
        ASSERT_NE(entry, nullptr) << c.spelling;
        ASSERT_EQ(entry->candidates.size(), 1u) << c.spelling;
        EXPECT_EQ(PronunciationText(entry->candidates[0]), c.pronunciation) << c.spelling;
    }
    EXPECT_EQ(Find(lexicon, "x-ray"), nullptr);
    EXPECT_TRUE(
        std::is_sorted(lexicon.begin(), lexicon.end(),
                       [](const LexiconEntry& a, const LexiconEntry& b) { return a.spelling < b.spelling; }));
}

}  // namespace
}  // namespace langgen
