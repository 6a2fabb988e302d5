#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "tests/support/log_capture.h"
#include "engine/foundation/memory_stream.h"
#include "engine/frontend/japanese/dnn_hl_analyzer_module.h"
#include "engine/frontend/japanese/japanese_dnn_hl_analyzer.h"
#include "engine/frontend/japanese/japanese_text_analyzer.h"
#include "engine/label/analyzed_label.h"
#include "engine/label/structured_text.h"
#include "tools/hlgen/default_hl_model.h"
#include "tools/jagen/ja_full_language.h"
#include "tools/jagen/ja_language_writer.h"
#include "tools/tflitegen/tflite_writer.h"

namespace orvane2 {
namespace {

namespace fs = std::filesystem;

// Records every window it is given and answers from `answer`.
class RecordingRunner : public DnnHlAnalyzerModuleImpl {
public:
    using Answer = std::function<void(size_t run, size_t row, float* outputs)>;
    RecordingRunner(std::vector<std::vector<float>>* windows, Answer answer)
        : windows_(windows), answer_(answer) {}
    bool Run(const float* input, float* output) override {
        windows_->emplace_back(input, input + kHlInputCount);
        for (size_t r = 0; r < kHlWindowMorae; ++r)
            answer_(windows_->size(), r, output + r * kHlOutputsPerMora);
        return true;
    }

private:
    std::vector<std::vector<float>>* windows_;
    Answer answer_;
};

// Rows whose first value is the label number + 1; `asked` records which
// rows were made, in order.
HlRowSource NumberedRows(std::vector<size_t>* asked = nullptr) {
    return [asked](size_t row, double* values) {
        if (asked != nullptr) asked->push_back(row);
        values[0] = static_cast<double>(row + 1);
        return true;
    };
}

TEST(EstimateHl, WindowsOf60MovedOnBy48WithTwelveMoraeOfLeftContext) {
    struct Case {
        size_t morae;
        size_t runs;
    } cases[] = {{1, 1}, {60, 1}, {61, 2}, {108, 2}, {109, 3}, {200, 4}};
    for (const Case& c : cases) {
        std::vector<std::vector<float>> windows;
        // Row r of run k says 'h' exactly when k is odd: each result row shows
        // which run wrote it.
        DnnHlAnalyzerModule module(
            std::make_unique<RecordingRunner>(&windows, [](size_t run, size_t, float* o) {
                o[1] = run % 2 == 1 ? 1.0f : 0.0f;
                o[2] = 0.5f;
                o[3] = 1.0f;
            }));
        std::string hl, join;
        std::vector<size_t> asked;
        ASSERT_TRUE(EstimateHl(c.morae, NumberedRows(&asked), module, hl, join)) << c.morae;
        ASSERT_EQ(windows.size(), c.runs) << c.morae;
        // Every row is made once, in order, window by window.
        ASSERT_EQ(asked.size(), c.morae);
        for (size_t i = 0; i < asked.size(); ++i) ASSERT_EQ(asked[i], i);
        ASSERT_EQ(hl.size(), c.morae);
        EXPECT_EQ(join, std::string(c.morae, '1'));
        for (size_t i = 0; i < c.morae; ++i) {
            const size_t run = i < 60 ? 1 : 1 + (i - 12) / 48;
            EXPECT_EQ(hl[i], run % 2 == 1 ? 'h' : 'l') << c.morae << " row " << i;
            // The window that wrote row i held it at row i - 48 (run - 1).
            EXPECT_EQ(windows[run - 1][(i - 48 * (run - 1)) * kHlInputsPerMora], static_cast<float>(i + 1));
        }
        // The last window is zero past the last mora.
        const std::vector<float>& last = windows.back();
        const size_t used = c.morae - 48 * (c.runs - 1);
        for (size_t i = used * kHlInputsPerMora; i < kHlInputCount; ++i) ASSERT_EQ(last[i], 0.0f);
    }
    std::vector<std::vector<float>> windows;
    DnnHlAnalyzerModule module(std::make_unique<RecordingRunner>(&windows, [](size_t, size_t, float*) {}));
    std::string hl, join;
    EXPECT_FALSE(EstimateHl(0, NumberedRows(), module, hl, join));
    DnnHlAnalyzerModule none;
    EXPECT_FALSE(EstimateHl(3, NumberedRows(), none, hl, join));
    // A row that cannot be made ends the estimate before the network runs on it.
    std::vector<size_t> asked;
    const HlRowSource failsAt70 = [&](size_t row, double*) {
        asked.push_back(row);
        return row != 70;
    };
    EXPECT_FALSE(EstimateHl(200, failsAt70, module, hl, join));
    EXPECT_EQ(asked.back(), 70u);
    EXPECT_EQ(windows.size(), 1u);
}

TEST(HlPhraseAccent, LastFallAfterAHigh) {
    struct Case {
        const char* letters;
        bool ok;
        int accent;
    } cases[] = {{"lhhl", true, 3},  {"lhhh", true, 0}, {"hlll", true, 1}, {"h", true, 0},
                 {"lhlhl", true, 4}, {"", false, 0},    {"lul", false, 0}, {"uhl", true, 2}};
    for (const Case& c : cases) {
        int accent = -1;
        EXPECT_EQ(HlPhraseAccent(c.letters, accent), c.ok) << c.letters;
        if (c.ok) {
            EXPECT_EQ(accent, c.accent) << c.letters;
        }
    }
}

// Random weights; the Arm NN run of the written model against the plain one.
TEST(ArmnnHlRunner, RunsAWrittenModelLikeThePlainLayer) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    tflitegen::FullyConnected layer(60, 529, 5);
    for (float& w : layer.weights) w = value(random);
    for (float& b : layer.bias) b = value(random);
    std::string error;
    std::unique_ptr<DnnHlAnalyzerModuleImpl> runner = CreateArmnnHlRunner(tflitegen::Write(layer), 1, error);
    ASSERT_NE(runner, nullptr) << error;
    std::vector<float> input(kHlInputCount);
    for (float& x : input) x = value(random);
    std::vector<float> armnn(kHlOutputCount, -99.0f), plain(kHlOutputCount);
    ASSERT_TRUE(runner->Run(input.data(), armnn.data()));
    tflitegen::Evaluate(layer, input.data(), plain.data());
    for (size_t i = 0; i < kHlOutputCount; ++i) EXPECT_NEAR(armnn[i], plain[i], 1e-3) << i;
}

TEST(ArmnnHlRunner, RunsAWrittenConvolutionChainLikeThePlainOne) {
    std::mt19937 random(6);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    tflitegen::ConvolutionChain chain;
    chain.rows = 60;
    chain.layers = {tflitegen::Convolution(529, 4, 1), tflitegen::Convolution(4, 7, 9),
                    tflitegen::Convolution(7, 5, 1)};
    chain.layers[1].relu = true;
    for (tflitegen::Convolution& c : chain.layers) {
        for (float& w : c.weights) w = value(random);
        for (float& b : c.bias) b = value(random);
    }
    std::string error;
    std::unique_ptr<DnnHlAnalyzerModuleImpl> runner = CreateArmnnHlRunner(tflitegen::Write(chain), 1, error);
    ASSERT_NE(runner, nullptr) << error;
    std::vector<float> input(kHlInputCount);
    for (float& x : input) x = value(random);
    std::vector<float> armnn(kHlOutputCount, -99.0f), plain(kHlOutputCount);
    ASSERT_TRUE(runner->Run(input.data(), armnn.data()));
    tflitegen::Evaluate(chain, input.data(), plain.data());
    for (size_t i = 0; i < kHlOutputCount; ++i) EXPECT_NEAR(armnn[i], plain[i], 1e-3) << i;
}

TEST(ArmnnHlRunner, TheLibraryModelIsTheGeneratedDefault) {
    EXPECT_EQ(DefaultHlModel(), tflitegen::Write(hlgen::DefaultHlNetwork()));
    std::string error;
    EXPECT_NE(CreateArmnnHlRunner(DefaultHlModel(), 1, error), nullptr) << error;
}

TEST(ArmnnHlRunner, AThreadCountTheBackendCannotHonourIsRefused) {
    for (std::uint64_t threads : {0u, 2u, 8u}) {
        std::string error;
        EXPECT_EQ(CreateArmnnHlRunner(DefaultHlModel(), threads, error), nullptr) << threads;
        EXPECT_NE(error.find(std::to_string(threads) + " threads"), std::string::npos) << error;
    }
    DnnHlAnalyzerModule module;
    std::string error;
    EXPECT_FALSE(module.Create(DefaultHlModel(), 2, error));
    EXPECT_FALSE(module.IsReady());
    EXPECT_TRUE(module.Create(DefaultHlModel(), 1, error)) << error;
}

TEST(ArmnnHlRunner, DamagedOrOtherModelsAreRefusedWithAReason) {
    const std::vector<std::uint8_t> good = tflitegen::Write(hlgen::DefaultHlNetwork());
    std::vector<std::vector<std::uint8_t>> bad;
    bad.push_back(
        std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)));
    bad.push_back({});
    std::vector<std::uint8_t> identifier = good;
    identifier[4] = 'X';  // not "TFL3"
    bad.push_back(identifier);
    bad.push_back(tflitegen::Write(tflitegen::FullyConnected(60, 100, 5)));
    bad.push_back(tflitegen::Write(tflitegen::FullyConnected(1, 529, 5)));
    tflitegen::FullyConnected integers(60, 529, 5);
    integers.tensorType = 2;  // INT32
    bad.push_back(tflitegen::Write(integers));
    for (size_t i = 0; i < bad.size(); ++i) {
        std::string error;
        EXPECT_EQ(CreateArmnnHlRunner(bad[i], 1, error), nullptr) << i;
        EXPECT_FALSE(error.empty()) << i;
    }
    std::string error;
    CreateArmnnHlRunner(bad[3], 1, error);
    EXPECT_NE(error.find("31740"), std::string::npos) << error;
}

