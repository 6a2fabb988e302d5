#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "engine/foundation/exceptions.h"
#include "engine/pipeline/bap_parameter_shifter.h"
#include "engine/pipeline/code_generators.h"
#include "engine/pipeline/crossfader.h"
#include "engine/pipeline/equalizer.h"
#include "engine/pipeline/fade_out_maker.h"
#include "engine/pipeline/first_harmonic_suppressor.h"
#include "engine/pipeline/interpolation_ratio.h"
#include "engine/pipeline/label_log_f0_generator.h"
#include "engine/pipeline/mcep_bap_converter.h"
#include "engine/pipeline/mcep_spectrum_changer.h"
#include "engine/pipeline/mel_cepstrum_spectrum.h"
#include "engine/pipeline/noise_gate.h"
#include "engine/pipeline/parameter_adder.h"
#include "engine/pipeline/parameter_compressor.h"
#include "engine/pipeline/parameter_negative_positive_scale_changer.h"
#include "engine/pipeline/parameter_scale_converter.h"
#include "engine/pipeline/style_parameter_changers.h"
#include "tests/engine/pipeline/waveform_support/fake_timing.h"
#include "tests/engine/pipeline/waveform_support/frame_source.h"
#include "tests/engine/pipeline/waveform_support/vowel.h"

