#pragma once
// The configuration every job's synthesizer is built with, and the output
// rate the facade resamples to. This is the one place where the engine's
// per-job defaults are chosen.

#include <cstdint>

namespace orvane2 {

class Configuration;

// Rate of the samples delivered to notifiers (the host's millisecond totals
// assume it).
inline constexpr const char* kOutputSamplingFrequencyKey = "OUTPUT_SAMPLING_FREQUENCY";
inline constexpr std::uint64_t kDefaultOutputSamplingFrequency = 48000;

// The per-job settings: the output rate plus the SYNTHESIZER_ keys below.
Configuration MakeDefaultSynthesisConfiguration();

// The configuration's output rate; absent, empty or not a positive decimal
// gives the default.
std::uint64_t GetOutputSamplingFrequency(const Configuration& configuration);

}  // namespace orvane2
