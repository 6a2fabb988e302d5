/*
 * Checks how the letters of a word are matched to its phones and cut into syllables. Split finds
 * the cuts itself, SplitAt takes them from the caller, Align returns the phones of each letter,
 * and SyllableEnds turns a split into end positions. An aligner has to be trained before it is
 * asked, and the tests that use one train it on the same small lexicon.
 */
#include "tools/langgen/full/letter_alignment.h"

#include <gtest/gtest.h>

namespace langgen {
namespace {

// Serves both as training data and as the source of the words looked up. Changing an entry can
// therefore shift the alignments of other words too. Each spelling has one entry, so its candidate
// 0 is its only reading.
const char kLexicon[] = R"(MNCL
("baker" nil (((b ey) 1) ((k er) 0)))
("bake" nil (((b ey k) 1)))
("make" nil (((m ey k) 1)))
("maker" nil (((m ey) 1) ((k er) 0)))
("letter" nil (((l eh) 1) ((t er) 0)))
("taxi" nil (((t ae k) 1) ((s iy) 0)))
("tax" nil (((t ae k s) 1)))
("axe" nil (((ae k s) 1)))
("bet" nil (((b eh t) 1)))
("let" nil (((l eh t) 1)))
("bat" nil (((b ae t) 1)))
("sit" nil (((s ih t) 1)))
("bee" nil (((b iy) 1)))
("mister" nil (((m ih s) 1) ((t er) 0)))
("o'key" nil (((ow) 1) ((k iy) 0)))
("habit" nil (((hh ae) 1) ((b ih t) 0)))
("hobo" nil (((hh ow) 1) ((b ow) 0)))
("citrus" nil (((s ih) 1) ((t r ax s) 0)))
("astray" nil (((ax) 0) ((s t r ey) 1)))
("hamster" nil (((hh ae m) 1) ((s t er) 0)))
)";

// An empty list gives an empty string, so "it::ih:t" stands for a syllable without an onset.
std::string Join(const std::vector<std::string>& phones) {
    std::string out;
    for (const std::string& p : phones) out += (out.empty() ? "" : " ") + p;
    return out;
}

TEST(LetterAligner, CutsLettersWhereThePronunciationCutsItsSyllables) {
    const Lexicon lexicon = ReadSyllabifiedLexicon(kLexicon);
    LetterAligner aligner;
    aligner.Train(lexicon);
    const struct {
        const char* spelling;
        // letters:onset:nucleus:coda per syllable
        std::vector<std::string> syllables;
        // Running totals of letters, the last being the length of the spelling: "ba" and "ker"
        // give 2|5.
        const char* ends;  // as the dictionary stores them
    } cases[] = {
        {"baker", {"ba:b:ey:", "ker:k:er:"}, "2|5"},
        // A checked vowel keeps the consonant letter after it; a free one
        // leaves it to the next syllable.
        {"habit", {"hab:hh:ae:b", "it::ih:t"}, "3|5"},
        {"hobo", {"ho:hh:ow:", "bo:b:ow:"}, "2|4"},
        // Up to the last consonant letter before the next vowel letter; a
        // syllable closed by a consonant keeps its cut.
        {"citrus", {"cit:s:ih:t", "rus:r:ax:s"}, "3|6"},
        {"astray", {"ast::ax:s t", "ray:r:ey:"}, "3|6"},
        {"hamster", {"ham:hh:ae:m", "ster:s t:er:"}, "3|7"},
        {"make", {"make:m:ey:k"}, "4"},
        // The unheard one of a doubled letter goes with the letter before it,
        // the heard one with the checked vowel.
        {"letter", {"lett:l:eh:t", "er::er:"}, "4|6"},
        // x spells k s across the cut: the letter goes with its first phone.
        {"taxi", {"tax:t:ae:k s", "i::iy:"}, "3|4"},
        {"mister", {"mis:m:ih:s", "ter:t:er:"}, "3|6"},
        {"o'key", {"o::ow:", "key:k:iy:"}, "1|5"},
    };
    for (const auto& c : cases) {
        const LexiconEntry* entry = nullptr;
        for (const LexiconEntry& e : lexicon) {
            if (e.spelling == c.spelling) entry = &e;
        }
        ASSERT_NE(entry, nullptr);
        std::vector<LetterSyllable> split;
        // The result need not keep the syllables of the entry. "habit" is listed as hh ae, b ih t,
        // but its b is expected in the coda of "hab".
        ASSERT_TRUE(aligner.Split(entry->spelling, entry->candidates[0], split)) << c.spelling;
        std::vector<std::string> got;
        for (const LetterSyllable& s : split) {
            got.push_back(s.letters + ":" + Join(s.onset) + ":" + Join(s.nucleus) + ":" + Join(s.coda));
        }
        EXPECT_EQ(got, c.syllables) << c.spelling;
        EXPECT_EQ(SyllableEnds(split, c.spelling), c.ends) << c.spelling;
    }
}

// The syllables hold 1, 2 and 2 letters without the apostrophe, but the ends count it. In "o'hara"
// it falls to the syllable after it, giving 1|4|6, and in "ohara's" the two bytes left over go to
// the last one, giving 1|3|7. A spelling too short for the syllables gives an empty string.
TEST(LetterAligner, SyllableEndsCountTheSpellingsBytes) {
    const std::vector<LetterSyllable> three = {{"o", {}, {}, {}}, {"ha", {}, {}, {}}, {"ra", {}, {}, {}}};
    EXPECT_EQ(SyllableEnds(three, "ohara"), "1|3|5");
    EXPECT_EQ(SyllableEnds(three, "o'hara"), "1|4|6");
    EXPECT_EQ(SyllableEnds(three, "ohara's"), "1|3|7");
    EXPECT_EQ(SyllableEnds(three, "oh"), "");
}

TEST(LetterAligner, CutsPhonesWhereGivenLetterCutsFall) {
    const Lexicon lexicon = ReadSyllabifiedLexicon(kLexicon);
    LetterAligner aligner;
    aligner.Train(lexicon);
    LexiconCandidate baker;
    for (const LexiconEntry& e : lexicon) {
        if (e.spelling == "baker") baker = e.candidates[0];
    }
    std::vector<LetterSyllable> split;
    // One flag per letter, true where a syllable ends after it: here after the k and the r. The
    // phone k follows its letter into the first coda, although the lexicon starts the second
    // syllable with it.
    ASSERT_TRUE(aligner.SplitAt("baker", baker, {false, false, true, false, true}, split));
    ASSERT_EQ(split.size(), 2u);
    EXPECT_EQ(split[0].letters, "bak");
    EXPECT_EQ(split[0].coda, std::vector<std::string>{"k"});
    EXPECT_EQ(split[1].letters, "er");
    EXPECT_TRUE(split[1].onset.empty());
    EXPECT_EQ(split[1].nucleus, std::vector<std::string>{"er"});
    // Two flags for five letters are refused.
    EXPECT_FALSE(aligner.SplitAt("baker", baker, {false, true}, split));
}

TEST(LetterAligner, RefusesPronunciationsTheLettersCannotSpell) {
    LetterAligner aligner;
    aligner.Train(ReadSyllabifiedLexicon(kLexicon));
    std::vector<std::string> chunks;
    // Five phones on two letters would leave at least three for one of them.
    EXPECT_FALSE(aligner.Align("ab", {"a", "b", "c", "d", "e"}, chunks));
    EXPECT_FALSE(aligner.Align("", {"a"}, chunks));
    ASSERT_TRUE(aligner.Align("axe", {"ae", "k", "s"}, chunks));
    // One chunk per letter: x takes two phones, joined by a space, and the silent e keeps an empty
    // chunk, so chunks and letters stay in step.
    EXPECT_EQ(chunks, (std::vector<std::string>{"ae", "k s", ""}));
}

}  // namespace
}  // namespace langgen
