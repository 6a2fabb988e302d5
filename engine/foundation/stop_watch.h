// Measurement record embedded in pipeline objects for profiling; no engine
// behaviour reads it.
#pragma once

namespace orvane2 {

class StopWatch {
public:
    virtual ~StopWatch() = default;

    double start_time = 0.0;
    double elapsed_time = 0.0;
    bool running = false;
};

}  // namespace orvane2
