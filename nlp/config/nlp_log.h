// The library's diagnostic log. Every diagnostic message of the library is
// passed here with its printf arguments; this build writes nothing.
#pragma once

namespace nlp {

void NlpLog(const char* format, ...) noexcept;
void NlpLog(int level, const char* format, ...) noexcept;

}  // namespace nlp
