// Fades the last `fade frames` frames of an utterance's samples linearly
// to silence, so that speech never ends on a click. The end of the
// utterance is the first frame without timing.
#pragma once

#include <cstdint>

#include "engine/pipeline/in_place_parameter_element.h"

namespace orvane2 {

class ITimingInfoGetter;

class FadeOutMaker : public InPlaceParameterElement {
public:
    FadeOutMaker(IRandomAccessParameter<double>* source, ITimingInfoGetter* timing, std::uint64_t fade_frames)
        : InPlaceParameterElement(source), timing_(timing), fade_frames_(fade_frames) {}

    bool Open(const ILabel& labels) override {
        end_known_ = false;
        return InPlaceParameterElement::Open(labels);
    }

protected:
    void Change(std::uint64_t first, std::uint64_t n, IParameters<double>& parameters) override;

private:
    // The first frame without timing at or after frame; stops early once
    // it is clear the end lies beyond `limit`.
    std::uint64_t FindEnd(std::uint64_t frame, std::uint64_t limit);

    ITimingInfoGetter* timing_;
    std::uint64_t fade_frames_;
    bool end_known_ = false;
    std::uint64_t end_ = 0;
};

}  // namespace orvane2
