#include "engine/pipeline/vibrato_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/label/label_analyzer.h"
#include "tests/engine/pipeline/waveform_support/fake_timing.h"
#include "tests/engine/pipeline/waveform_support/frame_source.h"

namespace orvane2 {
namespace {

using waveform_test::FakeTiming;
using waveform_test::FrameSource;

AnalyzedLabel Triphones(const std::vector<std::string>& phonemes) {
    AnalyzedLabel labels;
    for (std::size_t i = 0; i < phonemes.size(); ++i) {
        AnalyzedContext c;
        c.SetField(0, i > 0 ? phonemes[i - 1] : "x");
        c.SetField(1, phonemes[i]);
        c.SetField(2, i + 1 < phonemes.size() ? phonemes[i + 1] : "x");
        labels.PushBack(c, LabelTime());
    }
    return labels;
}

struct VibratoManagerRig {
    VibratoManagerRig()
        : lf0(FrameSource::Constant(1, 24, 5.0)),
          vib(FrameSource::Constant(2, 24, 0.0)),
          timing({5, 3, 4, 4, 3, 5}),
          labels(Triphones({"a", "pau", "b", "c", "pau", "d"})) {
        analyzer.SetFormat("*-*+*");
        for (auto& f : vib.Frames()) f = {200.0, 8.0};
    }
    FrameSource lf0, vib;
    FakeTiming timing;
    LabelAnalyzer analyzer;
    AnalyzedLabel labels;
};

TEST(PackageGenerator, CutsTheUtteranceAtDividingLabels) {
    VibratoManagerRig rig;
    PackageGenerator packages(&rig.lf0, &rig.timing, &rig.analyzer, 1);
    ASSERT_TRUE(packages.AddDividingPatterns("*-pau+*,,"));
    ASSERT_TRUE(packages.Open(rig.labels));
    const std::pair<std::uint64_t, std::pair<std::uint64_t, std::uint64_t>> cases[] = {
        {0, {0, 5}}, {4, {0, 5}}, {5, {5, 8}}, {9, {8, 16}}, {15, {8, 16}}, {17, {16, 19}}, {23, {19, 24}},
    };
    for (const auto& [frame, range] : cases) {
        std::uint64_t b = 0, e = 0;
        ASSERT_TRUE(packages.FindPackage(frame, b, e)) << frame;
        EXPECT_EQ(b, range.first) << frame;
        EXPECT_EQ(e, range.second) << frame;
    }
    std::uint64_t b = 0, e = 0;
    EXPECT_FALSE(packages.FindPackage(24, b, e));

    // A non-dividing pattern keeps the first pause inside its phrase.
    PackageGenerator joined(&rig.lf0, &rig.timing, &rig.analyzer, 1);
    ASSERT_TRUE(joined.AddDividingPatterns("*-pau+*"));
    ASSERT_TRUE(joined.AddNonDividingPatterns("*-pau+b"));
    ASSERT_TRUE(joined.Open(rig.labels));
    ASSERT_TRUE(joined.FindPackage(6, b, e));
    EXPECT_EQ(b, 0u);
    EXPECT_EQ(e, 16u);
}

TEST(PackageGenerator, RefusesPatternsTheLabelFormatCannotSplit) {
    VibratoManagerRig rig;
    VibratoManager manager(&rig.lf0, &rig.vib, &rig.timing, &rig.analyzer, 0.005);
    EXPECT_FALSE(manager.SetDividingPatterns("*-pau+*,nonsense"));
    EXPECT_FALSE(manager.SetNonDividingPatterns("bad"));
}

// Reading through the manager in small pieces gives exactly what the adder
// gives when it is read one phrase at a time.
TEST(VibratoManager, AppliesVibratoPhraseByPhraseWhateverTheReadSize) {
    VibratoManagerRig rig;
    VibratoManager manager(&rig.lf0, &rig.vib, &rig.timing, &rig.analyzer, 0.005);
    ASSERT_TRUE(manager.SetDividingPatterns("*-pau+*"));
    ASSERT_TRUE(manager.Open(rig.labels));
    std::vector<double> managed;
    GeneratedParameters<double> block(3, 1);
    for (std::uint64_t n; (n = manager.Read(3, block)) != 0;) {
        for (std::uint64_t i = 0; i < n; ++i) managed.push_back(block.GetVector(i)[0]);
    }
    ASSERT_EQ(managed.size(), 24u);

    VibratoManagerRig reference;
    VibratoAdder adder(&reference.lf0, &reference.vib, 0.005);
    ASSERT_TRUE(adder.Open(reference.labels));
    std::vector<double> expected;
    for (std::uint64_t length : {5, 3, 8, 3, 5}) {
        GeneratedParameters<double> phrase(length, 1);
        ASSERT_EQ(adder.Read(length, phrase), length);
        for (std::uint64_t i = 0; i < length; ++i) expected.push_back(phrase.GetVector(i)[0]);
    }
    EXPECT_EQ(managed, expected);
    // Each phrase starts without vibrato.
    for (int start : {0, 5, 8, 16, 19}) EXPECT_EQ(managed[start], 5.0) << start;
    EXPECT_NE(managed[10], 5.0);
}

}  // namespace
}  // namespace orvane2
