// Test sources for the waveform elements: a fixed list of frames served
// through the element interface, counting how it is used.
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "engine/foundation/exceptions.h"
#include "engine/foundation/stream.h"
#include "engine/label/analyzed_label.h"
#include "engine/pipeline/random_access_parameter.h"

namespace orvane2::waveform_test {

class FrameSource : public IRandomAccessParameter<double> {
public:
    FrameSource(std::uint64_t width, std::vector<std::vector<double>> frames)
        : width_(width), frames_(std::move(frames)) {}

    // n frames, each filled with value.
    static FrameSource Constant(std::uint64_t width, std::uint64_t n, double value) {
        return FrameSource(width, std::vector<std::vector<double>>(n, std::vector<double>(width, value)));
    }

    bool Open(const ILabel&) override {
        ++opens;
        open = true;
        position = 0;
        return open_result;
    }
    void Close() override {
        ++closes;
        open = false;
        position = 0;
    }
    std::uint64_t Read(std::uint64_t count, IParameters<double>& block) override {
        ++reads;
        if (block.GetVectorLength() != width_) {
            throw SynthesizerException("FrameSource::Read() wrong width");
        }
        std::uint64_t n = 0;
        while (n < count && position < frames_.size()) {
            std::memcpy(block.GetVector(n), frames_[position].data(), width_ * sizeof(double));
            ++n;
            ++position;
        }
        frames_read += n;
        return n;
    }
    std::uint64_t Seek(std::int32_t offset, std::int32_t direction) override {
        ++seeks;
        position = ComputeSeekPosition(position, offset, direction);
        return position;
    }
    std::uint64_t GetPosition() override { return position; }

    std::vector<std::vector<double>>& Frames() { return frames_; }

    std::uint64_t position = 0;
    bool open = false;
    bool open_result = true;
    int opens = 0;
    int closes = 0;
    int reads = 0;
    int seeks = 0;
    std::uint64_t frames_read = 0;

private:
    std::uint64_t width_;
    std::vector<std::vector<double>> frames_;
};

// An empty label sequence; the waveform elements only record it.
inline const AnalyzedLabel& NoLabels() {
    static const AnalyzedLabel labels;
    return labels;
}

}  // namespace orvane2::waveform_test
