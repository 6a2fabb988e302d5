// Dictionary-load seam of pause prediction: the predictor is a resource of
// the dictionary only when it is usable, so an unusable one fails the load.
#include "nlp/bound/pause_predictor.h"
#include "nlp/core/stage_seams.h"

namespace nlp::stages {

std::unique_ptr<Resource> CreatePausePredictor(const PackagePtr& package) {
    if (!package) return nullptr;
    auto predictor = fe_bound::PausePredictor::Load(*package);
    if (predictor->status() != 1) return nullptr;
    return predictor;
}

}  // namespace nlp::stages
