/*
 * Runs the whole English analyzer over a small generated language directory, from raw sentence to
 * words, phonemes, phrases, tones and labels. The helpers write that directory once, copy it with
 * one file changed or missing, and wrap an analyzer with its text. Most tests load the sample,
 * analyze a sentence and read the attributes back; the others cover settings, damaged or missing
 * models, saving, the user dictionary, syllable separation and registration. Loading has to come
 * before analysis, since an empty analyzer refuses text with a plain false.
 */
#include "engine/frontend/english/english_text_analyzer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/foundation/exceptions.h"
#include "engine/foundation/memory_stream.h"
#include "engine/label/language_analyzer_registry.h"
#include "engine/label/structured_text_io.h"
#include "engine/label/text_label_maker.h"
#include "tests/engine/frontend/english/support/crf_files.h"
#include "tests/engine/frontend/english/support/english_text_builder.h"
#include "tests/support/failing_sink.h"
#include "tools/langgen/en_directory_writer.h"

namespace {

using namespace english_test;
using orvane2::EnglishTextAnalyzer;
using orvane2::StructuredText;
using Level = StructuredText::PhraseLevel;
namespace fs = std::filesystem;

// One sample language directory per test binary run.
const std::string& SampleRoot() {
    // The lambda runs on the first call, so any test can run alone or in any order and still find
    // the directory written.
    static const std::string root = [] {
        const fs::path path = fs::path(SORVEL_TEST_OUTPUT_DIR) / "english" / "sample";
        langgen::WriteDirectory(langgen::BuildDirectory(langgen::SampleDescription()), path.string());
        return path.string();
    }();
    return root;
}

// A root holding a copy of the sample with one file replaced (or removed
// when `bytes` is null).
std::string VariantRoot(const std::string& name, const char* file, const std::string* bytes) {
    const fs::path root = fs::path(SORVEL_TEST_OUTPUT_DIR) / "english" / name;
    // copy_file without an overwrite option fails when its target exists, so the old folder goes
    // first. This lets a test use the same name again and again, as the cut test does.
    fs::remove_all(root);
    fs::create_directories(root / "en_US");
    for (const char* copy : {"dict.bin", "tobi.bin", "ssep.bin"}) {
        fs::copy_file(fs::path(SampleRoot()) / "en_US" / copy, root / "en_US" / copy);
    }
    fs::remove(root / "en_US" / file);
    if (bytes != nullptr) {
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before the caller loads the folder.
        std::ofstream(root / "en_US" / file, std::ios::binary) << *bytes;
    }
    return root.string();
}

// A file that cannot be opened gives an empty string, not an error, so a caller that needs real
// content has to check the size itself.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Word() returns a reference into `text`, and Run() clears that text first, so fetch words again
// after each run. The constructor uses EXPECT_TRUE because ASSERT_TRUE cannot return from a
// constructor.
struct Analyzed {
    EnglishTextAnalyzer analyzer;
    StructuredText text;

