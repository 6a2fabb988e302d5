// Every frame of the utterance that was ever asked for, in one store with one
// bit per frame saying whether it is held. The store is sized once to the
// utterance's frame count when the owner knows it (SetExpectedFrames), and
// otherwise grows at least twofold.
// Several threads may ask at once: the source lock serialises reading the
// source, the data lock guards the bitmap and the store.
// `Stored` is the type each value is kept as: float halves the store of a
// network's output, whose values are floats to begin with (only blended
// frames round, below float precision); values are handed out as T.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/mutex.h"
#include "engine/pipeline/parameter_cache.h"

namespace orvane2 {

template <typename T, typename Stored = T>
class ExclusiveFullParameterCache : public IParameterCache<T> {
public:
    // The source is not owned.
    ExclusiveFullParameterCache(IRandomAccessParameterReader<T>* source, std::uint64_t vector_length)
        : source_(source), vector_length_(vector_length) {}

    void ReleaseCache() override;
    // Reads every missing run of begin ... begin+count-1 with one seek and
    // one read each; returns the number of frames held from begin on.
    std::uint64_t Cache(std::uint64_t begin, std::uint64_t count) override;
    std::uint64_t Get(std::uint64_t begin, std::uint64_t count, IParameters<T>& parameters) override;
    // Always throws SynthesizerException (not thread safe).
    const T* GetCachedParameterVector(std::uint64_t frame) override;
    std::uint64_t GetVectorLength() override { return vector_length_; }

    // The frames the utterance will have, known from its timing: the store
    // then grows to that many at once (0: not known, grow twofold). Frames
    // asked for past them are read apart and kept only when the source has
    // them. Kept over ReleaseCache until set again.
    void SetExpectedFrames(std::uint64_t frames);

    // Frames the bitmap covers (for tests of the growth policy).
    std::uint64_t GetBitmapSize();

private:
    bool IsHeld(std::uint64_t frame) const noexcept {
        return frame < bitmap_size_ && (bitmap_[frame >> 6] >> (frame & 63)) & 1u;
    }
    void Mark(std::uint64_t first, std::uint64_t count) noexcept;
    // Frames begin ... that are held, counted up to `limit`.
    std::uint64_t CountHeld(std::uint64_t begin, std::uint64_t limit) const noexcept;
    std::uint64_t CacheParameters(std::uint64_t first, std::uint64_t count);
    // Makes the store and bitmap cover `end` frames (source lock held).
    void Grow(std::uint64_t end);
    // Frames from `first` on, all past the expected frames (source lock held).
    std::uint64_t ReadPastKnownEnd(std::uint64_t first, std::uint64_t count);

    IRandomAccessParameterReader<T>* source_;  // not owned
    std::uint64_t vector_length_;
    std::vector<std::uint64_t> bitmap_;
    std::uint64_t bitmap_size_ = 0;
    std::uint64_t expected_frames_ = 0;
    std::vector<Stored> store_;
    CriticalSection source_lock_;
    CriticalSection data_lock_;
};

extern template class ExclusiveFullParameterCache<double>;
extern template class ExclusiveFullParameterCache<double, float>;

}  // namespace orvane2
