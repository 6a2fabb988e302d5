// The contract of every pipeline element: opened on the labels of one
// utterance, then asked for frames by position, then closed.
//
// Calling order: Open once per utterance; any interleaving of Seek,
// GetPosition and Read; Close. After Open the position is 0. Read(count,
// block) writes up to count frames from the position into block rows 0...,
// returns the number n written and advances by n; n < count means the
// utterance ends inside the request. Seek follows ComputeSeekPosition and may
// go past the end (a read there returns 0). Failures are exceptions:
// SynthesizerException for pipeline errors, std::logic_error for a chain
// that is wrongly assembled.
//
// Ownership: an element never owns the elements it reads from; whoever
// builds a chain owns every element of it.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/foundation/stream.h"
#include "engine/pipeline/parameters.h"

namespace orvane2 {

class ILabel;

class IParameterOpener {
public:
    virtual ~IParameterOpener() = default;
    // Opens the sources first, in the element's order; false as soon as one
    // source refuses (the element then stays closed).
    virtual bool Open(const ILabel& labels) = 0;
    virtual void Close() = 0;
};

template <typename T>
class IRandomAccessParameterReader : public IInputStreamRandomAccessor {
public:
    // The block must hold at least count frames.
    virtual std::uint64_t Read(std::uint64_t count, IParameters<T>& parameters) = 0;
};

template <typename T>
class IRandomAccessParameter : public IParameterOpener, public IRandomAccessParameterReader<T> {};

// Drops every frame the object keeps so that later reads compute them again;
// never changes what a read returns.
class IParameterCacheReleaser {
public:
    virtual ~IParameterCacheReleaser() = default;
    virtual void ReleaseCache() = 0;
};

// Background generation ahead of the reader. On return from StopGeneration
// no background work of the object is queued or running.
class IAsyncGenerator {
public:
    virtual ~IAsyncGenerator() = default;
    virtual void StopGeneration() = 0;
};

// Per-index amounts (a shift or scale per dimension) that the synthesizer
// may adjust between utterances.
template <typename T>
class IParameterChanger {
public:
    virtual ~IParameterChanger() = default;
    virtual void SetChange(std::uint64_t index, T value) = 0;
    virtual T GetChange(std::uint64_t index) = 0;
};

// Per-frame values forced onto one dimension of a stream. values is one
// entry per frame of the utterance, or null for none.
template <typename T>
class IParameterOverwriter {
public:
    virtual ~IParameterOverwriter() = default;
    virtual bool IsDifferent(std::uint64_t dimension, const std::vector<T>* values) = 0;
    virtual void SetOverwriteValues(std::uint64_t dimension, const std::vector<T>* values) = 0;
    virtual void ClearOverwriteValues() = 0;
};

// Moves a source to an absolute frame with FROM_BEGIN; false when it lands
// anywhere else (or the frame does not fit a seek offset), which every caller
// treats as a failure of its own.
inline bool SeekSourceTo(IInputStreamRandomAccessor& source, std::uint64_t frame) {
    if (frame > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
    return source.Seek(static_cast<std::int32_t>(frame), FROM_BEGIN) == frame;
}

}  // namespace orvane2