    Analyzed() { EXPECT_TRUE(analyzer.Load(SampleRoot(), "")); }
    // A null `given` means that no spoken phonemes were supplied. An empty list is a different
    // case: it is aligned with the words and fails.
    bool Run(const std::string& input, const std::vector<std::string>* given = nullptr) {
        text.Clear();
        Add(text, input);
        return analyzer.Analyze(text, given);
    }
    const StructuredText::Word& Word(std::uint64_t i) const { return *text.GetDataManager().GetWord(i); }
    std::vector<std::string> Pronunciations() const {
        std::vector<std::string> out;
        const auto& data = text.GetDataManager();
        for (std::uint64_t i = 0; i < data.GetNumberOfWords(); ++i) {
            out.push_back(data.GetWord(i)->GetAttribute("pronunciation"));
        }
        return out;
    }
};

TEST(EnglishTextAnalyzer, AnalyzesASentenceIntoWordsSyllablesPhonemesAndTones) {
    Analyzed a;
    ASSERT_TRUE(a.Run("The cat is on the mat"));
    // The input has no closing mark, yet the analysis ends with a "[.]" word, whose pronunciation
    // is empty. Word indexes and counts must allow for it.
    EXPECT_EQ(Texts(a.text), (std::vector<std::string>{"The", "cat", "is", "on", "the", "mat", "[.]"}));
    // The t of "cat" flaps before the stressed vowel of "is".
    EXPECT_EQ(a.Pronunciations(),
              (std::vector<std::string>{"dh,ah0", "k,ae1,tt", "ih1,z", "aa1,n", "dh,ah0", "m,ae1,t", ""}));
    EXPECT_EQ(a.Word(1).GetAttribute("_detailed_pos"), "NN");
    EXPECT_EQ(a.Word(1).GetAttribute("pos"), "noun");
    EXPECT_EQ(a.Word(1).GetAttribute("_word_class"), "cont");
    EXPECT_EQ(a.Word(0).GetAttribute("_word_class"), "func");
    EXPECT_EQ(a.Word(2).GetAttribute("_detailed_pos"), "VBZ");
    EXPECT_EQ(a.Word(1).GetAttribute("phoneme"), "k,ae,tt");
    const auto& stressed = a.Word(1).GetSyllables().at(0);
    EXPECT_EQ(stressed.GetAttribute("_stress_accent"), "3");
    EXPECT_EQ(stressed.GetPhonemes().at(1).GetClass(), "v");
    const auto& data = a.text.GetDataManager();
    // "cat" + "is": the noun-verb pair rarely breaks; the noun before "on"
    // breaks at scale 2.5.
    ASSERT_EQ(data.GetNumberOfAcousticPhrases(), 1u);
    EXPECT_EQ(data.GetAcousticPhrase(0)->GetAttribute("_tobi"), "L-L%");
    EXPECT_EQ(data.GetAcousticPhrase(0)->GetAttribute("_lang_dependent_attr1"), "L-L%");
}

// The analyzer's own content class counts as content in the labels: e5-e8
// (content words before and after the word in its phrase, distances from the
// previous and to the next one) follow "cat" and "mat" around the function
// words of "The cat is on the mat".
TEST(EnglishTextAnalyzer, LabelsCountTheContentWordsAroundEachWord) {
    Analyzed a;
    ASSERT_TRUE(a.Run("The cat is on the mat"));
    orvane2::AnalyzedLabel label;
    ASSERT_TRUE(orvane2::EnglishOldLabelMaker().Make(a.text, label, false));
    struct Case {
        const char* phoneme;  // the word's first phoneme (field p3)
        std::vector<std::string> e1_to_e8;
    };
    // Worked through for "cat", word 2 of 6: e3 is 2 from the front and e4 is 5 from the back. No
    // content word comes before it and one after, so e5 is 0 and e6 is 1. With none before, e7 is
    // x, and "mat" as word 6 makes e8 6 - 2 = 4. The final "[.]" is not counted.
    const std::vector<Case> cases = {
        {"dh", {"func", "1", "1", "6", "0", "2", "x", "1"}},  // the
        {"k", {"cont", "1", "2", "5", "0", "1", "x", "4"}},   // cat
        {"ih", {"func", "1", "3", "4", "1", "1", "1", "3"}},  // is
        {"m", {"cont", "1", "6", "1", "1", "0", "4", "x"}},   // mat
    };
    std::vector<std::string> seen;
    for (std::uint64_t i = 0; i < label.GetSize(); ++i) {
        const orvane2::AnalyzedContext& context = label.GetContext(i);
        for (const Case& c : cases) {
            // Contexts come one per phoneme and "the" occurs twice, so each case is compared at
            // its first match and later ones are passed over. The index is zero-based: p3 sits at
            // 2, and e1 to e8 at 31 to 38.
            if (context[2] != c.phoneme || std::find(seen.begin(), seen.end(), c.phoneme) != seen.end()) continue;
            seen.push_back(c.phoneme);
            std::vector<std::string> e;
            for (std::uint64_t f = 31; f <= 38; ++f) e.push_back(context[f]);
            EXPECT_EQ(e, c.e1_to_e8) << c.phoneme;
        }
    }
    // Without this count, a phoneme that never turned up in the labels would leave its case
    // unchecked and the test would still pass.
    EXPECT_EQ(seen.size(), cases.size());
}

TEST(EnglishTextAnalyzer, PhrasesBreakAtCommasAndQuestionsRise) {
    Analyzed a;
    ASSERT_TRUE(a.Run("Hello, how are you?"));
    EXPECT_EQ(Texts(a.text), (std::vector<std::string>{"Hello", "[,]", "how", "are", "you", "[?]"}));
    const auto& data = a.text.GetDataManager();
    ASSERT_EQ(data.GetNumberOfAcousticPhrases(), 2u);
    // Word 1 is the "[,]" itself: the mark belongs to the phrase it closes, and the next phrase
    // starts at "how".
    EXPECT_TRUE(data.IsEndOfPhrase(1, Level::kAcoustic));
    EXPECT_EQ(data.GetAcousticPhrase(0)->GetAttribute("_tobi"), "L-H%");
    EXPECT_EQ(data.GetAcousticPhrase(1)->GetAttribute("_tobi"), "H-H%");
}

TEST(EnglishTextAnalyzer, NumbersUnknownWordsLinkingAndFlapping) {
    Analyzed a;
    ASSERT_TRUE(a.Run("Get you 42 zorbo water"));
    // "42" becomes two words before the later steps, so every word after it moves up by one index
    // and "zorbo" is word 4.
    EXPECT_EQ(Texts(a.text),
              (std::vector<std::string>{"Get", "you", "forty", "two", "zorbo", "water", "[.]"}));
    // t + y links into ch; the t of "forty" and "water" flaps between vowels.
    EXPECT_EQ(Phonemes(a.Word(0)), "g,eh,ch");
    EXPECT_EQ(Phonemes(a.Word(1)), "uw");
    EXPECT_EQ(Phonemes(a.Word(2)), "f,ao,r|tt,iy");
    // Letter syllables "zo" and "rbo"; the toy rules read only the last
    // onset letter.
    EXPECT_EQ(Phonemes(a.Word(4)), "z,aa|b,aa");
    // The attribute keeps the stress digits that Phonemes() leaves out; here the first guessed
    // syllable is stressed and the second is not.
    EXPECT_EQ(a.Word(4).GetAttribute("pronunciation"), "z,aa1|b,aa0");
    EXPECT_EQ(Phonemes(a.Word(5)), "w,ao|tt,er");
}

TEST(EnglishTextAnalyzer, SettingsTurnLinkingAndFlappingOff) {
    Analyzed a;
    orvane2::Configuration settings;
    settings.Set("ENGLISH_LINKING", "false");
    settings.Set("ENGLISH_FLAPPING", "0");
    // Both switches start on, and they are changed after the load and before the run. The same
    // words as in the test above now keep the t of "Get", the y of "you" and the plain t of
    // "water".
    ASSERT_TRUE(a.analyzer.SetAdditionalConfiguration(settings));
    ASSERT_TRUE(a.Run("Get you water"));
    EXPECT_EQ(Phonemes(a.Word(0)), "g,eh,t");
    EXPECT_EQ(Phonemes(a.Word(1)), "y,uw");
    EXPECT_EQ(Phonemes(a.Word(2)), "w,ao|t,er");
}

TEST(EnglishTextAnalyzer, PossessiveAndTheBeforeAVowel) {
    Analyzed a;
    ASSERT_TRUE(a.Run("the apple, the bus's and the cat's"));
    EXPECT_EQ(Texts(a.text), (std::vector<std::string>{"the", "apple", "[,]", "the", "bus's", "and", "the",
                                                       "cat's", "[.]"}));
    // The vowel of "the" depends on the sound that follows: iy before "apple", ah before "bus's".
    // The possessive ending depends on the sound before it: after the s of "bus" it takes a
    // syllable of its own, ih,z, while "cat's" just gains a z in the same syllable.
    EXPECT_EQ(Phonemes(a.Word(0)), "dh,iy");
    EXPECT_EQ(Phonemes(a.Word(3)), "dh,ah");
    EXPECT_EQ(Phonemes(a.Word(4)), "b,ah,s|ih,z");
    EXPECT_EQ(Phonemes(a.Word(7)), "k,ae,t,z");
}

TEST(EnglishTextAnalyzer, GivenPhonemesDecideBoundaries) {
    Analyzed a;
    // The "pau" between the t of "cat" and the ih of "is" stands for a spoken pause, so a phrase
    // must end after word 0. Nothing separates the z from the r of "red", so no phrase ends after
    // word 1.
    const std::vector<std::string> spoken = {"sil", "k", "ae", "t", "pau", "ih", "z", "r", "eh", "d", "sil"};
    ASSERT_TRUE(a.Run("cat is red", &spoken));
    const auto& data = a.text.GetDataManager();
    EXPECT_TRUE(data.IsEndOfPhrase(0, Level::kAcoustic));
    EXPECT_EQ(a.Word(0).GetAttribute("_connectable_to_next"), "off");

    EXPECT_FALSE(data.IsEndOfPhrase(1, Level::kAcoustic));
    // Nothing spoken cannot be aligned with three words.
    for (const std::vector<std::string>& silent : std::vector<std::vector<std::string>>{{}, {"sil"}}) {
        EXPECT_FALSE(a.Run("cat is red", &silent)) << silent.size();
    }
}

TEST(EnglishTextAnalyzer, EmptyTextFailsBeforeAnyModel) {
    EnglishTextAnalyzer analyzer;
    StructuredText text;
    Add(text, "");
    AddMark(text, "");
    // The text holds an empty word and an empty mark, and no model is loaded. The answer must be
    // false, not an exception.
    EXPECT_FALSE(analyzer.Analyze(text, nullptr));
}

TEST(EnglishTextAnalyzer, LoadResetsTheBreakScaleAndClearEmptiesEverything) {
    EnglishTextAnalyzer analyzer;
    EXPECT_EQ(analyzer.GetPhraseAnalyzer().GetBreakScale(), 1.0);
    ASSERT_TRUE(analyzer.Load(SampleRoot(), ""));
    // The scale comes from the load, not from the constructor: it moves from 1.0 to 2.5 here and
    // Clear() must take it back. A scale left at 2.5 would shift the phrase breaks of whatever is
    // loaded next.
    EXPECT_EQ(analyzer.GetPhraseAnalyzer().GetBreakScale(), 2.5);
    EXPECT_TRUE(analyzer.GetTobiAnalyzer().GetClassifier().IsLoaded());
    EXPECT_TRUE(analyzer.GetSyllableClassifier().IsLoaded());
    analyzer.Clear();
    EXPECT_EQ(analyzer.GetPhraseAnalyzer().GetBreakScale(), 1.0);
    EXPECT_TRUE(analyzer.GetVocabulary().IsEmpty());
    EXPECT_FALSE(analyzer.GetTobiAnalyzer().GetClassifier().IsLoaded());
    StructuredText text;
    Add(text, "cat");
    EXPECT_FALSE(analyzer.Analyze(text, nullptr));
}

TEST(EnglishTextAnalyzer, AdditionalConfigurationValues) {
    struct Case {
        const char* key;
        const char* value;
        bool accepted;
        bool linking;
        bool flapping;
    };
    // Each case starts from a new analyzer with both switches on, so a refused value shows up as
    // false with the switches unchanged. "no" and "off" are refused although they read like
    // negatives, and an empty value is accepted and leaves linking on.
    const Case cases[] = {
        {"ENGLISH_LINKING", "no", false, true, true},     {"ENGLISH_LINKING", "off", false, true, true},
        {"ENGLISH_LINKING", "0", true, false, true},      {"ENGLISH_LINKING", "F", true, false, true},
        {"ENGLISH_LINKING", "nG", true, false, true},     {"ENGLISH_LINKING", "FALSE", true, false, true},
        {"ENGLISH_LINKING", "", true, true, true},        {"ENGLISH_FLAPPING", "f", true, true, false},
        {"ENGLISH_FLAPPING", "maybe", false, true, true},
    };
    for (const Case& c : cases) {
        EnglishTextAnalyzer analyzer;
        orvane2::Configuration settings;
        settings.Set(c.key, c.value);
        EXPECT_EQ(analyzer.SetAdditionalConfiguration(settings), c.accepted) << c.value;
        EXPECT_EQ(analyzer.IsLinkingOn(), c.linking) << c.value;
        EXPECT_EQ(analyzer.IsFlappingOn(), c.flapping) << c.value;
    }
    // Linking is on by default, so it is switched off first; otherwise these values would pass
    // even if they had no effect.
    for (const char* on : {"1", "t", "T", "ok", "TRUE"}) {
        EnglishTextAnalyzer analyzer;
        orvane2::Configuration off;
        off.Set("ENGLISH_LINKING", "0");
        analyzer.SetAdditionalConfiguration(off);
        orvane2::Configuration settings;
        settings.Set("ENGLISH_LINKING", on);
        EXPECT_TRUE(analyzer.SetAdditionalConfiguration(settings));
        EXPECT_TRUE(analyzer.IsLinkingOn()) << on;
    }
    EnglishTextAnalyzer analyzer;
    orvane2::Configuration scale;
    scale.Set("PHRASE_BREAK_SCALE", "abc");
    // Text that is not a number is read as 0.0, which is a valid scale and therefore accepted. A
    // negative number is reported by an exception, unlike the switches, which report a bad value
    // by returning false.
    EXPECT_TRUE(analyzer.SetAdditionalConfiguration(scale));
    EXPECT_EQ(analyzer.GetPhraseAnalyzer().GetBreakScale(), 0.0);
    scale.Set("PHRASE_BREAK_SCALE", "-1");
    try {
        analyzer.SetAdditionalConfiguration(scale);
        FAIL() << "a negative scale was taken";
    } catch (const std::range_error& e) {
        EXPECT_STREQ(e.what(), "EnglishPhraseAnalyzer::SetBreakScale() Scale is out of range.");
    }
}

TEST(EnglishTextAnalyzer, CompiledDictionaryVersionsAndDamage) {
    const std::string good = ReadAll(fs::path(SampleRoot()) / "en_US" / "dict.bin");
    ASSERT_GT(good.size(), 4u);
    // The stream loader reports problems by throwing, so the exact message can be checked here.
    // Load() turns the same damage into false, as the calls further down show. FAIL() returns from
    // the lambda alone, and the remaining checks still run.
    auto expect_message = [](const std::string& bytes, const char* message) {
        EnglishTextAnalyzer analyzer;
        orvane2::MemoryStream stream;
        stream.Write(bytes.data(), bytes.size());
        stream.Seek(0, 0);
        try {
            analyzer.LoadCompiledDictFromStream(stream);
            FAIL() << message;
        } catch (const orvane2::StreamException& e) {
            EXPECT_STREQ(e.what(), message);
        }
    };
    std::string major2 = good;
    // Byte 0 carries the major version and byte 2 the minor one. Another major version is refused,
    // while another minor version still loads. Three bytes end inside this header, so reading
    // fails before any comparison of contents.
    major2[0] = 2;
    expect_message(major2, "EnglishTextAnalyzer::LoadCompiledDictFromStream() Major version is different.");
    expect_message(good.substr(0, 3), "cannot read from IInputStream");

    std::string minor1 = good;
    minor1[2] = 1;
    EnglishTextAnalyzer analyzer;
    EXPECT_TRUE(analyzer.Load(VariantRoot("minor1", "dict.bin", &minor1), ""));
    EXPECT_FALSE(analyzer.Load(VariantRoot("major2", "dict.bin", &major2), ""));
    // The analyzer held the minor1 dictionary until the failed load just above. A failure must not
    // leave the earlier vocabulary in place.
    EXPECT_TRUE(analyzer.GetVocabulary().IsEmpty());
    // Every cut of the file is refused without a crash.
    for (std::size_t cut = 0; cut < good.size(); cut += 97) {
        const std::string part = good.substr(0, cut);
        EXPECT_FALSE(analyzer.Load(VariantRoot("cut", "dict.bin", &part), "")) << cut;
    }
}

TEST(EnglishTextAnalyzer, DamagedCompiledDictionariesNeverCrash) {
    const std::string good = ReadAll(fs::path(SampleRoot()) / "en_US" / "dict.bin");
    const fs::path root = VariantRoot("damaged", "dict.bin", &good);
    std::size_t loaded = 0;
    // Starts behind the four version bytes, which the test above covers, so that the damage falls
    // in the tables themselves.
    for (std::size_t at = 4; at < good.size(); at += 11) {
        for (const char value : {'\xff', '\x00', '\x7f'}) {
            std::string damaged = good;
            damaged[at] = value;
            // Only the dictionary is rewritten for each turn; the other two models stay as
            // VariantRoot() copied them, which keeps this long loop from copying a folder each
            // time.
            std::ofstream(root / "en_US" / "dict.bin", std::ios::binary | std::ios::trunc) << damaged;
            EnglishTextAnalyzer analyzer;
            bool ok = false;
            // `ok` stays false if the load throws, so that turn is recorded as a failure and
            // skipped, and no half-loaded analyzer is used.
            EXPECT_NO_THROW(ok = analyzer.Load(root.string(), "")) << at;
            if (!ok) continue;
            ++loaded;
            StructuredText text;
            // The sentence has a comma, a number, an unknown word and a question mark, so that
            // damage in any of the tables behind them has a chance to be reached.
            Add(text, "Hello, the cat is on 42 zorbo mats?");
            try {
                analyzer.Analyze(text, nullptr);
            } catch (const std::exception&) {
                // Refusing damaged models is fine; crashing is not.
            }
        }
    }
    // If every damaged file were refused, the analysis above would never run and the test would
    // prove little.
    EXPECT_GT(loaded, 0u);
}

TEST(EnglishTextAnalyzer, MissingModelsFailTheLoad) {
    EnglishTextAnalyzer analyzer;
    EXPECT_FALSE(analyzer.Load(VariantRoot("no-dict", "dict.bin", nullptr), ""));
    EXPECT_FALSE(analyzer.Load(VariantRoot("no-tobi", "tobi.bin", nullptr), ""));
    EXPECT_FALSE(analyzer.Load(VariantRoot("no-ssep", "ssep.bin", nullptr), ""));
    // An empty user dictionary path means none, but a path that is named must exist: the complete
    // sample fails to load because of it.
    EXPECT_FALSE(analyzer.Load(SampleRoot(), (fs::path(SORVEL_TEST_OUTPUT_DIR) / "none.txt").string()));
}

TEST(EnglishTextAnalyzer, SavedDictionaryReadsBackTheSame) {
    EnglishTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(SampleRoot(), ""));
    const fs::path root = fs::path(SORVEL_TEST_OUTPUT_DIR) / "english" / "saved";
    // The save does not create folders. The caller has to make en_US first, and a root without it
    // gives false, as the last check shows.
    fs::create_directories(root / "en_US");
    ASSERT_TRUE(analyzer.SaveCompiledDict(root.string()));
    EXPECT_EQ(ReadAll(root / "en_US" / "dict.bin"), ReadAll(fs::path(SampleRoot()) / "en_US" / "dict.bin"));
    EXPECT_FALSE(analyzer.SaveCompiledDict((root / "missing").string()));
}

