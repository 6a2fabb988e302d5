// The sliding frame window of ParameterCache made safe for one filling
// thread and one reading thread. Two locks: the source lock is held while
// the source is sought or read, while the pool is used and while vectors are
// released; the window lock while the bounds, the base or the frame list are
// read or changed and while cached frames are copied out. The source lock is
// always taken before the window lock. New frames join the window only after
// they are completely read.
#pragma once

#include <cstdint>

#include "engine/foundation/mutex.h"
#include "engine/pipeline/parameter_cache.h"

namespace orvane2 {

template <typename T>
class ExclusiveParameterCache : public IRangedParameterCache<T> {
public:
    // The source is not owned.
    ExclusiveParameterCache(IRandomAccessParameterReader<T>* source, std::uint64_t vector_length)
        : source_(source), window_(source, vector_length) {}

    void ReleaseCache() override;
    // As ParameterCache::Cache, except that a range already inside the
    // window returns at once and leaves the window alone.
    std::uint64_t Cache(std::uint64_t begin, std::uint64_t count) override;
    // Copies the cached part under the window lock; missing parts are read
    // from the source under the source lock, outside the window lock.
    std::uint64_t Get(std::uint64_t begin, std::uint64_t count, IParameters<T>& parameters) override;
    // Always throws SynthesizerException: a pointer into the window could be
    // released by the other thread while it is used.
    const T* GetCachedParameterVector(std::uint64_t frame) override;
    std::uint64_t GetVectorLength() override { return window_.GetVectorLength(); }
    std::uint64_t GetBegin() override;
    std::uint64_t GetEnd() override;

    // For tests of the window's bookkeeping (taken under the window lock).
    std::uint64_t GetBase();
    std::uint64_t GetListSize();

private:
    IRandomAccessParameterReader<T>* source_;  // not owned
    ParameterCacheBase<T> window_;
    CriticalSection source_lock_;
    CriticalSection window_lock_;
};

extern template class ExclusiveParameterCache<double>;

}  // namespace orvane2