namespace orvane2 {
namespace {

using waveform_test::ExtractorAt;
using waveform_test::FakeTiming;
using waveform_test::FrameSource;
using waveform_test::LabelsWithField;
using waveform_test::NoLabels;

constexpr double kUnset = -1e10;

std::vector<std::vector<double>> ReadAll(IRandomAccessParameter<double>& element, std::uint64_t width,
                                         std::uint64_t chunk = 4, const ILabel& labels = NoLabels()) {
    EXPECT_TRUE(element.Open(labels));
    std::vector<std::vector<double>> frames;
    GeneratedParameters<double> block(chunk, width);
    for (std::uint64_t n; (n = element.Read(chunk, block)) != 0;) {
        for (std::uint64_t i = 0; i < n; ++i)
            frames.emplace_back(block.GetVector(i), block.GetVector(i) + width);
        if (n < chunk) break;
    }
    return frames;
}

TEST(CodeGenerators, WriteSpeakerAndMixedEmotionCodesIntoTheirColumns) {
    FrameSource source = FrameSource::Constant(5, 6, 9.0);
    ConstCodeGenerator speaker(&source, 1, 2, {0.25, 0.75});
    for (const auto& f : ReadAll(speaker, 5)) EXPECT_EQ(f, (std::vector<double>{9.0, 0.25, 0.75, 9.0, 9.0}));
    try {
        ConstCodeGenerator(&source, 1, 3, {0.25, 0.75});
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Constructor failed. Digit of code is different from dimension.");
    }

    FakeTiming timing({3, 3});
    InterpolationRatio ratios;
    ratios.SetRatios({0.5, 0.5});
    // Line 1 is all style 1.
    ratios.SetLineRatios({kUnset, kUnset, 0.0, 1.0});
    CodeGenerator emotion(&source, &timing, &ratios, 3, 2);
    EXPECT_FALSE(emotion.SetCode(0, {1.0}));
    ASSERT_TRUE(emotion.SetCode(0, {1.0, 0.0}));
    ASSERT_TRUE(emotion.SetCode(1, {0.0, 1.0}));
    const auto frames = ReadAll(emotion, 5);
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_EQ(frames[0], (std::vector<double>{9.0, 9.0, 9.0, 0.5, 0.5}));
    EXPECT_EQ(frames[4], (std::vector<double>{9.0, 9.0, 9.0, 0.0, 1.0}));
}

// Blocks computed on their own are joined with a linear crossfade over the
// overlap; within a block the source's frames pass unchanged.
class WindowedSource : public FrameSource {
public:
    WindowedSource() : FrameSource(1, std::vector<std::vector<double>>(30, std::vector<double>{0.0})) {}
    std::uint64_t Read(std::uint64_t count, IParameters<double>& block) override {
        const std::uint64_t start = position;
        const std::uint64_t n = FrameSource::Read(count, block);
        requests.push_back({start, count});
        // Each request's output carries the request's start, like a network
        // whose output depends on its window.
        for (std::uint64_t i = 0; i < n; ++i) block.GetVector(i)[0] = static_cast<double>(start);
        return n;
    }
    std::vector<std::pair<std::uint64_t, std::uint64_t>> requests;
};

TEST(Crossfader, BlendsOverlappingBlocksLinearly) {
    WindowedSource source;
    Crossfader fader(&source, nullptr, 1, 8, 4);
    const auto frames = ReadAll(fader, 1, 5);
    ASSERT_EQ(frames.size(), 30u);
    for (int f = 0; f < 8; ++f) EXPECT_EQ(frames[f][0], 0.0) << f;
    for (int j = 0; j < 4; ++j) {
        const double w = (j + 0.5) / 4.0;
        EXPECT_DOUBLE_EQ(frames[8 + j][0], (1 - w) * 0.0 + w * 8.0) << j;
    }
    for (int f = 12; f < 16; ++f) EXPECT_EQ(frames[f][0], 8.0);
    EXPECT_DOUBLE_EQ(frames[16][0], 8.0 + 0.125 * 8.0);
    for (const auto& [start, count] : source.requests) {
        EXPECT_EQ(start % 8, 0u);
        EXPECT_EQ(count, 12u);
    }
    EXPECT_THROW(Crossfader(&source, nullptr, 1, 0, 4), std::logic_error);
    EXPECT_THROW(Crossfader(&source, nullptr, 1, std::uint64_t{100} - 200, 200), std::logic_error);
}

TEST(LabelLogF0Generator, WritesTheNoteOfEachFrameOrZero) {
    FrameSource source = FrameSource::Constant(3, 5, 7.0);
    FakeTiming timing({2, 3});
    const AnalyzedLabel labels = LabelsWithField(1, {"A4", "none"});
    LabelLogF0Generator generator(&source, &timing, ExtractorAt(1));
    const auto frames = ReadAll(generator, 3, 5, labels);
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_NEAR(frames[1][0], std::log(440.0), 1e-9);
    EXPECT_EQ(frames[1][1], 7.0);
    EXPECT_EQ(frames[3][0], 0.0);
}

TEST(ParameterCompressor, CompressesAboveTheThresholdAndAddsTheShift) {
    FrameSource source(2, {{1.0, 1.0}, {3.0, 3.0}, {5.0, 5.0}, {kUnset, kUnset}});
    ParameterCompressor compressor(&source);
    compressor.SetParameter(0, 2.0, 0.5, 0.5);
    const auto frames = ReadAll(compressor, 2);
    const std::vector<double> expected = {1.5, 3.0, 4.0, kUnset};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(frames[i][0], expected[i]) << i;
        EXPECT_EQ(frames[i][1], source.Frames()[i][1]);  // not set: untouched
    }
    FrameSource again(1, {{4.0}});
    ParameterCompressor neutral(&again);
    neutral.SetParameter(0, 0.0, 0.0, 1.0);
    EXPECT_EQ(ReadAll(neutral, 1)[0][0], 4.0);
}

TEST(NoiseGate, GatesQuietPauseFramesOnly) {
    FrameSource source(1, {{2.0}, {4.0}, {2.0}, {2.0}, {kUnset}});
    FakeTiming timing({2, 2, 1});
    const AnalyzedLabel labels = LabelsWithField(1, {"pau", "a", "sil"});
    NoiseGate gate(&source, &timing, ExtractorAt(1), 3.0);
    const auto frames = ReadAll(gate, 1, 5, labels);
    EXPECT_EQ(frames[0][0], NoiseGate::kGatedC0);
    EXPECT_EQ(frames[1][0], 4.0);  // loud enough
    EXPECT_EQ(frames[2][0], 2.0);  // speech
    EXPECT_EQ(frames[3][0], 2.0);
    EXPECT_EQ(frames[4][0], NoiseGate::kGatedC0);
}

TEST(ScaleChangers, ScaleLimitAndSplitBySign) {
    FrameSource source(2, {{2.0, 300.0}, {kUnset, 1.0}, {-4.0, 9.0}});
    ParameterScaleConverter scale(&source);
    scale.SetChange(0, -1.0);
    scale.SetChange(1, 2.0);
    scale.SetUpperLimit(1, 400.0);
    scale.SetLowerLimit(0, -3.0);
    EXPECT_EQ(scale.GetChange(0), -1.0);
    EXPECT_EQ(scale.GetChange(5), 1.0);
    const auto frames = ReadAll(scale, 2);
    EXPECT_EQ(frames[0], (std::vector<double>{-2.0, 400.0}));
    EXPECT_EQ(frames[1], (std::vector<double>{kUnset, 2.0}));
    EXPECT_EQ(frames[2], (std::vector<double>{4.0, 18.0}));

    FrameSource shifts(1, {{-1.0}, {0.0}, {0.5}});
    ParameterNegativePositiveScaleChanger split(&shifts, 0.05, 0.1);
    const auto out = ReadAll(split, 1);
    EXPECT_DOUBLE_EQ(out[0][0], -0.05);
    EXPECT_EQ(out[1][0], 0.0);
    EXPECT_DOUBLE_EQ(out[2][0], 0.05);
}

TEST(StyleChangers, MixPerStyleValuesByTheRatios) {
    InterpolationRatio ratios;
    ratios.SetRatios({0.75, 0.25});
    FrameSource source(3, {{1.0, 2.0, 3.0}, {kUnset, 2.0, 3.0}});
    ParameterChangerAccordingToStyle shift(&source, &ratios, 1, 0, 1, {0.4, -0.4});
    auto frames = ReadAll(shift, 3);
    EXPECT_DOUBLE_EQ(frames[0][0], 1.2);
    EXPECT_EQ(frames[0][1], 2.0);
    EXPECT_EQ(frames[1][0], kUnset);

    FrameSource samples(3, {{1.0, 2.0, 3.0}});
    ParameterChangerAccordingToStyle volume(&samples, &ratios, 2, 0, -1, {2.0});  // style 1 has none: 1
    frames = ReadAll(volume, 3);
    EXPECT_EQ(frames[0], (std::vector<double>{1.75, 3.5, 5.25}));

    FrameSource mgc(3, {{1.0, 2.0, 3.0}});
    StyleParameterMultiplier multiply(&mgc, &ratios, {{2.0, 2.0}, {0.0}});
    frames = ReadAll(multiply, 3);
    EXPECT_EQ(frames[0], (std::vector<double>{1.5, 3.5, 3.0}));
    FrameSource mgc2(3, {{1.0, 2.0, 3.0}});
    StyleParameterShifter add(&mgc2, &ratios, {{1.0}, {-1.0}});
    frames = ReadAll(add, 3);
    EXPECT_EQ(frames[0], (std::vector<double>{1.5, 2.0, 3.0}));
}

TEST(ParameterAdder, SumsFramesAndStaysAligned) {
    FrameSource a(1, {{0.55}, {0.55}, {0.55}, {0.55}});
    FrameSource b(1, {{0.01}, {-0.02}, {0.03}});
    ParameterAdder adder({&a, &b});
    const auto frames = ReadAll(adder, 1);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_DOUBLE_EQ(frames[1][0], 0.53);
    EXPECT_EQ(a.position, 3u);
    EXPECT_THROW(adder.PushBack(nullptr), std::invalid_argument);
}

TEST(BapParameterShifter, ShiftsVoicingStrengthsOfTheBandRangeWithinZeroToOne) {
    FrameSource bap = FrameSource::Constant(22, 2, 0.8);
    FrameSource shift(1, {{-0.5}, {3.0}});
    BapParameterShifter shifter(&bap, &shift, 2, 11);
    const auto frames = ReadAll(shifter, 22);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0][1], 0.8);
    EXPECT_DOUBLE_EQ(frames[0][2], 0.3);
    EXPECT_DOUBLE_EQ(frames[0][10], 0.3);
    EXPECT_EQ(frames[0][11], 0.8);  // a delay, not a strength
    EXPECT_EQ(frames[1][5], 1.0);
    EXPECT_THROW(BapParameterShifter(&bap, &shift, 4, 4), std::logic_error);
}

