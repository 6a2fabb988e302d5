// The C layer's log: each message begins with the export or method name.
// The shipped library discards everything; a sink can be installed by code
// linked with the library's core (tests, a diagnostic build).
#pragma once

namespace orvane2 {

inline constexpr int kLogTrace = 0;
inline constexpr int kLogWarning = 1;
inline constexpr int kLogError = 2;

using LogSink = void (*)(int level, const char* message);

// Null restores the discarding sink.
void SetLogSink(LogSink sink) noexcept;

// printf-style. Never throws; a message that cannot be formatted is dropped.
void OutputLog(int level, const char* format, ...) noexcept __attribute__((format(printf, 2, 3)));

}  // namespace orvane2
