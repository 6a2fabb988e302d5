#include "tools/langgen/full/syllable_trainer.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/frontend/toolkit/crf_classifier.h"

namespace langgen {
namespace {

SyllabifiedWord Word(const std::string& cut) {
    SyllabifiedWord word;
    for (char c : cut) {
        if (c == '|') {
            word.ends.back() = true;
            continue;
        }
        word.letters += c;
        word.ends.push_back(false);
    }
    word.ends.back() = true;
    return word;
}

// Syllables end after a vowel followed by a consonant and a vowel, and
// between two consonants.
TEST(SyllableTrainer, ItsModelCutsUnseenWordsAsTheTrainingWordsAreCutThroughTheEngineClassifier) {
    std::vector<SyllabifiedWord> words;
    for (const char* cut :
         {"ba|na|na", "pa|per", "tan|go", "lem|on", "mo|ment", "sis|ter", "ti|ger", "pen|ny", "ro|bot",
          "bas|ket", "me|lon", "gar|den", "la|dy", "win|ter", "po|ny", "hap|pen"}) {
        words.push_back(Word(cut));
    }
    EXPECT_EQ(SyllableTemplates(4).front(), "U00:%x[-4,0]");
    EXPECT_EQ(SyllableTemplates(4).size(), 40u);
    EXPECT_EQ(SyllableTemplates(4)[38], "U38:%x[-1,0]/%x[0,0]/%x[1,0]/%x[2,0]/%x[3,0]/%x[4,0]");
    // Sixteen words teach a narrow window best.
    SyllableTrainerOptions options;
    options.window = 2;
    const crfgen::TinyModel model = TrainSyllableModel(words, options);
    EXPECT_EQ(model.templates.back(), "B");

    const std::string path = std::string(SORVEL_TEST_OUTPUT_DIR) + "/ssep.bin";
    {
        std::ofstream out(path, std::ios::binary);
        const std::string bytes = model.binary();
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    orvane2::CrfClassifier classifier;
    ASSERT_TRUE(classifier.Load(path));
    for (const char* cut : {"ba|na|na", "sis|ter", "to|ken", "mar|ket", "pa|ta|ta"}) {
        const SyllabifiedWord expected = Word(cut);
        std::vector<std::vector<std::string>> rows;
        for (char c : expected.letters) rows.push_back({std::string(1, c)});
        std::vector<std::string> tags;
        ASSERT_TRUE(classifier.estimate(rows, tags));
        std::string got;
        for (std::size_t k = 0; k < tags.size(); ++k) {
            got += expected.letters[k];
            if (tags[k] == "1" && k + 1 < tags.size()) got += '|';
        }
        EXPECT_EQ(got, cut);
        // The trainer's own cutter agrees with the engine's classifier.
        const SyllableCutter cutter(model, options.window);
        std::vector<bool> flags;
        for (const std::string& tag : tags) flags.push_back(tag == "1");
        flags.back() = true;
        EXPECT_EQ(cutter.Cut(expected.letters), flags) << cut;
    }
}

}  // namespace
}  // namespace langgen
