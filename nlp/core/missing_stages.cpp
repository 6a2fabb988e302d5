// Seams of the analysis subsystems that are not built yet: each reports
// failure. An owner building one of them removes its definitions here.
#include "nlp/core/stage_seams.h"

namespace nlp::stages {

std::unique_ptr<Resource> LoadAlphabetModel(const PackagePtr&) { return nullptr; }
bool AnalyzeSentence(IText&, const SentenceRequest&) { return false; }
bool SplitNextSentence(IText&, std::string*) { return false; }

}  // namespace nlp::stages
