// The engine's own exception types. Standard kinds (std::logic_error,
// std::out_of_range, ...) are thrown directly with the engine's texts.
#pragma once

#include <stdexcept>
#include <string>

namespace orvane2 {

// Any byte-stream failure: short read or write, failed file stream,
// malformed serialised data, bad WAV header, audio-device failure.
class StreamException : public std::runtime_error {
public:
    explicit StreamException(const std::string& message) : std::runtime_error(message) {}
};

// Failures inside the synthesis pipeline, including invalid seek positions.
class SynthesizerException : public std::runtime_error {
public:
    explicit SynthesizerException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace orvane2
