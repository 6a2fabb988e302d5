#include "engine/api/job_limits.h"

#include <string>

#include "engine/api/api_log.h"
#include "engine/api/sorvel_api.h"

namespace orvane2 {

int CheckLabelCount(const char* export_name, std::uint64_t labels) {
    if (labels <= kMaxLabelsPerUtterance) return SORVEL_OK;
    OutputLog(kLogError,
              "%s, the text makes %llu labels; one utterance holds at most %llu labels: pass sentences or "
              "paragraphs as separate jobs.",
              export_name, static_cast<unsigned long long>(labels),
              static_cast<unsigned long long>(kMaxLabelsPerUtterance));
    return SORVEL_ERROR_INVALID_ARGUMENT;
}

void LogText(int level, const char* what, std::string_view text) {
    constexpr std::size_t kShownCharacters = 100;
    std::size_t end = 0;
    for (std::size_t characters = 0; end < text.size() && characters < kShownCharacters; ++characters) {
        ++end;
        // Continuation bytes stay with their character.
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    const std::string shown(text.substr(0, end));
    OutputLog(level, "%s (%zu bytes): %s%s", what, text.size(), shown.c_str(),
              end < text.size() ? "..." : "");
}

}  // namespace orvane2
