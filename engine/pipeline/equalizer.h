// Output equalisation: removes the DC offset and sub-audio rumble that the
// vocoder's low-frequency gain can leave, with a one-pole DC-blocking
// high-pass (y[n] = x[n] - x[n-1] + 0.995 y[n-1], about -3 dB at 0.0008 of
// the rate). Its state runs on from frame to frame, and from piece to piece
// when a frame is rendered in parts, and restarts on open, on a seek that
// moves and on a piece that does not continue the last one.
#pragma once

#include <cstdint>

#include "engine/pipeline/in_place_parameter_element.h"

namespace orvane2 {

class Equalizer : public InPlaceParameterElement {
public:
    static constexpr double kPole = 0.995;

    explicit Equalizer(IRandomAccessParameter<double>* source) : InPlaceParameterElement(source) {}

    bool Open(const ILabel& labels) override;
    std::uint64_t Seek(std::int32_t offset, std::int32_t direction) override;

    // Filters in place `count` samples of `frame` that begin `offset` samples
    // into it (frames hold `frame_length` samples): the pieces of a frame
    // read in parts, in order, come out as the frame read whole.
    void FilterPart(std::uint64_t frame, std::uint64_t offset, std::uint64_t frame_length,
                    std::uint64_t count, double* samples);

protected:
    void Change(std::uint64_t first, std::uint64_t n, IParameters<double>& parameters) override;

private:
    void Restart() noexcept { last_input_ = last_output_ = 0.0; }
    void Run(double* samples, std::uint64_t count) noexcept;

    double last_input_ = 0.0;
    double last_output_ = 0.0;
    // The sample that continues the state: next_offset_ samples into
    // next_frame_.
    std::uint64_t next_frame_ = 0;
    std::uint64_t next_offset_ = 0;
};

}  // namespace orvane2
