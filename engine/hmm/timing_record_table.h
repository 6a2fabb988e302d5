#pragma once
// The per-frame timing records of a timing manager, readable by any number
// of threads without a lock while one writer (holding the manager's locks)
// adds records. A record is written once and then published; a reader sees
// either nothing or the whole record. Storage grows in blocks that never
// move (block k holds first-block << k frames), so a published record's
// address stays valid until Clear. When the utterance's frame count is known,
// the first block holds exactly that many, so no slot is made for a frame
// the utterance does not have.

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <memory>

#include "engine/pipeline/timing_info_getter.h"

namespace orvane2 {

class TimingRecordTable {
public:
    using TimingInfo = ITimingInfoGetter::TimingInfo;

    TimingRecordTable() = default;
    ~TimingRecordTable();
    TimingRecordTable(const TimingRecordTable&) = delete;
    TimingRecordTable& operator=(const TimingRecordTable&) = delete;

    // The published record of `frame`, or null. Safe against a concurrent
    // writer; not against a concurrent Clear.
    const TimingInfo* Find(std::uint64_t frame) const noexcept {
        const Place place = Locate(frame);
        if (place.block >= kBlocks) return nullptr;
        const Slot* slots = blocks_[place.block].load(std::memory_order_acquire);
        if (slots == nullptr) return nullptr;
        const Slot& slot = slots[place.offset];
        return slot.ready.load(std::memory_order_acquire) ? &slot.info : nullptr;
    }

    // The writer's view of one frame's record.
    class Slot {
    public:
        TimingInfo info;

    private:
        friend class TimingRecordTable;
        std::atomic<bool> ready{false};
    };

    // Writer side, under the manager's lock: the slot of `frame` to fill
    // (null past the largest frame kept), then Publish it.
    Slot* Prepare(std::uint64_t frame) {
        const Place place = Locate(frame);
        if (place.block >= kBlocks) return nullptr;
        Slot* slots = blocks_[place.block].load(std::memory_order_relaxed);
        if (slots == nullptr) slots = MakeBlock(place.block);
        if (frame >= prepared_end_) prepared_end_ = frame + 1;
        return &slots[place.offset];
    }
    static void Publish(Slot& slot) noexcept { slot.ready.store(true, std::memory_order_release); }

    // Unpublishes and resets every record; no reader may run meanwhile.
    void Clear() noexcept;

    // The frames the utterance has (0: not known, kFirstBlock): the first
    // block is made that large, later ones double it. Only on an empty
    // table (otherwise nothing changes) and with no reader running; blocks
    // of another size are freed.
    void SetFirstBlock(std::uint64_t frames);
    std::uint64_t GetFirstBlock() const noexcept { return first_block_; }

    // Frames of the first block when the frame count is not known; past
    // kBlocks blocks no frame is kept (about 4.3e9 frames with this first
    // block, beyond what a record's fields can count).
    static constexpr std::uint64_t kFirstBlock = 1024;
    static constexpr unsigned kBlocks = 22;

private:
    struct Place {
        unsigned block;
        std::uint64_t offset;
    };

    Place Locate(std::uint64_t frame) const noexcept {
        // Block k starts at first * (2^k - 1).
        const std::uint64_t scaled = frame / first_block_ + 1;
        const unsigned block = static_cast<unsigned>(std::bit_width(scaled)) - 1;
        if (block >= kBlocks) return {kBlocks, 0};
        return {block, frame - first_block_ * ((std::uint64_t{1} << block) - 1)};
    }
    Slot* MakeBlock(unsigned block);

    std::array<std::atomic<Slot*>, kBlocks> blocks_{};
    std::uint64_t prepared_end_ = 0;  // past the last frame prepared since Clear
    std::uint64_t first_block_ = kFirstBlock;
};

}  // namespace orvane2
