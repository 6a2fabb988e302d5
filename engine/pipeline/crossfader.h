// Joins a source that computes each request on its own (a network run over
// a window of frames) into a seamless stream: the source is read in
// overlapping blocks of block length + crossfade length frames starting at
// multiples of the block length, and over the first crossfade-length frames
// of each block its frames blend linearly from the previous block's tail.
#pragma once

#include <cstdint>

#include "engine/pipeline/random_access_parameter.h"

namespace orvane2 {

class ITimingInfoGetter;

class Crossfader : public IRandomAccessParameter<double>, public IParameterCacheReleaser {
public:
    // A block length of 0 throws std::logic_error.
    Crossfader(IRandomAccessParameter<double>* source, ITimingInfoGetter* timing, std::uint64_t dimension,
               std::uint64_t block_length, std::uint64_t crossfade_length);

    bool Open(const ILabel& labels) override;
    void Close() override;
    std::uint64_t Read(std::uint64_t count, IParameters<double>& parameters) override;
    std::uint64_t Seek(std::int32_t offset, std::int32_t direction) override;
    std::uint64_t GetPosition() override { return position_; }
    void ReleaseCache() override;

private:
    struct Block {
        std::int64_t index = -1;
        std::uint64_t frames = 0;
        GeneratedParameters<double> data;
    };
    // The cached block of that index, read from the source when needed
    // into the slot that does not hold block `keep`.
    Block& Load(std::uint64_t index, std::int64_t keep);

    IRandomAccessParameter<double>* source_;
    std::uint64_t dimension_;
    std::uint64_t block_length_;
    std::uint64_t crossfade_length_;
    Block blocks_[2];
    bool open_ = false;
    std::uint64_t position_ = 0;
};

}  // namespace orvane2