std::string Written(const std::string& name, const jagen::JaFixture& fixture) {
    const std::string root = (fs::path(SORVEL_TEST_OUTPUT_DIR) / "japanese_hl" / name).string();
    EXPECT_TRUE(jagen::WriteJaLanguage(root, fixture));
    return root;
}

jagen::JaFixture WithEstimator() {
    jagen::JaFixture f;
    f.hlQuestions = hlgen::DefaultHlQuestions();
    return f;
}

std::string Phrases(const StructuredText& text) {
    const auto& dm = text.GetDataManager();
    std::string out;
    for (std::uint64_t w = 0; w < dm.GetNumberOfWords(); ++w) {
        out += dm.GetWord(w)->GetText();
        if (dm.IsEndOfPhrase(w, StructuredText::PhraseLevel::kLinguistic) && w + 1 < dm.GetNumberOfWords())
            out += "|";
    }
    return out;
}

std::string Letters(const StructuredText& text) {
    const auto& dm = text.GetDataManager();
    std::string out;
    for (std::uint64_t w = 0; w < dm.GetNumberOfWords(); ++w) {
        if (!dm.GetWord(w)->IsMark()) out += (out.empty() ? "" : " ") + dm.GetWord(w)->GetAttribute("hl");
    }
    return out;
}