TEST(McepBapConverter, MapsAperiodicityToBandStrengths) {
    // A flat aperiodicity of e^-1 everywhere: every band 1 - e^-1.
    FrameSource source(3, {{-1.0, 0.0, 0.0}, {0.0, 0.0, 0.0}});
    McepBapConverter converter(&source, 3);
    const auto frames = ReadAll(converter, 22);
    for (int i = 0; i < 11; ++i) {
        EXPECT_NEAR(frames[0][i], 1.0 - std::exp(-1.0), 1e-12);
        EXPECT_EQ(frames[1][i], 0.0);
        EXPECT_EQ(frames[0][11 + i], 0.0);
    }
}

TEST(FirstHarmonicSuppressor, LowersABoomingFirstHarmonicOnly) {
    const double alpha = 0.42, fs = 16000;
    const std::uint64_t order = 24;
    // A strong low-frequency resonance under a 100 Hz F0.
    const std::vector<double> boom =
        waveform_test::VowelMelCepstrum(order, alpha, fs, {{100, 60}, {2500, 200}}, 0.0);
    std::vector<double> loud = boom;
    for (double& c : loud) c *= 3.0;
    FrameSource mgc(order + 1, {loud, loud});
    FrameSource lf0(1, {{std::log(100.0)}, {kUnset}});
    FrameSource alphas = FrameSource::Constant(1, 2, alpha);
    FirstHarmonicSuppressor suppressor(&mgc, &lf0, &alphas, order + 1, 16000, 0.0, 0.5, 0.5);
    const auto frames = ReadAll(suppressor, order + 1);
    ASSERT_EQ(frames.size(), 2u);
    const double w0 = 2 * std::numbers::pi * 100 / fs;
    const double before = MelCepstrumLogAmplitude(loud.data(), order, alpha, w0) -
                          MelCepstrumLogAmplitude(loud.data(), order, alpha, 2 * w0);
    const double after = MelCepstrumLogAmplitude(frames[0].data(), order, alpha, w0) -
                         MelCepstrumLogAmplitude(frames[0].data(), order, alpha, 2 * w0);
    ASSERT_GT(before, 1.0);
    EXPECT_LT(after, before - 0.3);
    EXPECT_EQ(frames[1], loud);  // unvoiced
    // High frequencies keep their level.
    EXPECT_NEAR(MelCepstrumLogAmplitude(frames[0].data(), order, alpha, 2 * std::numbers::pi * 4000 / fs),
                MelCepstrumLogAmplitude(loud.data(), order, alpha, 2 * std::numbers::pi * 4000 / fs), 0.2);
}

