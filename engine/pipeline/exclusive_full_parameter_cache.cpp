#include "engine/pipeline/exclusive_full_parameter_cache.h"

#include <algorithm>
#include <type_traits>

#include "engine/foundation/exceptions.h"

namespace orvane2 {

template <typename T, typename Stored>
void ExclusiveFullParameterCache<T, Stored>::ReleaseCache() {
    // The source lock keeps a fill of another thread from writing into the
    // store while it is freed.
    MutexLocker source(source_lock_);
    MutexLocker data(data_lock_);
    std::vector<Stored>().swap(store_);
    std::vector<std::uint64_t>().swap(bitmap_);
    bitmap_size_ = 0;
}

template <typename T, typename Stored>
void ExclusiveFullParameterCache<T, Stored>::Mark(std::uint64_t first, std::uint64_t count) noexcept {
    for (std::uint64_t f = first; f < first + count; ++f) bitmap_[f >> 6] |= std::uint64_t{1} << (f & 63);
}

template <typename T, typename Stored>
std::uint64_t ExclusiveFullParameterCache<T, Stored>::CountHeld(std::uint64_t begin,
                                                                std::uint64_t limit) const noexcept {
    std::uint64_t n = 0;
    while (n < limit && IsHeld(begin + n)) ++n;
    return n;
}

template <typename T, typename Stored>
std::uint64_t ExclusiveFullParameterCache<T, Stored>::CacheParameters(std::uint64_t first,
                                                                      std::uint64_t count) {
    if (!SeekSourceTo(*source_, first))
        throw SynthesizerException("FullParameterCache::CacheParameters() Failed to seek upper layer.");
    std::uint64_t k = 0;
    if constexpr (std::is_same_v<T, Stored>) {
        VectorParameterWrapper<T> store(store_.data(), vector_length_);
        ParameterAccessor<T> at(store, first, 0, vector_length_);
        k = std::min(source_->Read(count, at), count);
    } else {
        // The source writes T; the run passes through a block of its size.
        std::vector<T> scratch(count * vector_length_);
        VectorParameterWrapper<T> block(scratch.data(), vector_length_);
        k = std::min(source_->Read(count, block), count);
        std::transform(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(k * vector_length_),
                       store_.begin() + static_cast<std::ptrdiff_t>(first * vector_length_),
                       [](T value) { return static_cast<Stored>(value); });
    }
    MutexLocker data(data_lock_);
    Mark(first, k);
    return k;
}

template <typename T, typename Stored>
void ExclusiveFullParameterCache<T, Stored>::Grow(std::uint64_t end) {
    if (bitmap_size_ >= end) return;
    MutexLocker data(data_lock_);
    // One allocation of the utterance's size where its length is known;
    // doubling would keep up to twice the frames, and three times while it
    // copies.
    const std::uint64_t frames = expected_frames_ >= end ? expected_frames_ : std::max(end, bitmap_size_ * 2);
    store_.resize(frames * vector_length_);
    bitmap_size_ = frames;
    bitmap_.resize((bitmap_size_ + 63) / 64);
}

template <typename T, typename Stored>
std::uint64_t ExclusiveFullParameterCache<T, Stored>::ReadPastKnownEnd(std::uint64_t first,
                                                                       std::uint64_t count) {
    std::uint64_t held = 0;
    {
        MutexLocker data(data_lock_);
        held = CountHeld(first, count);
    }
    if (held == count) return count;
    const std::uint64_t from = first + held;
    const std::uint64_t wanted = count - held;
    if (!SeekSourceTo(*source_, from))
        throw SynthesizerException("FullParameterCache::CacheParameters() Failed to seek upper layer.");
    std::vector<T> scratch(wanted * vector_length_);
    VectorParameterWrapper<T> block(scratch.data(), vector_length_);
    const std::uint64_t k = std::min(source_->Read(wanted, block), wanted);
    if (k == 0) return held;
    Grow(from + k);
    MutexLocker data(data_lock_);
    std::transform(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(k * vector_length_),
                   store_.begin() + static_cast<std::ptrdiff_t>(from * vector_length_),
                   [](T value) { return static_cast<Stored>(value); });
    Mark(from, k);
    return held + k;
}

template <typename T, typename Stored>
std::uint64_t ExclusiveFullParameterCache<T, Stored>::Cache(std::uint64_t begin, std::uint64_t count) {
    const std::uint64_t end = begin + count;
    {
        MutexLocker data(data_lock_);
        if (count == 0 || CountHeld(begin, count) == count) return count;
    }
    MutexLocker source(source_lock_);
    // A request may reach past the utterance's known length (a network's
    // last block): that part is read apart, and the store grows only for
    // frames the source really gives.
    const std::uint64_t inside =
        expected_frames_ > 0 && end > expected_frames_ ? std::max(begin, expected_frames_) : end;
    Grow(inside);
    // Bits change only under the source lock, which we hold.
    std::uint64_t frame = begin;
    while (frame < inside) {
        if (IsHeld(frame)) {
            ++frame;
            continue;
        }
        std::uint64_t run = 1;
        while (frame + run < inside && !IsHeld(frame + run)) ++run;
        const std::uint64_t k = CacheParameters(frame, run);
        if (k < run) return frame + k - begin;
        frame += run;
    }
    if (inside < end) return inside - begin + ReadPastKnownEnd(inside, end - inside);
    return count;
}

template <typename T, typename Stored>
std::uint64_t ExclusiveFullParameterCache<T, Stored>::Get(std::uint64_t begin, std::uint64_t count,
                                                          IParameters<T>& parameters) {
    if (count == 0) return 0;
    if (parameters.GetVectorLength() != vector_length_)
        throw SynthesizerException("ExclusiveFullParameterCache::Get() Vector length is wrong.");
    for (;;) {
        const std::uint64_t n = Cache(begin, count);
        MutexLocker data(data_lock_);
        // Another thread may have released the store since our fill; then
        // fill again rather than copy from an emptied store.
        if (CountHeld(begin, n) < n) continue;
        for (std::uint64_t i = 0; i < n; ++i) {
            const Stored* from = store_.data() + (begin + i) * vector_length_;
            T* to = parameters.GetVector(i);
            for (std::uint64_t j = 0; j < vector_length_; ++j) to[j] = static_cast<T>(from[j]);
        }
        return n;
    }
}

template <typename T, typename Stored>
const T* ExclusiveFullParameterCache<T, Stored>::GetCachedParameterVector(std::uint64_t) {
    throw SynthesizerException(
        "ExclusiveFullParameterCache::GetCachedParameterVector() This function is not thread safe. Dont call!");
}

template <typename T, typename Stored>
void ExclusiveFullParameterCache<T, Stored>::SetExpectedFrames(std::uint64_t frames) {
    MutexLocker source(source_lock_);
    expected_frames_ = frames;
}

template <typename T, typename Stored>
std::uint64_t ExclusiveFullParameterCache<T, Stored>::GetBitmapSize() {
    MutexLocker data(data_lock_);
    return bitmap_size_;
}

template class ExclusiveFullParameterCache<double>;
template class ExclusiveFullParameterCache<double, float>;

}  // namespace orvane2
