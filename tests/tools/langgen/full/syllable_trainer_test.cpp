#include "tools/langgen/full/syllable_trainer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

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

// Dropping keeps exactly the letter windows seen at least min_count times
// in the words (with their weights) and the transitions, and a word made of
// common letter runs is cut as the whole model cuts it.
TEST(SyllableTrainer, DroppingRareFeaturesKeepsCommonWindowsAndTheCuts) {
    std::vector<SyllabifiedWord> words;
    for (const char* cut : {"ba|na|na", "pa|per", "tan|go", "lem|on", "mo|ment", "sis|ter", "ti|ger", "pen|ny",
                            "ro|bot", "bas|ket", "me|lon", "gar|den", "la|dy", "win|ter", "po|ny", "hap|pen"}) {
        words.push_back(Word(cut));
    }
    SyllableTrainerOptions options;
    options.window = 2;
    const crfgen::TinyModel model = TrainSyllableModel(words, options);
    std::map<std::string, std::vector<double>> whole;
    for (const crfgen::TinyFeature& f : model.features) whole[f.key] = f.weights;

    struct Case {
        std::size_t min_count;
        const char* kept;     // a feature that must stay (or "")
        const char* dropped;  // one that must go (or "")
    };
    // Two letters on comes y at three letters (lady, penny, pony); n then y
    // at two (penny, pony); a, d, y in a row at one (lady).
    const Case cases[] = {{1, "U11:a/d/y", ""},
                          {2, "U08:n/y", "U11:a/d/y"},
                          {3, "U04:y", "U08:n/y"},
                          {4, "", "U04:y"}};
    for (const Case& c : cases) {
        const crfgen::TinyModel kept = DropRareSyllableFeatures(model, words, c.min_count, options.window);
        EXPECT_EQ(kept.templates, model.templates);
        std::map<std::string, std::vector<double>> left;
        for (const crfgen::TinyFeature& f : kept.features) left[f.key] = f.weights;
        if (*c.kept != '\0') {
            ASSERT_EQ(whole.count(c.kept), 1u) << c.kept;
            ASSERT_EQ(left.count(c.kept), 1u) << c.min_count;
            EXPECT_EQ(left.at(c.kept), whole.at(c.kept)) << c.min_count;
        }
        if (*c.dropped != '\0') {
            ASSERT_EQ(whole.count(c.dropped), 1u) << c.dropped;
            EXPECT_EQ(left.count(c.dropped), 0u) << c.min_count;
        }
        ASSERT_EQ(left.count("B"), 1u);
        EXPECT_EQ(left.at("B"), whole.at("B"));
        if (c.min_count == 1) EXPECT_EQ(left, whole);
    }
    const crfgen::TinyModel kept = DropRareSyllableFeatures(model, words, 2, options.window);
    EXPECT_LT(kept.features.size(), model.features.size());
    const SyllableCutter full_cutter(model, options.window), kept_cutter(kept, options.window);
    for (const char* letters : {"banana", "sister", "pony", "lemon"}) {
        EXPECT_EQ(kept_cutter.Cut(letters), full_cutter.Cut(letters)) << letters;
    }
}

}  // namespace
}  // namespace langgen