// The full language of scripts/english-language.sh (or the folder in
// SORVEL_FULL_LANGUAGE), when it has been built: its tables are held packed
// once read, and must still save back exactly the bytes they came from.
TEST(EnglishTextAnalyzer, FullLanguageSavesBackTheBytesItRead) {
    const char* chosen = std::getenv("SORVEL_FULL_LANGUAGE");
    const fs::path dict = fs::path(chosen != nullptr ? chosen : SORVEL_SOURCE_DIR "/out/lang") / "en_US" / "dict.bin";
    // The full language is optional, so its absence skips the test instead of failing it.
    if (!fs::exists(dict)) GTEST_SKIP() << "no full language at " << dict;
    EnglishTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.LoadCompiledDict(dict.string()));
    EXPECT_TRUE(analyzer.GetVocabulary().IsIndexed());
    orvane2::MemoryStream saved;
    analyzer.SaveCompiledDictToStream(saved);
    const std::string stored = ReadAll(dict);
    const std::vector<std::uint8_t>& bytes = saved.GetBuffer();
    // std::equal takes the length from the first range alone, so with a shorter stored file it
    // would read past the end. The sizes must therefore match before the comparison.
    ASSERT_EQ(bytes.size(), stored.size());
    // char may be signed: the stored byte 0xFF could then be -1 while the saved one is 255, so
    // both are compared as unsigned.
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), stored.begin(),
                           [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }));
}

