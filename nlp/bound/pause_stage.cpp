// Dictionary-load seam of pause prediction. Until the predictor exists it
// reports failure, so a dictionary whose EXEC bits ask for it does not load.
#include "nlp/core/stage_seams.h"

namespace nlp::stages {

std::unique_ptr<Resource> CreatePausePredictor(const PackagePtr&) { return nullptr; }

}  // namespace nlp::stages
