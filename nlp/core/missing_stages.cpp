// Seams of the analysis subsystems that are not built yet: each reports
// failure. An owner building one of them removes its definitions here.
#include "nlp/core/stage_seams.h"

namespace nlp::stages {

bool AnalyzeSentence(IText&, const SentenceRequest&) { return false; }

}  // namespace nlp::stages
