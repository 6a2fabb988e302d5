#include "nlp/bound/pause_predictor.h"

#include <mutex>

#include "nlp/core/kro_singleton.h"

namespace fe_bound {

// Filled in as the rule, settings and linear-model readers arrive.
class CFileBound {};
struct CabochaSet {};
class LinearPauseModels {};

namespace {
std::unique_lock<Kro::MutexWrapper<Kro::ProcessMutex>> LockProcess() {
    return std::unique_lock(Kro::ProcessMutexSingleton::Instance());
}
}  // namespace

PausePredictor::PausePredictor() = default;
PausePredictor::~PausePredictor() = default;

std::unique_ptr<PausePredictor> PausePredictor::Load(Kro::IPackage& package) {
    auto predictor = std::make_unique<PausePredictor>();
    auto lock = LockProcess();
    predictor->LoadLocked(package);
    return predictor;
}

void PausePredictor::LoadLocked(Kro::IPackage&) { status_ = 0; }

void PausePredictor::Apply(fe_commlangzu::SentenceWork& sentence) const {
    auto lock = LockProcess();
    ApplyLocked(sentence);
}

void PausePredictor::ApplyLocked(fe_commlangzu::SentenceWork&) const {}

void PausePredictor::Clear() {
    auto lock = LockProcess();
    rules_.reset();
    settings_.reset();
    linear_.reset();
}

}  // namespace fe_bound
