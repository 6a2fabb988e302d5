#include "engine/hmm/timing_record_table.h"

#include <algorithm>

namespace orvane2 {

TimingRecordTable::~TimingRecordTable() {
    for (auto& block : blocks_) delete[] block.load(std::memory_order_relaxed);
}

TimingRecordTable::Slot* TimingRecordTable::MakeBlock(unsigned block) {
    Slot* slots = new Slot[first_block_ << block];
    blocks_[block].store(slots, std::memory_order_release);
    return slots;
}

void TimingRecordTable::Clear() noexcept {
    // Only frames below prepared_end_ can hold a record.
    for (unsigned k = 0; k < kBlocks; ++k) {
        const std::uint64_t start = first_block_ * ((std::uint64_t{1} << k) - 1);
        if (start >= prepared_end_) break;
        Slot* slots = blocks_[k].load(std::memory_order_relaxed);
        if (slots == nullptr) continue;
        const std::uint64_t count = std::min(first_block_ << k, prepared_end_ - start);
        for (std::uint64_t i = 0; i < count; ++i) {
            if (!slots[i].ready.load(std::memory_order_relaxed)) continue;
            slots[i].ready.store(false, std::memory_order_relaxed);
            slots[i].info = TimingInfo();
        }
    }
    prepared_end_ = 0;
}

void TimingRecordTable::SetFirstBlock(std::uint64_t frames) {
    // Below 16 frames a block is not worth its own allocation.
    const std::uint64_t first = frames == 0 ? kFirstBlock : std::max<std::uint64_t>(frames, 16);
    if (prepared_end_ != 0 || first == first_block_) return;
    for (auto& block : blocks_) delete[] block.exchange(nullptr, std::memory_order_relaxed);
    first_block_ = first;
}

}  // namespace orvane2
