#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/foundation/exceptions.h"
#include "engine/hmm/duration_decider.h"
#include "engine/hmm/timing_aligner.h"
#include "engine/hmm/timing_decider.h"
#include "engine/hmm/timing_manager.h"
#include "engine/hmm/timing_overwriter.h"
#include "engine/pipeline/interpolation_ratio.h"
#include "tests/engine/hmm/support/frame_table_reader.h"
#include "tests/engine/hmm/support/voice_fixtures.h"

namespace orvane2 {
namespace {

constexpr uint64_t U = kUnknownPosition;

// The timing chain as the HMM timing generator wires it, over a table of
// state duration PDFs (N = 2, every phoneme means 2 and 3, variances 1).
class TimingChain {
public:
    TimingChain(const std::vector<std::string>& phonemes, bool skipping = false, bool shortened = false,
                std::vector<std::vector<double>> table = {},
                const std::vector<std::pair<double, double>>& times = {})
        : reader_(table.empty() ? std::vector<std::vector<double>>(phonemes.size(), {2, 3, 1, 1}) : table),
          duration_(&reader_, &ratio_, 2, skipping, nullptr),
          aligner_(2, skipping ? 1 : 2, nullptr, 0.0),
          overwriter_(&aligner_),
          decider_(&duration_, &overwriter_, 2, skipping, shortened, 2),
          manager_(&decider_, 2, 1.0) {
        analyzer_.SetFormat(testing::kTestFormat);
        labels_ = testing::MakeLabels(analyzer_, phonemes, times);
        if (shortened) duration_.SetShortenedSilence(2);
    }

    bool Open() { return manager_.Open(labels_); }
    std::vector<uint64_t> Boundaries(uint64_t phoneme) {
        std::vector<uint64_t> frame(3, 0);
        VectorParameterWrapper<uint64_t> out(frame.data(), 3);
        EXPECT_EQ(decider_.Seek(static_cast<int32_t>(phoneme), FROM_BEGIN), phoneme);
        EXPECT_EQ(decider_.Read(1, out), 1u);
        return frame;
    }

