#include "nlp/config/nlp_log.h"

namespace nlp {

// Messages are discarded: the library has no log sink.
void NlpLog(const char*, ...) noexcept {}
void NlpLog(int, const char*, ...) noexcept {}

}  // namespace nlp
