// What one job may hold, checked at the C boundary before the costly stages,
// and how a host's text appears in the log.
#pragma once

#include <cstdint>
#include <string_view>

namespace orvane2 {

// Timing records index the labels of an utterance with 16 bits.
inline constexpr std::uint64_t kMaxLabelsPerUtterance = 65536;

// SORVEL_OK, or SORVEL_ERROR_INVALID_ARGUMENT with a log reason that names
// the limit when the analysed text made more labels than one utterance holds.
int CheckLabelCount(const char* export_name, std::uint64_t labels);

// Logs "WHAT (N bytes): " and at most the first 100 characters of the text,
// so that a long text stays one short log line.
void LogText(int level, const char* what, std::string_view text);

}  // namespace orvane2
