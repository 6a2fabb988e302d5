#include "engine/hmm/timing_record_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace orvane2 {
namespace {

void Write(TimingRecordTable& table, std::uint64_t frame) {
    TimingRecordTable::Slot* slot = table.Prepare(frame);
    ASSERT_NE(slot, nullptr) << frame;
    slot->info.phoneme = static_cast<uint16_t>(frame % 60000);
    slot->info.frame_in_phoneme = static_cast<uint32_t>(frame);
    slot->info.phoneme_length = 1;
    slot->info.state_length = 1;
    EXPECT_EQ(table.Find(frame), nullptr);  // not before it is published
    TimingRecordTable::Publish(*slot);
}

TEST(TimingRecordTableTest, RecordsAcrossBlockEdgesAreFoundOnceThenClearedAndReused) {
    TimingRecordTable table;
    // The first frames of blocks 0..3 and the last of blocks 0..2, and one far out.
    const std::vector<std::uint64_t> frames = {0, 1023, 1024, 3071, 3072, 7167, 7168, 100000};
    for (std::uint64_t f : frames) Write(table, f);
    for (std::uint64_t f : frames) {
        const auto* found = table.Find(f);
        ASSERT_NE(found, nullptr) << f;
        EXPECT_EQ(found->frame_in_phoneme, static_cast<uint32_t>(f));
    }
    EXPECT_EQ(table.Find(1), nullptr);
    EXPECT_EQ(table.Find(1u << 30), nullptr);  // a block never made
    EXPECT_EQ(table.Find(99999), nullptr);
    table.Clear();
    for (std::uint64_t f : frames) EXPECT_EQ(table.Find(f), nullptr) << f;
    Write(table, 1024);
    EXPECT_NE(table.Find(1024), nullptr);
    // Past the last block nothing is kept.
    const std::uint64_t beyond = TimingRecordTable::kFirstBlock * ((1ull << TimingRecordTable::kBlocks) - 1);
    EXPECT_EQ(table.Prepare(beyond), nullptr);
    EXPECT_EQ(table.Find(beyond), nullptr);
}

TEST(TimingRecordTableTest, FirstBlockSizedToTheUtteranceStillKeepsLaterFrames) {
    TimingRecordTable table;
    table.SetFirstBlock(5000);
    EXPECT_EQ(table.GetFirstBlock(), 5000u);
    // The utterance's frames in the first block, and frames past it (a
    // timing changed after the sizing) in the doubled blocks after it.
    const std::vector<std::uint64_t> frames = {0, 1024, 4999, 5000, 14999, 15000, 40000};
    for (std::uint64_t f : frames) Write(table, f);
    for (std::uint64_t f : frames) {
        const auto* found = table.Find(f);
        ASSERT_NE(found, nullptr) << f;
        EXPECT_EQ(found->frame_in_phoneme, static_cast<uint32_t>(f));
    }
    EXPECT_EQ(table.Find(4998), nullptr);
    // A table that holds records keeps its layout.
    table.SetFirstBlock(777);
    EXPECT_EQ(table.GetFirstBlock(), 5000u);
    ASSERT_NE(table.Find(14999), nullptr);
    // Emptied, it takes another size; unknown (0) is the default, and tiny
    // utterances get a block of 16.
    table.Clear();
    table.SetFirstBlock(3);
    EXPECT_EQ(table.GetFirstBlock(), 16u);
    Write(table, 2);
    Write(table, 16);
    EXPECT_NE(table.Find(2), nullptr);
    EXPECT_NE(table.Find(16), nullptr);
    EXPECT_EQ(table.Find(14999), nullptr);
    table.Clear();
    table.SetFirstBlock(0);
    EXPECT_EQ(table.GetFirstBlock(), TimingRecordTable::kFirstBlock);
    Write(table, 1024);
    EXPECT_NE(table.Find(1024), nullptr);
}

TEST(TimingRecordTableTest, ReadersSeeWholeRecordsWhileTheWriterAddsThem) {
    TimingRecordTable table;
    constexpr std::uint64_t kFrames = 20000;
    std::atomic<bool> done{false};
    std::vector<std::thread> readers;
    std::atomic<std::uint64_t> seen{0};
    for (int t = 0; t < 3; ++t) {
        readers.emplace_back([&] {
            std::uint64_t frame = 0;
            while (!done.load()) {
                if (const auto* found = table.Find(frame)) {
                    EXPECT_EQ(found->frame_in_phoneme, static_cast<uint32_t>(frame));
                    seen.fetch_add(1, std::memory_order_relaxed);
                }
                frame = (frame + 7) % kFrames;
            }
        });
    }
    for (std::uint64_t f = 0; f < kFrames; ++f) Write(table, f);
    done = true;
    for (auto& r : readers) r.join();
    for (std::uint64_t f = 0; f < kFrames; f += 997) EXPECT_NE(table.Find(f), nullptr);
}

}  // namespace
}  // namespace orvane2