TEST(JapaneseDnnHlAnalyzer, TheDefaultModelKeepsTheRuleDecisions) {
    JapaneseTextAnalyzer estimator;
    ASSERT_TRUE(estimator.Load(Written("default", WithEstimator())));
    ASSERT_NE(estimator.GetHlAnalyzer(), nullptr);
    EXPECT_TRUE(estimator.GetHlAnalyzer()->IsLoaded());
    JapaneseTextAnalyzer rules;
    ASSERT_TRUE(rules.Load(Written("rules", jagen::JaFixture())));
    EXPECT_FALSE(rules.GetHlAnalyzer()->IsLoaded());
    for (const char* sentence : {"猫がいる。私は、東京にいる。", "私は猫です？", "東京に猫がいる"}) {
        StructuredText byNetwork, byRules;
        byNetwork.GetDataManager().InsertWord(0, sentence, false, false);
        byRules.GetDataManager().InsertWord(0, sentence, false, false);
        ASSERT_TRUE(estimator.Analyze(byNetwork, nullptr)) << sentence;
        ASSERT_TRUE(rules.Analyze(byRules, nullptr)) << sentence;
        EXPECT_EQ(Phrases(byNetwork), Phrases(byRules)) << sentence;
        EXPECT_EQ(Letters(byNetwork), Letters(byRules)) << sentence;
        const auto& dm = byNetwork.GetDataManager();
        for (std::uint64_t p = 0; p < dm.GetNumberOfLinguisticPhrases(); ++p) {
            EXPECT_EQ(dm.GetLinguisticPhrase(p)->GetAttribute("_lang_dependent_attr1"),
                      byRules.GetDataManager().GetLinguisticPhrase(p)->GetAttribute("_lang_dependent_attr1"))
                << sentence << " " << p;
        }
    }
    StructuredText text;
    text.GetDataManager().InsertWord(0, "猫がいる。私は、東京にいる。", false, false);
    ASSERT_TRUE(estimator.Analyze(text, nullptr));
    EXPECT_EQ(Phrases(text), "猫が|いる。|私は、|東京に|いる。");
    EXPECT_EQ(Letters(text), "hl l lh lhh h lhhh h lh");
    EXPECT_EQ(text.GetDataManager().GetWord(0)->GetAttribute("_lang_dependent_attr3"), "hl");
}