TEST(SpectrumChanger, RateOneKeepsAndLowerRatesFlattenTheEnvelope) {
    const std::uint64_t order = 24;
    const std::vector<double> vowel =
        waveform_test::VowelMelCepstrum(order, MelAlphaForRate(16000), 16000, waveform_test::VowelA(), 0.0);
    for (std::uint64_t steps : {0u, 4u}) {
        FrameSource keep(order + 1, {vowel});
        SpectrumChanger unchanged(&keep, order + 1, 16000, steps, true, 1.0);
        EXPECT_EQ(ReadAll(unchanged, order + 1)[0], vowel);

        FrameSource source(order + 1, {vowel});
        SpectrumChanger flatter(&source, order + 1, 16000, steps, steps != 0, 0.5);
        const std::vector<double> out = ReadAll(flatter, order + 1)[0];
        // Roughness: the energy of the envelope's second differences.
        auto contrast = [&](const std::vector<double>& c) {
            std::vector<double> l;
            for (int k = 1; k < 200; ++k) {
                l.push_back(MelCepstrumLogAmplitude(c.data(), order, MelAlphaForRate(16000),
                                                    std::numbers::pi * k / 200));
            }
            double r = 0.0;
            for (std::size_t k = 1; k + 1 < l.size(); ++k) r += std::pow(l[k + 1] - 2 * l[k] + l[k - 1], 2);
            return r;
        };
        EXPECT_LT(contrast(out), 0.8 * contrast(vowel)) << steps;
    }
}

