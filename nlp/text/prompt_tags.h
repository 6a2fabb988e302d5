// Recorded-prompt tags and the host's error reporter. The host fills the
// callback block once before any text is analysed; while it stays zero
// every report is dropped and every prompt reads its fallback text.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "nlp/text/text_segment.h"

namespace nlp {

class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;
    // The finished message: prefix + text + "\n".
    virtual void Write(std::int32_t level, const std::string& message) = 0;
    // Nothing for a null format or a level below minLevel.
    void Report(std::int32_t level, const char* format, va_list args);

    std::int32_t minLevel = 0;
    std::string prefix;
};

struct HostCallbacks {
    ErrorReporter* errorReporter = nullptr;
    void* alphabetUserData = nullptr;
    void* alphabetCallback = nullptr;
    std::uintptr_t audioUserData = 0;
    void* (*audioOpen)(std::uintptr_t userData, const char* path) = nullptr;
    void (*audioClose)(std::uintptr_t userData, void* handle) = nullptr;
    std::size_t (*audioRead)(std::uintptr_t userData, void* handle, void* buffer, std::size_t size) = nullptr;
};

// The process-wide block (zero at load).
HostCallbacks& GetHostCallbacks();

// Reports at level 3 through the installed reporter; never throws.
void ReportError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The message of the last exception caught while reporting ("" if none).
const char* LastReportFailure();

// PROMPT tags whose prompt cannot be opened become Text segments that read
// the tag's "text" attribute.
void ResolvePromptTags(std::vector<TextSegment>& segments);

// Backslash, LF, CR and tab written as escapes, bytes >= 0x80 as \xNN.
std::string EscapeForReport(const std::string& text);

}  // namespace nlp