// Flat, accented and final-accent nouns and the particles after them.
jagen::JaFixture PhraseWords() {
    jagen::JaFixture f;
    const jagen::JaWord words[] = {
        {"妹", 1, 3000, "名詞,一般,*,*,*,*,妹,イモウト,イモート,4/4,*,-1"},
        {"花", 1, 3000, "名詞,一般,*,*,*,*,花,ハナ,ハナ,2/2,*,-1"},
        {"雨", 1, 3000, "名詞,一般,*,*,*,*,雨,アメ,アメ,1/2,*,-1"},
        {"名前", 1, 2000, "名詞,一般,*,*,*,*,名前,ナマエ,ナマエ,0/3,*,-1"},
        {"学生", 1, 2000, "名詞,一般,*,*,*,*,学生,ガクセイ,ガクセー,0/4,*,-1"},
        {"緑", 1, 3000, "名詞,一般,*,*,*,*,緑,ミドリ,ミドリ,1/3,*,-1"},
        {"卵", 1, 3000, "名詞,一般,*,*,*,*,卵,タマゴ,タマゴ,2/3,*,-1"},
        {"木", 1, 3000, "名詞,一般,*,*,*,*,木,キ,キ,1/1,*,-1"},
        {"から", 2, 500, "助詞,格助詞,一般,*,*,*,から,カラ,カラ,0/2,*,-1"},
        {"まで", 2, 500, "助詞,副助詞,*,*,*,*,まで,マデ,マデ,0/2,*,-1"},
        {"の", 2, 500, "助詞,連体化,*,*,*,*,の,ノ,ノ,0/1,*,-1"},
        {"も", 2, 500, "助詞,係助詞,*,*,*,*,も,モ,モ,0/1,*,-1"},
        {"と", 2, 500, "助詞,格助詞,一般,*,*,*,と,ト,ト,0/1,*,-1"},
        {"より", 2, 500, "助詞,格助詞,一般,*,*,*,より,ヨリ,ヨリ,0/2,*,-1"},
        {"円", 1, 1000, "名詞,接尾,助数詞,*,*,*,円,エン,エン,1/2,*,-1"},
    };
    for (const jagen::JaWord& w : words) f.words.push_back(w);
    // Every mora has phonemes, so that every mora has a label.
    f.settings["MORA2PHONEME_LIST"] = jagen::FullMoraPhonemeList();
    return f;
}