TEST(EnglishTextAnalyzer, ASaveFailingPartWayLeavesTheEarlierDictionary) {
    EnglishTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(SampleRoot(), ""));
    const fs::path root = fs::path(SORVEL_TEST_OUTPUT_DIR) / "english" / "failed_save";
    // Files left by an earlier run would upset the count of files at the end of each turn.
    fs::remove_all(root);
    fs::create_directories(root / "en_US");
    const std::string earlier = "an earlier dictionary";
    std::ofstream(root / "en_US" / "dict.bin", std::ios::binary) << earlier;
    const std::size_t whole = ReadAll(fs::path(SampleRoot()) / "en_US" / "dict.bin").size();
    // The three limits stop the write at once, part way through and one byte before the end. The
    // last is the hardest: nearly everything is written, yet the earlier file must still stand.
    for (const std::size_t budget : {std::size_t{0}, std::size_t{4096}, whole - 1}) {
        sorvel_test::FailingSink full(budget);
        EXPECT_FALSE(analyzer.SaveCompiledDict(root.string())) << budget;
        // Shows that the save failed because it hit the limit and not for some other reason, such
        // as a missing folder.
        EXPECT_TRUE(full.Tripped()) << budget;
        EXPECT_EQ(ReadAll(root / "en_US" / "dict.bin"), earlier) << budget;
        std::size_t files = 0;
        for (const auto& e : fs::directory_iterator(root / "en_US")) files += e.is_regular_file() ? 1 : 0;
        EXPECT_EQ(files, 1u) << budget;  // no temporary left
    }
}