TEST(FadeOutMaker, FadesTheLastFramesToSilence) {
    FrameSource samples = FrameSource::Constant(4, 10, 1.0);
    FakeTiming timing({6, 4});
    FadeOutMaker fade(&samples, &timing, 2);
    const auto frames = ReadAll(fade, 4, 3);
    ASSERT_EQ(frames.size(), 10u);
    for (int f = 0; f < 8; ++f) EXPECT_EQ(frames[f], std::vector<double>(4, 1.0)) << f;
    EXPECT_DOUBLE_EQ(frames[8][0], 1.0);
    EXPECT_DOUBLE_EQ(frames[8][1], 7.0 / 8.0);
    EXPECT_DOUBLE_EQ(frames[9][3], 1.0 / 8.0);
}

TEST(Equalizer, RemovesDcAndPassesSpeechBand) {
    const int n = 16000;
    std::vector<std::vector<double>> frames;
    for (int f = 0; f < n / 80; ++f) {
        std::vector<double> s(80);
        for (int i = 0; i < 80; ++i)
            s[i] = 0.5 + std::sin(2 * std::numbers::pi * 1000 * (f * 80 + i) / 16000.0);
        frames.push_back(s);
    }
    FrameSource source(80, frames);
    Equalizer eq(&source);
    const auto out = ReadAll(eq, 80, 7);
    double mean = 0.0, power = 0.0;
    for (std::size_t f = 100; f < out.size(); ++f) {
        for (double x : out[f]) {
            mean += x;
            power += x * x;
        }
    }
    const double count = (out.size() - 100) * 80.0;
    EXPECT_NEAR(mean / count, 0.0, 0.01);
    EXPECT_NEAR(power / count, 0.5, 0.02);  // the 1 kHz sine keeps its power
}

TEST(Equalizer, FramePiecesInOrderGiveTheWholeFrames) {
    std::vector<std::vector<double>> frames;
    for (int f = 0; f < 6; ++f) {
        std::vector<double> s(80);
        for (int i = 0; i < 80; ++i) s[i] = 0.25 + std::sin(0.3 * (f * 80 + i));
        frames.push_back(s);
    }
    FrameSource source(80, frames);
    Equalizer whole(&source);
    const auto expected = ReadAll(whole, 80, 6);
    ASSERT_EQ(expected.size(), 6u);

    // Pieces of 30, 30 and 20 samples of every frame, in order.
    Equalizer parts(&source);
    for (std::uint64_t f = 0; f < 6; ++f) {
        std::vector<double> frame = frames[f];
        for (std::uint64_t offset = 0; offset < 80; offset += 30) {
            const std::uint64_t count = std::min<std::uint64_t>(30, 80 - offset);
            parts.FilterPart(f, offset, 80, count, frame.data() + offset);
        }
        for (std::size_t i = 0; i < 80; ++i) ASSERT_DOUBLE_EQ(frame[i], expected[f][i]) << f << " " << i;
    }
    // A piece that does not continue the last one starts afresh, as a
    // whole frame read after a seek does.
    std::vector<double> again = frames[2];
    parts.FilterPart(2, 0, 80, 80, again.data());
    Equalizer fresh(&source);
    std::vector<double> restarted = frames[2];
    fresh.FilterPart(7, 0, 80, 80, restarted.data());
    EXPECT_EQ(again, restarted);
}

}  // namespace
}  // namespace orvane2