    LabelAnalyzer analyzer_;
    AnalyzedLabel labels_;
    InterpolationRatio ratio_;
    testing::FrameTableReader reader_;
    DurationDecider duration_;
    TimingAligner aligner_;
    TimingOverwriter overwriter_;
    TimingDecider decider_;
    TimingManager manager_;
};

TEST(TimingDeciderTest, WithoutKnownPositionsOneDecisionCoversTheUtterance) {
    TimingChain chain({"a", "i", "u"});
    ASSERT_TRUE(chain.Open());
    EXPECT_EQ(chain.Boundaries(1), (std::vector<uint64_t>{5, 7, 10}));
    EXPECT_EQ(chain.Boundaries(0), (std::vector<uint64_t>{0, 2, 5}));
    EXPECT_EQ(chain.Boundaries(2), (std::vector<uint64_t>{10, 12, 15}));
    EXPECT_EQ(chain.reader_.reads_, 1);
    EXPECT_TRUE(chain.decider_.GetUnmetPositions().empty());
}

TEST(TimingDeciderTest, GivenPositionsSplitTheUtterance) {
    struct Case {
        const char* what;
        std::vector<uint64_t> given;
        std::vector<uint64_t> all;  // boundaries of the three phonemes, flattened
        size_t unmet;
    };
    const Case cases[] = {
        {"fitted before, free after", {U, 8}, {0, 3, 8, 10, 13, 15, 18}, 0},
        {"too early is moved forward", {U, U, U, 1}, {0, 1, 2, 3, 4, 6, 9}, 1},
        {"a host list shorter than the utterance", {2}, {0, 2, 5, 7, 10, 12, 15}, 0},
        {"fitted between two", {U, 4, U, U, U, 14}, {0, 1, 4, 6, 9, 11, 14}, 0},
        {"beyond any utterance is ignored", {U, U, U, U, U, U - 2}, {0, 2, 5, 7, 10, 12, 15}, 1},
    };
    for (const Case& c : cases) {
        TimingChain chain({"a", "i", "u"});
        ASSERT_TRUE(chain.Open());
        chain.overwriter_.SetGivenPositions(c.given);
        std::vector<uint64_t> all;
        for (uint64_t p = 0; p < 3; ++p) {
            const std::vector<uint64_t> b = chain.Boundaries(p);
            if (p == 0) all.push_back(b[0]);
            all.push_back(b[1]);
            all.push_back(b[2]);
        }
        EXPECT_EQ(all, c.all) << c.what;
        EXPECT_EQ(chain.decider_.GetUnmetPositions().size(), c.unmet) << c.what;
    }
}

TEST(TimingDeciderTest, HostListLongerThanTheUtteranceIsRefused) {
    TimingChain chain({"a"});
    ASSERT_TRUE(chain.Open());
    chain.overwriter_.SetGivenPositions({U, U, 9});
    try {
        chain.Boundaries(0);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(),
                     "TimingOverwriter::DecideTiming() Size of state elapsed timing list is too large.");
    }
}

TEST(TimingDeciderTest, UtteranceEndBelowTheSilenceMinimumIsRaisedAndReported) {
    // The trailing silence takes at least one frame per state; an end of 3
    // frames for a (2 states) + sil (2 states) cannot be met and is moved to 4.
    TimingChain chain({"a", "sil"}, false, true);
    ASSERT_TRUE(chain.Open());
    chain.overwriter_.SetGivenPositions({U, U, U, 3});
    EXPECT_EQ(chain.Boundaries(1), (std::vector<uint64_t>{2, 3, 4}));
    ASSERT_EQ(chain.decider_.GetUnmetPositions().size(), 1u);
    EXPECT_EQ(chain.decider_.GetUnmetPositions()[0].pdf_index, 3u);
    EXPECT_EQ(chain.decider_.GetUnmetPositions()[0].given, 3u);
    EXPECT_EQ(chain.decider_.GetUnmetPositions()[0].decided, 4u);
}

TEST(TimingDeciderTest, PositionTheModelsCannotReachIsReportedNotHidden) {
    // With skipping, the longest state of each phoneme keeps one frame. The
    // second state of a and the first of i are the longest, so they cannot
    // both fit between the given ends 1 and 1.
    TimingChain chain({"a", "i"}, true, false, {{1, 5, 1, 1}, {5, 1, 1, 1}});
    ASSERT_TRUE(chain.Open());
    chain.overwriter_.SetGivenPositions({1, U, 1});
    EXPECT_EQ(chain.Boundaries(0), (std::vector<uint64_t>{0, 1, 2}));
    EXPECT_EQ(chain.Boundaries(1), (std::vector<uint64_t>{2, 3, 4}));
    ASSERT_EQ(chain.decider_.GetUnmetPositions().size(), 1u);
    EXPECT_EQ(chain.decider_.GetUnmetPositions()[0].pdf_index, 2u);
    EXPECT_EQ(chain.decider_.GetUnmetPositions()[0].given, 1u);
    EXPECT_EQ(chain.decider_.GetUnmetPositions()[0].decided, 3u);
}

TEST(TimingDeciderTest, GivenPositionsAreCheckedAgainstTheStatesThatKeepAFrame) {
    // With skipping, the first state of a is its longest and keeps one frame,
    // so a cannot end its first state on frame 0; the position is raised to 1
    // before any state is decided, and the later positions stay as given.
    TimingChain chain({"a", "i"}, true, false, {{5, 1, 1, 1}, {1, 5, 1, 1}});
    ASSERT_TRUE(chain.Open());
    chain.overwriter_.SetGivenPositions({0, 1, U, 4});
    EXPECT_EQ(chain.Boundaries(0), (std::vector<uint64_t>{0, 1, 1}));
    EXPECT_EQ(chain.Boundaries(1), (std::vector<uint64_t>{1, 1, 4}));
    ASSERT_EQ(chain.decider_.GetUnmetPositions().size(), 1u);
    EXPECT_EQ(chain.decider_.GetUnmetPositions()[0].pdf_index, 0u);
    EXPECT_EQ(chain.decider_.GetUnmetPositions()[0].given, 0u);
    EXPECT_EQ(chain.decider_.GetUnmetPositions()[0].decided, 1u);
}

TEST(TimingDeciderTest, LabelTimesGiveKnownPositions) {
    // Times in frames (frame length 1). Only the last line's end is known when
    // the other lines have no times.
    TimingChain ends({"a", "i", "u"}, false, false, {}, {{-1, -1}, {-1, -1}, {-1, 30}});
    ASSERT_TRUE(ends.Open());
    EXPECT_EQ(ends.Boundaries(2)[2], 30u);
    TimingChain none({"a", "i", "u"});
    ASSERT_TRUE(none.Open());
    EXPECT_EQ(none.Boundaries(2)[2], 15u);
    // A line with a start time opens a segment whose start is known.
    TimingChain starts({"a", "i", "u"}, false, false, {}, {{0, -1}, {9, -1}, {-1, -1}});
    ASSERT_TRUE(starts.Open());
    EXPECT_EQ(starts.Boundaries(1)[0], 9u);
    ASSERT_EQ(starts.aligner_.GetSegments().size(), 2u);
    // Times that are no numbers are no times.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    TimingChain odd({"a", "i", "u"}, false, false, {}, {{nan, nan}, {inf, -inf}, {nan, 1e300}});
    ASSERT_TRUE(odd.Open());
    EXPECT_EQ(odd.Boundaries(2)[2], 15u);
}

TEST(TimingDeciderTest, ReadingUseErrors) {
    TimingChain chain({"a"});
    std::vector<uint64_t> frame(3);
    VectorParameterWrapper<uint64_t> out(frame.data(), 3);
    EXPECT_THROW(chain.decider_.Read(1, out), SynthesizerException);
    EXPECT_THROW(chain.decider_.Seek(0, FROM_BEGIN), SynthesizerException);
    ASSERT_TRUE(chain.Open());
    VectorParameterWrapper<uint64_t> narrow(frame.data(), 2);
    EXPECT_THROW(chain.decider_.Read(1, narrow), SynthesizerException);
    EXPECT_EQ(chain.decider_.Read(0, out), 0u);
    chain.decider_.Seek(5, FROM_BEGIN);
    EXPECT_EQ(chain.decider_.Read(1, out), 0u);
}

TEST(TimingManagerTest, FramesMapToPhonemesAndStates) {
    TimingChain chain({"a", "i", "u"});
    ASSERT_TRUE(chain.Open());
    // Ask for a far frame first, then walk back.
    const auto& far = chain.manager_.GetTimingInfo(13);
    EXPECT_EQ(far.phoneme, 2u);
    EXPECT_EQ(far.state, 1u);
    EXPECT_EQ(far.frame_in_phoneme, 3u);
    EXPECT_EQ(far.frame_in_state, 1u);
    EXPECT_EQ(far.phoneme_length, 5u);
    EXPECT_EQ(far.state_length, 3u);
    EXPECT_EQ(far.state_count, 2u);
    for (uint64_t f = 0; f < 15; ++f) {
        const auto& info = chain.manager_.GetTimingInfo(f);
        ASSERT_TRUE(info.IsValid()) << f;
        EXPECT_EQ(info.phoneme, f / 5) << f;
        EXPECT_EQ(info.state, (f % 5) < 2 ? 0u : 1u) << f;
    }
    EXPECT_FALSE(chain.manager_.GetTimingInfo(15).IsValid());
    EXPECT_FALSE(chain.manager_.GetTimingInfo(1u << 30).IsValid());
    EXPECT_EQ(chain.manager_.GetPdfDuration(1, 1), 3u);
    try {
        chain.manager_.GetPdfDuration(0, 2);
        FAIL();
    } catch (const SynthesizerException& e) {
        EXPECT_STREQ(e.what(), "TimingManager::GetPdfDuration() PDF index is invalid.");
    }
    EXPECT_THROW(chain.manager_.GetPdfDuration(3, 0), SynthesizerException);
}

TEST(TimingManagerTest, ReleaseMakesTheNextQueryDecideAgain) {
    TimingChain chain({"a", "i"});
    ASSERT_TRUE(chain.Open());
    EXPECT_EQ(chain.manager_.GetTimingInfo(6).phoneme, 1u);
    EXPECT_EQ(chain.reader_.reads_, 1);
    chain.overwriter_.SetGivenPositions({U, 3});
    chain.decider_.ReleaseCache();
    chain.manager_.ReleaseCache();
    EXPECT_EQ(chain.manager_.GetTimingInfo(6).phoneme, 1u);
    EXPECT_EQ(chain.manager_.GetTimingInfo(3).phoneme, 1u);
    EXPECT_EQ(chain.manager_.GetPdfDuration(0, 1), 2u);
    EXPECT_EQ(chain.reader_.reads_, 3);
}

TEST(TimingManagerTest, NotOpenedThrows) {
    TimingChain chain({"a"});
    EXPECT_THROW(chain.overwriter_.GetTimingInfo(0), SynthesizerException);
    chain.overwriter_.SetTimingSource(&chain.manager_);
    try {
        chain.manager_.GetTimingInfo(0);
        FAIL();
    } catch (const SynthesizerException& e) {
        EXPECT_STREQ(e.what(), "TimingManager::GetTimingInfo() Not opened.");
    }
    ASSERT_TRUE(chain.Open());
    EXPECT_EQ(chain.overwriter_.GetPdfDuration(0, 1), 3u);
}

TEST(ExclusiveTimingManagerTest, ThreadsSeeTheSameTimingsAsOneThread) {
    std::vector<std::string> phonemes(200, "a");
    TimingChain single(phonemes);
    ASSERT_TRUE(single.Open());
    std::vector<ITimingInfoGetter::TimingInfo> expected;
    for (uint64_t f = 0; f < 1000; ++f) expected.push_back(single.manager_.GetTimingInfo(f));

    TimingChain shared(phonemes);
    ExclusiveTimingManager manager(&shared.decider_, 2, 1.0);
    ASSERT_TRUE(manager.Open(shared.labels_));
    std::vector<std::thread> threads;
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 random(static_cast<unsigned>(t));
            for (int i = 0; i < 3000; ++i) {
                const uint64_t f = random() % 1000;
                const auto& info = manager.GetTimingInfo(f);
                if (info.phoneme != expected[f].phoneme || info.state != expected[f].state ||
                    info.frame_in_state != expected[f].frame_in_state) {
                    ++mismatches[t];
                }
                if (i % 100 == 0 && manager.GetPdfDuration(f / 5, 1) != 3u) ++mismatches[t];
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (int m : mismatches) EXPECT_EQ(m, 0);
}

}  // namespace
}  // namespace orvane2
