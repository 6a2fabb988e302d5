// A pipeline source of fixed frames for the DNN tests: frame f, value j is
// f * 100 + j + 1 (never zero), with counts of how often it was opened.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/pipeline/random_access_parameter.h"

namespace orvane2::dnn_test {

class FrameSource : public IRandomAccessParameter<double> {
public:
    FrameSource(std::uint64_t frames, std::uint64_t width) : frames_(frames), width_(width) {}
    bool Open(const ILabel&) override {
        ++opens;
        open = true;
        position_ = 0;
        return true;
    }
    void Close() override { open = false; }
    std::uint64_t Seek(std::int32_t offset, std::int32_t direction) override {
        position_ = direction == FROM_BEGIN ? static_cast<std::uint64_t>(offset) : position_ + offset;
        return position_;
    }
    std::uint64_t GetPosition() override { return position_; }
    std::uint64_t Read(std::uint64_t count, IParameters<double>& out) override {
        const std::uint64_t n = position_ >= frames_ ? 0 : std::min(count, frames_ - position_);
        for (std::uint64_t i = 0; i < n; ++i) {
            for (std::uint64_t j = 0; j < std::min(width_, out.GetVectorLength()); ++j) {
                out.GetVector(i)[j] = static_cast<double>((position_ + i) * 100 + j + 1);
            }
        }
        position_ += n;
        return n;
    }
    int opens = 0;
    bool open = false;

private:
    std::uint64_t frames_;
    std::uint64_t width_;
    std::uint64_t position_ = 0;
};

}  // namespace orvane2::dnn_test
