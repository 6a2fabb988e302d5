#include "engine/api/api_log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace orvane2 {
namespace {
std::atomic<LogSink> g_sink{nullptr};
}  // namespace

void SetLogSink(LogSink sink) noexcept { g_sink.store(sink); }

void OutputLog(int level, const char* format, ...) noexcept {
  const LogSink sink = g_sink.load();
  if (sink == nullptr) return;
  char message[1024];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  if (n < 0) return;
  sink(level, message);
}

}  // namespace orvane2
