/*
 * Runs small pipeline elements against stub sources: elements that shift, overwrite, join, slice,
 * place, restore, skip or repeat parameter vectors, one that yields constants and one that only
 * counts frames. Usually a test chains an element onto a source it controls, reads into its own
 * block, then compares values, frame counts and positions. A source keeps one current position
 * that reads advance, so a later read either continues from there or needs a seek first. For the
 * skipper and the aligner the recorded seeks and reads are compared too, which makes the order and
 * number of source calls part of the expected behaviour.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/foundation/exceptions.h"
#include "engine/label/analyzed_label.h"
#include "engine/label/label_analyzer.h"
#include "engine/pipeline/constant_parameter_generator.h"
#include "engine/pipeline/generation_skipper.h"
#include "engine/pipeline/parameter_access_controller.h"
#include "engine/pipeline/parameter_changer_set.h"
#include "engine/pipeline/parameter_concatenator.h"
#include "engine/pipeline/parameter_inverse_interpolator.h"
#include "engine/pipeline/parameter_overwriter.h"
#include "engine/pipeline/parameter_shifter.h"
#include "engine/pipeline/parameter_slicer.h"
#include "engine/pipeline/pdf_parameter_aligner.h"
#include "engine/pipeline/position_controller.h"
#include "tests/engine/pipeline/core_support/counting_source.h"
#include "tests/engine/pipeline/core_support/fixed_timing.h"
#include "tests/support/error_of.h"

namespace orvane2 {
namespace {

using testing::CountingSource;
using ::testing::ElementsAre;
using testing::FixedTiming;
using testing::FrameValue;
using testing::HoldsFrames;
using testing::ReadCall;
using testing::SeekCall;
using testing::SourceCall;

// Marks a value as absent, such as an unvoiced frame. Given as a limit, it leaves that side
// unlimited.
constexpr double kUnset = kParameterNotSet;
// In an overwrite list, lets the source's own value through for that frame.
constexpr double kKeep = kParameterKeepSource;

// A source whose frames are given rows, one per frame.
class RowSource : public IRandomAccessParameter<double> {
public:
    explicit RowSource(std::vector<std::vector<double>> rows) : rows_(std::move(rows)) {}
    // Open and Close leave the position alone; only Seek and Read move it.
    bool Open(const ILabel&) override { return true; }
    void Close() override {}
    std::uint64_t Seek(std::int32_t offset, std::int32_t direction) override {
        // The number of rows plays no part here, so a seek may land past the last row; the next
        // Read then returns 0 frames.
        return position_ = ComputeSeekPosition(position_, offset, direction);
    }
    std::uint64_t GetPosition() override { return position_; }
    std::uint64_t Read(std::uint64_t count, IParameters<double>& block) override {
        std::uint64_t n = 0;
        // Stops at the count or at the last row, whichever comes first: with 3 rows, position 2
        // and a count of 4, one frame is delivered.
        for (; n < count && position_ < rows_.size(); ++n, ++position_) {
            const std::vector<double>& row = rows_[position_];
            // The row's own length decides how many values are written, so the block must be at
            // least that wide. Wider columns keep what they held.
            std::copy(row.begin(), row.end(), block.GetVector(n));
        }
        return n;
    }

private:
    std::vector<std::vector<double>> rows_;
    std::uint64_t position_ = 0;
};

// Copies a frame out so that a whole vector is compared at once. Its length comes from the block,
// so the width is compared as well.
std::vector<double> Row(const IParameters<double>& block, std::uint64_t i) {
    return std::vector<double>(block.GetVector(i), block.GetVector(i) + block.GetVectorLength());
}

using testing::ErrorOf;

AnalyzedLabel NoLabels() { return AnalyzedLabel(); }

TEST(ParameterShifter, ShiftsSetValuesAndClampsThemToTheLimits) {
    struct Case {
        double value;
        double shift;
        double lower;
        double upper;
        double expected;
    };
    // 4.9 + 0.3 = 5.2 is cut to the upper 5.0, 1.0 - 2.0 = -1.0 is raised to the lower 0.0, and
    // 1.0 + 0.5 = 1.5 passes with or without limits.
    const std::vector<Case> cases = {
        {kUnset, 0.3, kUnset, 5.0, kUnset},  // unvoiced stays unvoiced
        {4.9, 0.3, kUnset, 5.0, 5.0},       {1.0, -2.0, 0.0, kUnset, 0.0},
        {1.0, 0.5, kUnset, kUnset, 1.5},    {1.0, 0.5, 0.0, 3.0, 1.5},
    };
    for (const Case& c : cases) {
        // The second column has neither a shift nor a limit and must come out as 7.0, so shift and
        // limit lists may be shorter than the frame.
        RowSource source({{c.value, 7.0}});
        ParameterShifter<double> shifter(&source, {c.lower}, {c.upper});
        shifter.SetChange(0, c.shift);
        GeneratedParameters<double> block(1, 2);
        ASSERT_EQ(shifter.Read(1, block), 1u);
        EXPECT_EQ(Row(block, 0), (std::vector<double>{c.expected, 7.0})) << "value " << c.value;
    }
}

TEST(ParameterShifter, StoresOnlyShiftsThatChangeSomething) {
    RowSource source(std::vector<std::vector<double>>{{1.0}});
    ParameterShifter<double> shifter(&source);
    // A zero shift reads back as 0.0, just like a dimension that was never set, and does not make
    // Read ask for four columns.
    shifter.SetChange(3, 0.0);
    EXPECT_EQ(shifter.GetChange(3), 0.0);
    GeneratedParameters<double> narrow(1, 1);
    EXPECT_EQ(shifter.Read(1, narrow), 1u);  // no shifts: any width passes

    // A non-zero shift at index 2 needs a block of at least three columns, so the one-column read
    // below is refused.
    shifter.SetChange(2, 1.0);
    EXPECT_EQ(shifter.GetChange(2), 1.0);
    // The first read used up the only row; without this seek there would be no frame left to
    // shift.
    source.Seek(0, FROM_BEGIN);
    EXPECT_EQ(ErrorOf<std::exception>([&] { shifter.Read(1, narrow); }),
              "ParameterShifter::Read() Given index is out of range.");
    shifter.SetChange(2, 0.0);  // trailing zeros are dropped again
    // Makes the row available again, however far the refused read got.
    source.Seek(0, FROM_BEGIN);
    EXPECT_EQ(shifter.Read(1, narrow), 1u);
    EXPECT_EQ(narrow.GetVector(0)[0], 1.0);
}

TEST(ParameterChangerSet, DrivesEveryChangerAndReadsTheFirst) {
    // No frame is read in this test; the shifters just need a source to be built on.
    RowSource source(std::vector<std::vector<double>>{});
    ParameterShifter<double> first(&source);
    ParameterShifter<double> second(&source);
    ParameterChangerSet<double> set;
    EXPECT_EQ(ErrorOf<std::exception>([&] { set.SetChange(0, 1.0); }),
              "ParameterChangerSet::GetChange() Cannot set change. No changers.");
    EXPECT_EQ(ErrorOf<std::exception>([&] { set.GetChange(0); }),
              "ParameterChangerSet::GetChange() Cannot get change. No changers.");
    EXPECT_THROW(set.PushBack(nullptr), std::invalid_argument);
    set.PushBack(&first);
    set.PushBack(&second);
    set.SetChange(1, 0.25);
    EXPECT_EQ(first.GetChange(1), 0.25);
    EXPECT_EQ(second.GetChange(1), 0.25);
    // Changing the second shifter directly makes the two differ, which shows that the set answers
    // from the first: 0.25, not 9.0.
    second.SetChange(1, 9.0);
    EXPECT_EQ(set.GetChange(1), 0.25);
}

// A block that hands out the same row for every frame, so that huge reads
// need no storage.
class OneRowBlock : public IParameters<double> {
public:
    explicit OneRowBlock(std::uint64_t length) : row_(length) {}
    const double* GetVector(std::uint64_t) const override { return row_.data(); }
    // The frame index is ignored, so each frame overwrites the one before and the row ends up
    // holding the last frame written.
    double* GetVector(std::uint64_t) override { return row_.data(); }
    std::uint64_t GetVectorLength() const override { return row_.size(); }

private:
    std::vector<double> row_;
};

TEST(ConstantParameterGenerator, GivesEveryFrameAskedForWithoutEnd) {
    ConstantParameterGenerator<double> constant({0.5, -1.0});
    ASSERT_TRUE(constant.Open(NoLabels()));
    EXPECT_EQ(constant.Seek(5000, FROM_BEGIN), 5000u);
    OneRowBlock block(2);
    // Reading advances the position by the full count: 5000 + 1000000 = 1005000, and the seek by
    // -5 below gives 1004995.
    EXPECT_EQ(constant.Read(1000000, block), 1000000u);
    EXPECT_EQ(constant.GetPosition(), 1005000u);
    EXPECT_EQ(block.GetVector(0)[1], -1.0);
    EXPECT_EQ(constant.Seek(-5, FROM_CURRENT), 1004995u);
    // The stream has no end, so there is nothing for FROM_END to count from.
    EXPECT_THROW(constant.Seek(0, FROM_END), SynthesizerException);
    constant.Close();
    EXPECT_EQ(constant.GetPosition(), 0u);

    // The block must match the constant's length exactly; three columns for two values are
    // refused, not partly filled.
    OneRowBlock wrong(3);
    EXPECT_EQ(ErrorOf<std::exception>([&] { constant.Read(1, wrong); }),
              "ConstantParameterGenerator::Read() Parameter vector length is wrong.");
    // Here both lengths agree at 0, yet the read is still refused, because an empty constant has
    // no values to give.
    ConstantParameterGenerator<double> empty({});
    OneRowBlock none(0);
    EXPECT_EQ(ErrorOf<std::exception>([&] { empty.Read(1, none); }),
              "ConstantParameterGenerator::Read() Parameter vector length is zero.");
}

TEST(ParameterOverwriter, ForcedValuesAreClampedAndKeepMarkersPassTheSource) {
    RowSource source({{1.0, 8.0}, {1.0, 8.0}, {1.0, 8.0}, {1.0, 8.0}});
    ParameterOverwriter<double> overwriter(&source);
    // The first value acts as the lower limit and the second as the upper one, each for its own
    // dimension. They bind forced values only: the source's 1.0 and 8.0 lie outside them and still
    // pass unchanged.
    overwriter.SetFirstOverwriteValue(0, 3.0);
    overwriter.SetSecondOverwriteValue(1, 5.0);
    // Entry i belongs to frame i. Frame 0 keeps the source's 1.0, frame 1 forces 2.0, which is
    // raised to 3.0, frame 2 is forced to unset and is not clamped, and frame 3 lies past the list
    // and keeps 1.0.
    const std::vector<double> pitch = {kKeep, 2.0, kUnset};
    // Covers frame 0 only: 9.0 is cut to the upper limit 5.0, and later frames keep the source's
    // 8.0.
    const std::vector<double> power = {9.0};
    overwriter.SetOverwriteValues(0, &pitch);
    overwriter.SetOverwriteValues(1, &power);
    GeneratedParameters<double> block(4, 2);
    ASSERT_EQ(overwriter.Read(4, block), 4u);
    EXPECT_EQ(Row(block, 0), (std::vector<double>{1.0, 5.0}));
    EXPECT_EQ(Row(block, 1), (std::vector<double>{3.0, 8.0}));
    EXPECT_EQ(Row(block, 2), (std::vector<double>{kUnset, 8.0}));
    EXPECT_EQ(Row(block, 3), (std::vector<double>{1.0, 8.0}));

    // A read that starts past every list leaves the source's frames.
    source.Seek(3, FROM_BEGIN);
    // With null given for dimension 1, what remains is the dimension 0 list, which ends at frame
    // 2, so frame 3 comes through untouched.
    overwriter.SetOverwriteValues(1, nullptr);
    ASSERT_EQ(overwriter.Read(1, block), 1u);
    EXPECT_EQ(Row(block, 0), (std::vector<double>{1.0, 8.0}));
}

TEST(ParameterOverwriter, IsDifferentComparesWithTheStoredList) {
    RowSource source(std::vector<std::vector<double>>{});
    ParameterOverwriter<double> overwriter(&source);
    const std::vector<double> stored = {1.0, 2.0};
    struct Case {
        std::vector<double> given;
        // Asks for a null pointer to be passed instead of the address of the given list.
        bool null;
        bool expected;
    };
    // Where one list is shorter, its missing entries count as keep markers. So {1.0, 2.0, keep}
    // equals the stored {1.0, 2.0}, while a third entry of 4.0 makes a difference.
    const std::vector<Case> with_stored = {
        {{1.0, 2.0}, false, false},
        {{1.0, 2.0, kKeep}, false, false},
        {{1.0, 2.0, 4.0}, false, true},
        {{1.0, 3.0}, false, true},
        {{1.0}, false, true},  // the stored 2.0 is not a keep marker
        {{}, true, true},
    };
    overwriter.SetOverwriteValues(0, &stored);
    for (const Case& c : with_stored)
        EXPECT_EQ(overwriter.IsDifferent(0, c.null ? nullptr : &c.given), c.expected) << c.given.size();
    // Dimension 5 has no stored list, which compares equal to a list of keep markers only. A 0.0
    // is a real forced value and therefore differs.
    const std::vector<double> keeps = {kKeep, kKeep};
    const std::vector<double> one = {kKeep, 0.0};
    EXPECT_FALSE(overwriter.IsDifferent(5, &keeps));
    EXPECT_TRUE(overwriter.IsDifferent(5, &one));
    EXPECT_FALSE(overwriter.IsDifferent(5, nullptr));
}

TEST(ParameterOverwriter, OpenAndCloseForgetTheListsButKeepTheLimits) {
    RowSource source(std::vector<std::vector<double>>{{1.0}});
    ParameterOverwriter<double> overwriter(&source, {0.0}, {2.0});
    const std::vector<double> values = {7.0};
    overwriter.SetOverwriteValues(0, &values);
    // Open drops lists set before it, so a caller has to set them after opening. The comparison
    // below reports a difference because nothing is stored any more.
    ASSERT_TRUE(overwriter.Open(NoLabels()));
    EXPECT_TRUE(overwriter.IsDifferent(0, &values));
    overwriter.SetOverwriteValues(0, &values);
    GeneratedParameters<double> block(1, 1);
    overwriter.Read(1, block);
    // The forced 7.0 comes out as 2.0, so the upper limit from the constructor is still in force
    // after Open.
    EXPECT_EQ(block.GetVector(0)[0], 2.0);
}

TEST(ParameterOverwriter, ListForADimensionTheStreamLacksIsRefused) {
    RowSource source(std::vector<std::vector<double>>{{1.0}});
    ParameterOverwriter<double> overwriter(&source);
    const std::vector<double> values = {7.0};
    // Setting the list succeeds; the mismatch with the stream's width shows up only when Read
    // meets a one-column block.
    overwriter.SetOverwriteValues(4, &values);
    GeneratedParameters<double> block(1, 1);
    EXPECT_EQ(ErrorOf<std::exception>([&] { overwriter.Read(1, block); }),
              "ParameterOverwriter::Read() Given index is out of range.");
}

TEST(ParameterConcatenator, JoinsSourcesSideBySideAndRealignsOnAShortOne) {
    CountingSource wide(3);
    // Ends after 5 frames, whereas the wide source can deliver all 8 that are asked for.
    CountingSource narrow(2, 5);
    ParameterConcatenator<double> joined;
    EXPECT_THROW(joined.PushBackGenerator(nullptr, 3), std::invalid_argument);
    joined.PushBackGenerator(&wide, 3);
    joined.PushBackGenerator(&narrow, 0);  // left out
    joined.PushBackGenerator(&narrow, 2);
    ASSERT_TRUE(joined.Open(NoLabels()));
    wide.TakeCalls();
    narrow.TakeCalls();
    GeneratedParameters<double> block(8, 5);
    // The shortest source sets the result. The wide one must then be brought back to frame 5, or
    // the next read would join its frame 8 with frame 5 of the other.
    EXPECT_EQ(joined.Read(8, block), 5u);
    for (std::uint64_t i = 0; i < 5; ++i) {
        EXPECT_EQ(Row(block, i), (std::vector<double>{FrameValue(i, 0), FrameValue(i, 1), FrameValue(i, 2),
                                                      FrameValue(i, 0), FrameValue(i, 1)}));
    }
    EXPECT_EQ(wide.GetPosition(), 5u);
    EXPECT_EQ(narrow.GetPosition(), 5u);
    EXPECT_EQ(joined.GetPosition(), 5u);

    // The block must hold all the joined columns, 3 + 2 = 5, so a width of 4 is refused.
    GeneratedParameters<double> too_narrow(1, 4);
    EXPECT_THROW(joined.Read(1, too_narrow), SynthesizerException);
}

TEST(ParameterConcatenator, SeekBringsEarlierSourcesToWhereALaterOneStopped) {
    // A source that cannot go past frame 10.
    class Bounded : public CountingSource {
    public:
        Bounded() : CountingSource(1) {}
        std::uint64_t Seek(std::int32_t offset, std::int32_t direction) override {
            // Turns the request into an absolute frame before capping it, so a relative seek is
            // bounded too: from frame 2, an offset of 20 gives 22 and stops at 10.
            const std::uint64_t target = ComputeSeekPosition(GetPosition(), offset, direction);
            return CountingSource::Seek(static_cast<std::int32_t>(std::min<std::uint64_t>(target, 10)),
                                        FROM_BEGIN);
        }
    };
    CountingSource first(1);
    Bounded second;
    ParameterConcatenator<double> joined;
    // The order matters: this source has already moved to frame 25 when the bounded one stops at
    // 10, so it has to be moved a second time.
    joined.PushBackGenerator(&first, 1);
    joined.PushBackGenerator(&second, 1);
    EXPECT_EQ(joined.Seek(25, FROM_BEGIN), 10u);
    EXPECT_EQ(first.GetPosition(), 10u);
    // From the current position too: the earlier source is brought to the
    // frame the later one reached, not moved on by it.
    ASSERT_EQ(joined.Seek(2, FROM_BEGIN), 2u);
    EXPECT_EQ(joined.Seek(20, FROM_CURRENT), 10u);
    EXPECT_EQ(first.GetPosition(), 10u);
    EXPECT_EQ(second.GetPosition(), 10u);
}

TEST(ParameterConcatenator, RelativeSeekMovesEverySourceToTheSamePosition) {
    CountingSource first(1);
    CountingSource second(2);
    CountingSource third(1);
    ParameterConcatenator<double> joined;
    joined.PushBackGenerator(&first, 1);
    joined.PushBackGenerator(&second, 2);
    joined.PushBackGenerator(&third, 1);
    ASSERT_TRUE(joined.Open(NoLabels()));
    ASSERT_EQ(joined.Seek(10, FROM_BEGIN), 10u);
    // The offset must be applied once to each source: 10 + 5 = 15, then 15 - 3 = 12. Adding it
    // again for a later source would put the columns out of step.
    EXPECT_EQ(joined.Seek(5, FROM_CURRENT), 15u);
    EXPECT_EQ(joined.Seek(-3, FROM_CURRENT), 12u);
    for (CountingSource* source : {&first, &second, &third}) EXPECT_EQ(source->GetPosition(), 12u);
    GeneratedParameters<double> block(1, 4);
    ASSERT_EQ(joined.Read(1, block), 1u);
    // Each source numbers its own columns from 0, which is why value 0 of frame 12 appears three
    // times.
    EXPECT_EQ(Row(block, 0), (std::vector<double>{FrameValue(12, 0), FrameValue(12, 0), FrameValue(12, 1),
                                                  FrameValue(12, 0)}));
}

TEST(ParameterConcatenator, WithoutGeneratorsItIsWronglyAssembled) {
    ParameterConcatenator<double> empty;
    GeneratedParameters<double> block(1, 1);
    const AnalyzedLabel labels;
    EXPECT_EQ(ErrorOf<std::exception>([&] { empty.Open(labels); }),
              "ParameterConcatenator::Open() No generator.");
    EXPECT_EQ(ErrorOf<std::exception>([&] { empty.Read(1, block); }),
              "ParameterConcatenator::Read() No generator.");
    EXPECT_EQ(ErrorOf<std::exception>([&] { empty.Seek(0, FROM_BEGIN); }),
              "ParameterConcatenator::Seek() No generator.");
    EXPECT_EQ(ErrorOf<std::exception>([&] { empty.GetPosition(); }),
              "ParameterConcatenator::GetPosition() No generator.");
    // The checks above compare the message; this one also fixes the type as a logic error.
    EXPECT_THROW(empty.Read(1, block), std::logic_error);
}

TEST(ParameterSlicer, CopiesARunOfValuesOfEachFrame) {
    CountingSource source(6, 3);
    ParameterSlicer<double> slicer(&source, 6);
    // 4 + 3 = 7 runs past the input width of 6 and is refused, while 3 + 3 = 6 below just fits.
    EXPECT_EQ(ErrorOf<std::exception>([&] { slicer.Set(4, 3); }),
              "ParameterSlicer::Set() Vector length is smaller than begin index + length.");
    slicer.Set(3, 3);
    GeneratedParameters<double> block(5, 3);
    // The source ends after 3 frames, so fewer are returned than asked for. Output columns 0 to 2
    // hold input columns 3 to 5.
    EXPECT_EQ(slicer.Read(5, block), 3u);
    EXPECT_EQ(Row(block, 2), (std::vector<double>{FrameValue(2, 3), FrameValue(2, 4), FrameValue(2, 5)}));
    GeneratedParameters<double> narrow(1, 2);
    EXPECT_EQ(ErrorOf<std::exception>([&] { slicer.Read(1, narrow); }),
              "ParameterSlicer::Read() Vector length is smaller than begin index + length.");
}

TEST(ParameterAccessController, WritesIntoAColumnRange) {
    CountingSource source(2);
    // Start column 1 and width 2: the source fills columns 1 and 2, and columns 0, 3 and 4 keep
    // the block's 0.0.
    ParameterAccessController<double> into_middle(&source, 1, 2);
    GeneratedParameters<double> block(2, 5);
    EXPECT_EQ(into_middle.Read(2, block), 2u);
    EXPECT_EQ(Row(block, 1), (std::vector<double>{0.0, FrameValue(1, 0), FrameValue(1, 1), 0.0, 0.0}));

    ParameterAccessController<double> to_end(&source, 3);
    // The read through the other controller left the shared source at frame 2.
    source.Seek(0, FROM_BEGIN);
    EXPECT_EQ(to_end.Read(1, block), 1u);  // width 5 - 3 = 2, the source's
    EXPECT_EQ(block.GetVector(0)[4], FrameValue(0, 1));
    // Starting at column 3 of a 3-column block leaves no column to write, which is refused.
    GeneratedParameters<double> narrow(1, 3);
    EXPECT_EQ(ErrorOf<std::exception>([&] { to_end.Read(1, narrow); }),
              "Vector length is smaller than begin index.");
}

TEST(ParameterInverseInterpolator, WeightBelowHalfGivesAnUnsetFrame) {
    // The last column is the weight, so source rows are one wider than the output. Exactly 0.5
    // still keeps the frame; 0.49999 turns every value of it into unset.
    RowSource source({{1.0, 2.0, 0.5}, {3.0, 4.0, 0.49999}, {5.0, 6.0, 1.0}});
    ParameterInverseInterpolator<double> restore(&source, 2);
    GeneratedParameters<double> block(4, 2);
    EXPECT_EQ(restore.Read(4, block), 3u);
    EXPECT_EQ(Row(block, 0), (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(Row(block, 1), (std::vector<double>{kUnset, kUnset}));
    EXPECT_EQ(Row(block, 2), (std::vector<double>{5.0, 6.0}));
    // A block wider than the two output values is refused as well; the width must match exactly.
    GeneratedParameters<double> wrong(1, 3);
    EXPECT_EQ(ErrorOf<std::exception>([&] { restore.Read(1, wrong); }),
              "ParameterInverseInterpolator::Read() Vector length is wrong.");
}

TEST(PositionController, MovesPhonemeByPhonemeUpToTheRequest) {
    // Each inner list holds the state durations of one phoneme, 15 frames in all.
    FixedTiming timing({{2, 3}, {7}, {1, 2}});  // phonemes of 5, 7 and 3 frames
    PositionController<double> clock(&timing);
    GeneratedParameters<double> block(1, 1);
    // A marker value, to show at the end that Read counts frames without touching the block.
    block.GetVector(0)[0] = 42.0;
    EXPECT_EQ(ErrorOf<std::exception>([&] { clock.Seek(0, FROM_BEGIN); }),
              "Failed to seek. Position controller is not opened.");
    EXPECT_EQ(ErrorOf<std::exception>([&] { clock.GetPosition(); }),
              "Failed to get position. Positio controller is not opened.");
    ASSERT_TRUE(clock.Open(NoLabels()));
    EXPECT_EQ(clock.Read(4, block), 4u);
    EXPECT_EQ(clock.Read(10, block), 10u);  // 4 -> 5 -> 12 -> 15, limited to 14
    EXPECT_EQ(clock.GetPosition(), 14u);
    EXPECT_EQ(clock.Read(10, block), 1u);  // the last frame, then no timing
    EXPECT_EQ(clock.Read(10, block), 0u);
    EXPECT_EQ(block.GetVector(0)[0], 42.0);  // nothing written
    // The position is 15 after the last frame, so going back 15 lands exactly on 0.
    EXPECT_EQ(clock.Seek(-15, FROM_CURRENT), 0u);
    clock.Close();
    EXPECT_THROW(clock.GetPosition(), SynthesizerException);
}

// Supplies four labels whose order matches the phoneme order of the timing used with them, so
// label 1, the pau, belongs to the second duration list.
class LabelledTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The format splits a label into three fields at - and +. Since x and y are the same in
        // every label, a pattern can pick one by its middle field alone.
        analyzer.SetFormat("*-*+*");
        for (const char* phoneme : {"a", "pau", "b", "c"}) {
            AnalyzedContext context;
            analyzer.Analyze(std::string("x-") + phoneme + "+y", context);
            labels.PushBack(context, LabelTime());
        }
    }
    LabelAnalyzer analyzer;
    AnalyzedLabel labels;
};

TEST_F(LabelledTest, GenerationSkipperFillsMatchingLabelsAndReadsTheRest) {
    // The phonemes last 4, 3, 5 and 2 frames, which puts pau on frames 4 to 6 and the end at frame
    // 14.
    FixedTiming timing({{4}, {1, 2}, {5}, {2}});
    CountingSource source(2);
    const double fill = -3.0;
    GenerationSkipper<double> skipper(&source, &timing, &analyzer, &fill);
    // A pattern that does not fit the label format is reported by a false return, not by an
    // exception.
    EXPECT_FALSE(skipper.AddPatterns("nonsense"));
    // Patterns are separated by commas, and the empty ones around this pattern are ignored.
    ASSERT_TRUE(skipper.AddPatterns(",*-pau+*,,"));
    GeneratedParameters<double> block(16, 2);
    EXPECT_EQ(ErrorOf<std::exception>([&] { skipper.Read(1, block); }),
              "GenerationSkipper::Read() Not opened.");
    EXPECT_EQ(ErrorOf<std::exception>([&] { skipper.Seek(0, FROM_BEGIN); }),
              "GenerationSkipper::Seek() Not opened.");
    EXPECT_EQ(ErrorOf<std::exception>([&] { skipper.GetPosition(); }),
              "GenerationSkipper::GetPosition() Not opened.");
    ASSERT_TRUE(skipper.Open(labels));
    // Drops the calls recorded so far, so that only those made by the Read below are compared.
    source.TakeCalls();
    EXPECT_EQ(skipper.Read(16, block), 14u);
    // Labels b and c form one run: one seek and one read. Frame 14 has no
    // timing, which ends the utterance; the source already stands there.
    EXPECT_THAT(source.TakeCalls(),
                ElementsAre(SeekCall(0), ReadCall(0, 4, 4), SeekCall(7), ReadCall(7, 7, 7)));
    EXPECT_TRUE(HoldsFrames(block, 0, 4));
    for (std::uint64_t i = 4; i < 7; ++i) EXPECT_EQ(Row(block, i), (std::vector<double>{fill, fill}));
    // A view that starts at frame 7 of the block, so the frames after the pause can be compared
    // with source frames 7 to 13.
    ParameterAccessor<double> tail(block, 7, 0, 2);
    EXPECT_TRUE(HoldsFrames(tail, 7, 7));
    EXPECT_EQ(skipper.GetPosition(), 14u);
}

TEST_F(LabelledTest, GenerationSkipperKeepsTheSourceWithItsPosition) {
    FixedTiming timing({{4}, {3}, {5}, {2}});
    CountingSource source(1);
    // Without a fill value the skipped frames are written as 0.
    GenerationSkipper<double> skipper(&source, &timing, &analyzer, nullptr);
    ASSERT_TRUE(skipper.AddPatterns("*-pau+*"));
    ASSERT_TRUE(skipper.Open(labels));
    source.TakeCalls();
    GeneratedParameters<double> block(6, 1);
    EXPECT_EQ(skipper.Seek(2, FROM_BEGIN), 2u);
    EXPECT_EQ(skipper.Read(4, block), 4u);  // 2..3 read, 4..5 filled with 0
    // Frames 4 and 5 are not read, so the source would stay at 4. The closing seek to 6 makes its
    // position agree with the skipper's, even in the middle of a skipped label.
    EXPECT_THAT(source.TakeCalls(), ElementsAre(SeekCall(2), ReadCall(2, 2, 2), SeekCall(6)));
    EXPECT_EQ(block.GetVector(3)[0], 0.0);
    GeneratedParameters<double> empty(1, 0);
    EXPECT_EQ(ErrorOf<std::exception>([&] { skipper.Read(1, empty); }),
              "GenerationSkipper::Read() Vector length is zero.");
    // The skipper stands at frame 6, the last of the pause. The next read has to move the source
    // on to 7, and that failed seek must surface as an error instead of frames from the wrong
    // place.
    source.FailSeeksFrom(7);
    EXPECT_EQ(ErrorOf<std::exception>([&] { skipper.Read(4, block); }),
              "GeneratorSkipper::Seek() Failed to seek upper layer.");
}

TEST_F(LabelledTest, PdfParameterAlignerRepeatsEachStateVectorOverItsFrames) {
    // Four states lasting 2, 3, 1 and 2 frames, so the 8 output frames need just 4 source vectors.
    FixedTiming timing({{2, 3}, {1, 2}});
    CountingSource pdfs(2);  // "frame" k is the vector of state k
    PdfParameterAligner<double> aligner(&pdfs, &timing, 2);
    GeneratedParameters<double> block(10, 2);
    EXPECT_EQ(ErrorOf<std::exception>([&] { aligner.Read(1, block); }),
              "Failed to read. PDF Parameter aligner is not opened.");
    EXPECT_EQ(ErrorOf<std::exception>([&] { aligner.Seek(0, FROM_BEGIN); }),
              "Failed to seek. PDF Parameter aligner is not opened.");
    EXPECT_EQ(ErrorOf<std::exception>([&] { aligner.GetPosition(); }),
              "Failed to get position. PDF Parameter aligner is not opened.");
    ASSERT_TRUE(aligner.Open(labels));
    pdfs.TakeCalls();
    // Two positions are in play: the aligner counts output frames while its source counts states.
    // Ten frames are asked for, and the timing ends after 8.
    EXPECT_EQ(aligner.Read(10, block), 8u);
    // The vectors of all states touched are fetched with one seek and one read, then repeated over
    // their frames.
    EXPECT_THAT(pdfs.TakeCalls(), ElementsAre(SeekCall(0), ReadCall(0, 4, 4)));
    // The state that each output frame must show, following the durations 2, 3, 1 and 2.
    const std::vector<std::uint64_t> states = {0, 0, 1, 1, 1, 2, 3, 3};
    for (std::uint64_t i = 0; i < states.size(); ++i)
        EXPECT_EQ(Row(block, i), (std::vector<double>{FrameValue(states[i], 0), FrameValue(states[i], 1)}))
            << i;

    // Frame 3 lies in state 1, which covers frames 2 to 4, so the source is sent to vector 1.
    EXPECT_EQ(aligner.Seek(3, FROM_BEGIN), 3u);
    EXPECT_THAT(pdfs.TakeCalls(), ElementsAre(SeekCall(1)));
    EXPECT_EQ(aligner.Read(3, block), 3u);
    // Frames 3 and 4 belong to state 1 and frame 5 to state 2, hence two vectors starting at 1.
    // Read positions the source itself, even right after a Seek to the same state.
    EXPECT_THAT(pdfs.TakeCalls(), ElementsAre(SeekCall(1), ReadCall(1, 2, 2)));
    EXPECT_EQ(aligner.GetPosition(), 6u);
    EXPECT_EQ(aligner.Read(0, block), 0u);
    // Frame 8 is one past the last timed frame, so a seek there is followed by a read of 0 frames
    // rather than an error.
    aligner.Seek(8, FROM_BEGIN);
    EXPECT_EQ(aligner.Read(3, block), 0u);  // no timing there
}

}  // namespace
}  // namespace orvane2
