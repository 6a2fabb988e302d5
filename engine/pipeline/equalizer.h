// Output equalisation: removes the DC offset and sub-audio rumble that the
// vocoder's low-frequency gain can leave, with a one-pole DC-blocking
// high-pass (y[n] = x[n] - x[n-1] + 0.995 y[n-1], about -3 dB at 0.0008 of
// the rate). Its state runs on from frame to frame and restarts on open
// and on a seek that moves.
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

protected:
    void Change(std::uint64_t first, std::uint64_t n, IParameters<double>& parameters) override;

private:
    double last_input_ = 0.0;
    double last_output_ = 0.0;
    std::uint64_t next_frame_ = 0;
};

}  // namespace orvane2