TEST(JapaneseDnnHlAnalyzer, TheDefaultModelGivesTheRuleLettersOfEveryPhrase) {
    jagen::JaFixture withEstimator = PhraseWords();
    withEstimator.hlQuestions = hlgen::DefaultHlQuestions();
    JapaneseTextAnalyzer estimator;
    ASSERT_TRUE(estimator.Load(Written("phrases_estimator", withEstimator)));
    ASSERT_TRUE(estimator.GetHlAnalyzer()->IsLoaded());
    JapaneseTextAnalyzer rules;
    ASSERT_TRUE(rules.Load(Written("phrases_rules", PhraseWords())));
    const char* const texts[] = {
        // Particles after accented words: the phrase stays low after its fall.
        "猫がは",
        "猫からは",
        "猫がも",
        "猫までも",
        "猫からまでも",
        "雨がは",
        "緑からは",
        "卵がは",
        "卵からまでも",
        "木がは",
        "木からは",
        // After final-accent words: low from the first particle on.
        "妹がは",
        "妹からは",
        "花がは",
        "花までも",
        // After flat words: high to the phrase's end.
        "私がは",
        "私からは",
        "東京がは",
        "東京からまでも",
        "名前がは",
        "学生からも",
        "私の",
        // Several phrases, and long ones.
        "猫が東京にいる",
        "私は猫です",
        "東京の猫からまでも",
        "名前より猫からは",
        "猫と私と東京と妹と花と雨と",
        "妹の名前からまでも",
        "緑の卵からまでもは",
        "猫からまでもは私の東京からまでもは",
        "東京からまでもより名前からまでもより学生からまでも",
        // Pauses between and inside sentences.
        "猫が、私は",
        "猫がは、東京から、妹がは。",
        "雨？私の猫がは",
        "私は、猫からは、いる。",
        // Numbers, where a numeral puts the nucleus past the first word
        // (ニセ!ン, ニヒャ!ク) or leaves it there, and prices.
        "２０２４の猫",
        "５６７８の猫",
        "１２３４５６の猫",
        "２００の猫",
        "６００の猫",
        "３００の猫",
        "１５の猫",
        "１００円の猫",
        "３５００円の猫",
        "１２０００円",
    };
    for (const char* sentence : texts) {
        StructuredText byNetwork, byRules;
        byNetwork.GetDataManager().InsertWord(0, sentence, false, false);
        byRules.GetDataManager().InsertWord(0, sentence, false, false);
        ASSERT_TRUE(estimator.Analyze(byNetwork, nullptr)) << sentence;
        ASSERT_TRUE(rules.Analyze(byRules, nullptr)) << sentence;
        EXPECT_EQ(Phrases(byNetwork), Phrases(byRules)) << sentence;
        EXPECT_EQ(Letters(byNetwork), Letters(byRules)) << sentence;
    }
    StructuredText text;
    text.GetDataManager().InsertWord(0, "猫がは", false, false);
    ASSERT_TRUE(estimator.Analyze(text, nullptr));
    EXPECT_EQ(Letters(text), "hl l l");
    // The phrase falls after ニセ (accent 2), not all high after its first word.
    StructuredText year;
    year.GetDataManager().InsertWord(0, "２０２４の猫", false, false);
    ASSERT_TRUE(estimator.Analyze(year, nullptr));
    EXPECT_EQ(Letters(year), "l hl l ll ll l hl");
}

TEST(JapaneseDnnHlAnalyzer, WithTheEstimatorTheAccentTypeModelIsNotUsed) {
    jagen::JaFixture rules;
    rules.atLabel = "initial";
    jagen::JaFixture estimator = WithEstimator();
    estimator.atLabel = "initial";
    const char* accents[2] = {"1", "0"};
    const jagen::JaFixture* fixtures[2] = {&rules, &estimator};
    for (int i = 0; i < 2; ++i) {
        JapaneseTextAnalyzer analyzer;
        ASSERT_TRUE(analyzer.Load(Written(i == 0 ? "at_rules" : "at_estimator", *fixtures[i])));
        StructuredText text;
        text.GetDataManager().InsertWord(0, "東京にいる", false, false);
        ASSERT_TRUE(analyzer.Analyze(text, nullptr));
        EXPECT_EQ(text.GetDataManager().GetWord(0)->GetAttribute("_accent"), accents[i]) << i;
    }
}

// A network that joins everything and calls every mora high.
void UseJoiningNetwork(JapaneseTextAnalyzer& analyzer, std::vector<std::vector<float>>& windows) {
    auto* hl = dynamic_cast<JapaneseDnnHlAnalyzer*>(analyzer.GetHlAnalyzer());
    ASSERT_NE(hl, nullptr);
    hl->GetModule().Reset(std::make_unique<RecordingRunner>(&windows, [](size_t, size_t, float* o) {
        o[1] = 1.0f;
        o[3] = 1.0f;
    }));
}

