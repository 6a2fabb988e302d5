#pragma once
// Stand-ins for the language front end and the DNN voice, registered through
// the engine's own seams so that the C interface can be driven end to end:
//
// - a "zh_CN" analyzer that makes one syllable per word, one phoneme per
//   letter (vowels "v", others "c"); a word containing '#' is refused;
// - a voice loader for files that begin with kTestVoiceMagic: a 440 Hz sine
//   at 24 kHz in frames of 240 samples, 2400 samples per label, scaled by
//   exp(global parameter 4); five states of 20 ms per label; frame C0 =
//   frame index, frame log F0 = 5.0 unless the caller set them.
//
// Only test code links this; the shipped library never contains it.

#include <cstdint>
#include <string>

namespace orvane2::testing {

inline constexpr const char* kTestVoiceMagic = "SORVEL-TEST-VOICE";
inline constexpr std::uint64_t kTestVoiceRate = 24000;
inline constexpr std::uint64_t kTestVoicePeriod = 240;
inline constexpr std::uint64_t kTestSamplesPerLabel = 2400;
inline constexpr double kTestStateSeconds = 0.02;

// Idempotent; registers again after an Unregister.
void RegisterTestBackends();

// Writes a file the test voice loader accepts.
bool WriteTestVoiceFile(const std::string& path);

}  // namespace orvane2::testing
