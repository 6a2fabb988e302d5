#include "tools/langgen/full/full_language.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <stdexcept>

#include "tools/langgen/en_directory_writer.h"

namespace langgen {
namespace {

// The sample's settings and tags without its letter-to-sound lines.
std::string SampleWithout(const std::set<std::string>& kinds) {
    return DescriptionLinesOf(SampleDescription(), kinds, false);
}

const std::set<std::string> kLetterToSound = {"onset", "nucleus", "coda", "syllable-end"};

// Trees as node lines and a syllable model as template and feature lines:
// a syllable ends before every b; onsets are b or nothing, the nucleus
// reads a as ae and anything else as ih, codas are t or nothing.
constexpr char kTrees[] = R"(node onset ask 3 b 1
node onset leaf b
node onset leaf -
node nucleus ask 9 a 1
node nucleus leaf ae
node nucleus leaf ih
node coda ask 3 t 1
node coda leaf t
node coda leaf -
ssep-template U00:%x[1,0]
ssep-template B
ssep-feature U00:b 0 1
ssep-feature U00:a 1 0
ssep-feature U00:i 1 0
ssep-feature U00:t 1 0
ssep-feature B 0 0 0 0
)";

TEST(FullLanguage, TreesAndSyllableModelOfTheDescriptionReadUnknownWordsThroughTheEngine) {
    const std::string root = std::string(SORVEL_TEST_OUTPUT_DIR) + "/lang";
    WriteDirectory(BuildDirectory(SampleWithout(kLetterToSound) + kTrees), root);
    const LetterToSoundFigures figures = MeasureLetterToSound(root, {{"babit", {"b", "ae", "b", "ih", "t"}},
                                                                     {"bat", {"b", "ae", "t"}},
                                                                     {"ibi", {"ih", "b", "ih"}},
                                                                     {"bit", {"b", "ae", "t"}}});
    EXPECT_EQ(figures.words, 4u);
    EXPECT_DOUBLE_EQ(figures.word_accuracy, 0.75);
    EXPECT_DOUBLE_EQ(figures.phone_accuracy, 1.0 - 1.0 / 14.0);  // bit reads b ih t
}

TEST(FullLanguage, DescriptionsWithBrokenTreesAreRefused) {
    const std::string base = SampleWithout(kLetterToSound);
    for (const char* lines : {"node onset ask 3 b 1\nnode onset leaf b\n",  // child + 1 past the tree
                              "node onset leaf b\nonset 3 b b\n",           // rules and nodes
                              "node vowel leaf b\n", "node onset maybe b\n", "node onset ask x b 1\n"}) {
        EXPECT_THROW(BuildDirectory(base + lines), std::runtime_error) << lines;
    }
}

}  // namespace
}  // namespace langgen