TEST(JapaneseDnnHlAnalyzer, NetworkJoinsAreOverruledByAGivenChain) {
    JapaneseTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(Written("chain", WithEstimator())));
    std::vector<std::vector<float>> windows;
    UseJoiningNetwork(analyzer, windows);
    StructuredText text;
    auto& dm = text.GetDataManager();
    dm.InsertWord(0, "猫", false, true);
    dm.InsertWord(1, "が", false, true);
    dm.InsertWord(2, "東京", false, true)->SetAttribute("chain", "0");
    dm.InsertWord(3, "に", false, true);
    dm.InsertWord(4, "いる", false, true);
    ASSERT_TRUE(analyzer.Analyze(text, nullptr));
    EXPECT_EQ(windows.size(), 1u);
    EXPECT_EQ(Phrases(text), "猫が|東京にいる");
    EXPECT_EQ(Letters(text), "hh h hhhh h hh");
    EXPECT_EQ(dm.GetLinguisticPhrase(0)->GetAttribute("_lang_dependent_attr1"), "1");
}

TEST(JapaneseDnnHlAnalyzer, GivenLettersFillOnlyTheirUndefinedPlacesFromTheNetwork) {
    JapaneseTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(Written("tmphl", WithEstimator())));
    std::vector<std::vector<float>> windows;
    UseJoiningNetwork(analyzer, windows);
    StructuredText text;
    auto& dm = text.GetDataManager();
    dm.InsertWord(0, "東京", false, false)->SetAttribute("hl", "LU");
    dm.InsertWord(1, "にいる", false, false);
    ASSERT_TRUE(analyzer.Analyze(text, nullptr));
    EXPECT_EQ(dm.GetWord(0)->GetAttribute("hl"), "lhhh");
    EXPECT_EQ(dm.GetWord(0)->GetAttribute("_tmphl"), "lu");
}

TEST(JapaneseDnnHlAnalyzer, ClearEmptiesTheLabelAnalyzerAndLoadSetsItAgain) {
    const std::string questions = hlgen::DefaultHlQuestions();
    auto stream = [&] {
        auto s = std::make_unique<MemoryStream>();
        const std::uint64_t size = questions.size();
        s->Write(&size, sizeof size);
        s->Write(questions.data(), questions.size());
        s->Seek(0, 0);
        return s;
    };
    JapaneseDnnHlAnalyzer hl;
    ASSERT_TRUE(hl.Load(*stream()));
    EXPECT_GT(hl.GetLabelAnalyzer().GetFieldCount(), 0u);
    hl.Clear();
    EXPECT_FALSE(hl.IsLoaded());
    EXPECT_EQ(hl.GetLabelAnalyzer().GetFieldCount(), 0u);
    ASSERT_TRUE(hl.Load(*stream()));
    EXPECT_TRUE(hl.IsLoaded());
    EXPECT_GT(hl.GetLabelAnalyzer().GetFieldCount(), 0u);
}

TEST(JapaneseDnnHlAnalyzer, QuestionSetsThatCannotServeTheNetworkAreRefused) {
    std::string many;
    for (int i = 0; i < 530; ++i) many += "Q" + std::to_string(i) + " {*/SC7:1/SC8:*}\n";
    for (const std::string& questions : {many, std::string("Broken {*/SC7:1/SC8:*\n")}) {
        MemoryStream stream;
        const std::uint64_t size = questions.size();
        stream.Write(&size, sizeof size);
        stream.Write(questions.data(), questions.size());
        stream.Seek(0, 0);
        JapaneseDnnHlAnalyzer hl;
        sorvel_test::CaptureLog();
        EXPECT_FALSE(hl.Load(stream));
        EXPECT_NE(sorvel_test::TakeCapturedLog().find("JapaneseDnnHlAnalyzer::Load()"), std::string::npos);
        EXPECT_FALSE(hl.IsLoaded());
    }
    JapaneseTextAnalyzer analyzer;
    jagen::JaFixture broken;
    broken.hlQuestions = "Broken {*\n";
    sorvel_test::CaptureLog();
    EXPECT_FALSE(analyzer.Load(Written("broken", broken)));
    sorvel_test::TakeCapturedLog();
}

}  // namespace
}  // namespace orvane2
