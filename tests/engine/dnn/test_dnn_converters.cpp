#include <dlfcn.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/dnn/dnn_converters.h"
#include "engine/foundation/configuration.h"
#include "engine/foundation/exceptions.h"
#include "engine/foundation/memory_stream.h"
#include "engine/label/label_pattern.h"
#include "support/dnn_test_voice.h"
#include "support/frame_source.h"

namespace orvane2 {
namespace {

using dnn_test::FrameSource;

AnalyzedLabel Labels(const LabelAnalyzer& analyzer, const std::vector<std::string>& phonemes) {
    AnalyzedLabel labels;
    for (const std::string& p : phonemes) {
        labels.PushBack(dnn_test::Analyze(analyzer, dnn_test::MakeLabel(p, "-2", "1", "4")), LabelTime());
    }
    return labels;
}

TEST(PdfSequenceInfoGeneratorTest, EveryStateIsOneFrameOfItsPhoneme) {
    LabelAnalyzer analyzer;
    analyzer.SetFormat(dnn_test::kTestFormat);
    const AnalyzedLabel labels = Labels(analyzer, {"a", "k", "i"});
    PdfSequenceInfoGenerator none(0);
    EXPECT_FALSE(none.Open(labels));
    PdfSequenceInfoGenerator five(5);
    ASSERT_TRUE(five.Open(labels));
    EXPECT_EQ(five.GetRecordCount(), 15u);
    const auto& r = five.GetTimingInfo(7);
    EXPECT_EQ(r.phoneme, 1);
    EXPECT_EQ(r.state, 2);
    EXPECT_EQ(r.frame_in_phoneme, 2u);
    EXPECT_EQ(r.frame_in_state, 0u);
    EXPECT_EQ(r.phoneme_length, 5u);
    EXPECT_EQ(r.state_length, 1u);
    EXPECT_EQ(r.state_count, 5);
    EXPECT_FALSE(five.GetTimingInfo(15).IsValid());
    EXPECT_EQ(five.GetPdfDuration(0, 0), 1u);
    five.Close();
    EXPECT_FALSE(five.GetTimingInfo(0).IsValid());
}

class DnnLabelConverterTest : public ::testing::Test {
protected:
    void SetUp() override {
        analyzer_.SetFormat(dnn_test::kTestFormat);
        MemoryStream stream;
        dnn_test::QuestionBlockStream(stream, dnn_test::kTestQuestions);
        ASSERT_EQ(compiler_.LoadQuestions(stream), 0);
        labels_ = Labels(analyzer_, {"a", "sil"});
        ASSERT_TRUE(timing_.Open(labels_));
    }
    std::vector<double> ReadAll(DnnLabelConverter& converter, std::uint64_t count, std::uint64_t* got) {
        std::vector<double> data(count * 11, -7.0);
        VectorParameterWrapper<double> out(data.data(), 11);
        *got = converter.Read(count, out);
        return data;
    }
    LabelAnalyzer analyzer_;
    LabelPatternPool pool_{&analyzer_};
    DnnLabelCompiler compiler_{&analyzer_, &pool_};
    AnalyzedLabel labels_;
    PdfSequenceInfoGenerator timing_{3};
};

TEST_F(DnnLabelConverterTest, WritesTheQuestionElementsAndStopsAtTheEndOfTheUtterance) {
    FrameSource source(8, 11);  // two frames more than the timing knows
    DnnLabelConverter converter(&compiler_, &source, &timing_);
    ASSERT_TRUE(converter.Open(labels_));
    std::uint64_t got = 0;
    const auto data = ReadAll(converter, 8, &got);
    EXPECT_EQ(got, 6u);
    EXPECT_EQ(converter.GetPosition(), 6u);
    // Frame 1: phoneme "a", state 1 of 3, frame 1 of 3.
    const double* f = &data[1 * 11];
    EXPECT_DOUBLE_EQ(f[0], 2.0 / 20);         // forward frame position
    EXPECT_DOUBLE_EQ(f[1], 2.0 / 20);         // backward: 3 - 1
    EXPECT_DOUBLE_EQ(f[2], 1.0);              // is "a"
    EXPECT_DOUBLE_EQ(f[3], 3.0 / 40);         // phoneme duration
    EXPECT_DOUBLE_EQ(f[4], 0.5);              // state 3 of 2..4
    EXPECT_DOUBLE_EQ(f[5], 0.3);              // accent -2 in -5..5
    EXPECT_DOUBLE_EQ(f[6], 0.0);              // not "sil"
    EXPECT_DOUBLE_EQ(f[7], 1.0);              // vowel
    EXPECT_DOUBLE_EQ(f[8], 0.4);              // word field 4
    EXPECT_DOUBLE_EQ(f[9], 110.0);            // the source's own values stay
    EXPECT_DOUBLE_EQ(data[4 * 11 + 6], 1.0);  // frame 4 is "sil"
}

TEST_F(DnnLabelConverterTest, RangesLimitWhatIsWritten) {
    FrameSource source(6, 11);
    DnnLabelConverter converter(&compiler_, &source, &timing_, {{0, 4}, {7, 100}});
    ASSERT_TRUE(converter.Open(labels_));
    std::uint64_t got = 0;
    const auto data = ReadAll(converter, 2, &got);
    ASSERT_EQ(got, 2u);
    for (int j = 4; j < 7; ++j) EXPECT_DOUBLE_EQ(data[11 + j], 100.0 + j + 1) << j;
    EXPECT_DOUBLE_EQ(data[11 + 7], 1.0);
    EXPECT_DOUBLE_EQ(data[11 + 10], 111.0);  // past the questions
}

// The states of one phoneme share its context answers; rows read together
// must equal rows read one at a time (each compiled in full).
TEST_F(DnnLabelConverterTest, FramesReadTogetherEqualFramesReadOneByOne) {
    const std::vector<std::vector<DnnLabelConverter::Range>> layouts = {{}, {{0, 4}, {7, 100}}, {{2, 3}, {5, 9}}};
    for (const auto& ranges : layouts) {
        std::vector<double> single;
        {
            FrameSource source(6, 11);
            DnnLabelConverter converter(&compiler_, &source, &timing_, ranges);
            ASSERT_TRUE(converter.Open(labels_));
            for (int f = 0; f < 6; ++f) {
                std::uint64_t got = 0;
                const auto row = ReadAll(converter, 1, &got);
                ASSERT_EQ(got, 1u);
                single.insert(single.end(), row.begin(), row.end());
            }
        }
        for (std::uint64_t batch : {2u, 4u, 6u}) {
            FrameSource source(6, 11);
            DnnLabelConverter converter(&compiler_, &source, &timing_, ranges);
            ASSERT_TRUE(converter.Open(labels_));
            std::vector<double> together;
            for (std::uint64_t done = 0; done < 6;) {
                std::uint64_t got = 0;
                const auto rows = ReadAll(converter, std::min<std::uint64_t>(batch, 6 - done), &got);
                ASSERT_GT(got, 0u);
                together.insert(together.end(), rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(got * 11));
                done += got;
            }
            EXPECT_EQ(together, single) << "ranges " << ranges.size() << ", batch " << batch;
        }
    }
}

TEST_F(DnnLabelConverterTest, ClosedConverterThrowsAndCloseLeavesTheSourceOpen) {
    FrameSource source(6, 11);
    DnnLabelConverter converter(&compiler_, &source, &timing_);
    std::uint64_t got = 0;
    EXPECT_THROW(ReadAll(converter, 1, &got), SynthesizerException);
    ASSERT_TRUE(converter.Open(labels_));
    converter.Close();
    EXPECT_TRUE(source.open);
    EXPECT_THROW(ReadAll(converter, 1, &got), SynthesizerException);
    ASSERT_TRUE(converter.Open(labels_));
    EXPECT_EQ(source.opens, 2);
}

TEST_F(DnnLabelConverterTest, FailingQuestionEndsTheReadAtThatFrame) {
    MemoryStream stream;
    dnn_test::QuestionBlockStream(stream, "Idx_C-State_in_Phone(3) MIN=0 MAX=1\n");
    ASSERT_EQ(compiler_.LoadQuestions(stream), 0);
    FrameSource source(6, 11);
    PdfSequenceInfoGenerator one_state(1);  // state numbers 2..2: number 3 is out of range
    ASSERT_TRUE(one_state.Open(labels_));
    DnnLabelConverter converter(&compiler_, &source, &one_state);
    ASSERT_TRUE(converter.Open(labels_));
    std::uint64_t got = 7;
    ReadAll(converter, 2, &got);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(source.GetPosition(), 0u);
}

class DnnParameterConverterTest : public ::testing::Test {
protected:
    void Bind(const char* library) {
        ASSERT_TRUE(module_.Load(library, 1, {DNN_TEST_PLUGIN_DIR}));
        Configuration c;
        c.Set("FFNN_NUM_INPUT_DIMENSIONS", "5");
        c.Set("FFNN_NUM_OUTPUT_DIMENSIONS", "3");
        c.Set("FFNN_SEGMENT_LENGTH", "10");
        ASSERT_EQ(model_.Load("FFNN", &processor_, c, true), 0);
        engine_.SetModel(&model_);
    }
    XlaModule module_;
    XlaModule::Processor processor_{&module_, XlaModule::Network::kFfnn};
    DnnModel model_;
    DnnEngine engine_;
    AnalyzedLabel labels_;
};

TEST_F(DnnParameterConverterTest, PadsToWholeSegmentsAndDropsThePaddingOutputs) {
    Bind("acoustic_ok.so");
    void* handle = dlopen(DNN_TEST_PLUGIN_DIR "/acoustic_ok.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    auto reset = reinterpret_cast<void (*)()>(dlsym(handle, "TestReset"));
    auto calls = reinterpret_cast<std::int64_t (*)(int)>(dlsym(handle, "TestCallCount"));
    auto zeros = reinterpret_cast<std::int64_t (*)(int)>(dlsym(handle, "TestZeroFrames"));
    reset();
    FrameSource source(1000, 7);
    DnnParameterConverter converter(&engine_, &source, nullptr, 2, 5, 3, 100, "FFNN");
    ASSERT_TRUE(converter.Open(labels_));
    std::vector<double> data(250 * 4, -7.0);
    VectorParameterWrapper<double> out(data.data(), 4);
    ASSERT_EQ(converter.Read(250, out), 250u);
    EXPECT_EQ(calls(0), 30);  // 300 frames in segments of 10
    EXPECT_EQ(zeros(0), 50);
    // Frame 249 takes values 3..7 of 24901..24907: sum 124525.
    const double sum = 5 * 24900.0 + 3 + 4 + 5 + 6 + 7;
    EXPECT_NEAR(data[249 * 4 + 0], 0.01 * sum, 0.01);
    EXPECT_NEAR(data[249 * 4 + 2], 0.03 * sum, 0.05);
    EXPECT_DOUBLE_EQ(data[249 * 4 + 3], -7.0);
    EXPECT_EQ(converter.GetPosition(), 250u);
    dlclose(handle);
}

TEST_F(DnnParameterConverterTest, NetworkFailureGivesNoFramesAndRewindsTheSource) {
    Bind("acoustic_run_fails.so");
    FrameSource source(50, 5);
    DnnParameterConverter converter(&engine_, &source, nullptr, 0, 5, 3, 1, "FFNN");
    ASSERT_TRUE(converter.Open(labels_));
    ASSERT_EQ(source.Seek(10, FROM_BEGIN), 10u);
    std::vector<double> data(20 * 3);
    VectorParameterWrapper<double> out(data.data(), 3);
    EXPECT_EQ(converter.Read(20, out), 0u);
    EXPECT_EQ(source.GetPosition(), 10u);
    VectorParameterWrapper<double> narrow(data.data(), 2);
    EXPECT_THROW(converter.Read(1, narrow), std::logic_error);
    converter.Close();
    EXPECT_THROW(converter.Read(1, out), SynthesizerException);
}

}  // namespace
}  // namespace orvane2