TEST(EnglishTextAnalyzer, UserDictionaryWinsAndClassesFollowApostrophes) {
    const fs::path user = fs::path(
        WriteTestFile("user.txt", ";;; user words\ncat [k,ae1,t,s]\nzorbo [z,ao1,r|b,ow0] SYLLABLE=3|5\n"));
    EnglishTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(SampleRoot(), user.string()));
    StructuredText text;
    Add(text, "cat zorbo can't");
    ASSERT_TRUE(analyzer.Analyze(text, nullptr));
    const auto& data = text.GetDataManager();
    EXPECT_EQ(data.GetWord(0)->GetAttribute("pronunciation"), "k,ae1,t,s");
    EXPECT_EQ(data.GetWord(1)->GetAttribute("pronunciation"), "z,ao1,r|b,ow0");
    // "can't" has no class of its own; "can" has one.
    EXPECT_EQ(data.GetWord(2)->GetAttribute("_word_class"), "func");

    std::vector<std::uint64_t> marks;
    ASSERT_TRUE(analyzer.SeparateSyllables("zorbo", marks));
    // Each letter gets a mark, and 1 stands at the last letter of a syllable, so ends 3 and 5
    // become 0,0,1,0,1. The result replaces what `marks` held, which lets one vector serve all the
    // calls.
    EXPECT_EQ(marks, (std::vector<std::uint64_t>{0, 0, 1, 0, 1}));
    // The capital does not matter: "Water" is split as wa and ter, with ends at letters 2 and 5.
    ASSERT_TRUE(analyzer.SeparateSyllables("Water", marks));
    EXPECT_EQ(marks, (std::vector<std::uint64_t>{0, 1, 0, 0, 1}));
    ASSERT_TRUE(analyzer.SeparateSyllables("blorp", marks));  // from the letter model
    EXPECT_EQ(marks, (std::vector<std::uint64_t>{0, 0, 1, 0, 1}));
    EXPECT_FALSE(analyzer.SeparateSyllables("", marks));
}

TEST(EnglishTextAnalyzer, RegistersForEnUs) {
    orvane2::LanguageAnalyzerRegistry registry;
    orvane2::RegisterEnglishTextAnalyzer(registry);
    const auto binding = registry.Find("en_US");
    ASSERT_TRUE(binding.has_value());
    auto analyzer = binding->create();
    ASSERT_TRUE(binding->load(*analyzer, SampleRoot(), ""));
    // The binding's configure function may be empty, and calling an empty std::function throws, so
    // it is tested before use.
    ASSERT_TRUE(binding->configure);
    orvane2::Configuration settings;
    settings.Set("ENGLISH_LINKING", "no");
    // "no" is a value the English analyzer refuses, so false here shows that the setting reaches
    // it through the binding.
    EXPECT_FALSE(binding->configure(*analyzer, settings));
}

}  // namespace
