#include "engine/hmm/timing_core_finder.h"

#include "engine/hmm/dnn_realignment_score.h"

namespace orvane2 {

TimingCoreFinder::TimingCoreFinder(ITimingGenerator* manager, DnnRealignmentScore* score, uint64_t states)
    : manager_(manager), score_(score), states_(states) {}

bool TimingCoreFinder::Open(const ILabel& labels) {
    if (!score_->Open(labels)) return false;
    modified_.Assign(labels);
    if (score_->HasCorePatterns()) {
        // The boundary in front of line l is its start and the end of line
        // l - 1; the utterance's own start and end always stay.
        for (uint64_t line = 1; line < modified_.GetSize(); ++line) {
            if (score_->GetScore(line) > 0.0) continue;
            modified_.SetStartTime(line, -1.0);
            modified_.SetEndTime(line - 1, -1.0);
        }
    }
    if (!manager_->Open(modified_)) {
        modified_.Clear();
        score_->Close();
        return false;
    }
    return true;
}

void TimingCoreFinder::Close() {
    manager_->Close();
    score_->Close();
    modified_.Clear();
}

const ITimingInfoGetter::TimingInfo& TimingCoreFinder::GetTimingInfo(uint64_t frame) {
    return manager_->GetTimingInfo(frame);
}

uint64_t TimingCoreFinder::GetPdfDuration(uint64_t phoneme, uint64_t state) {
    return manager_->GetPdfDuration(phoneme, state);
}

uint64_t TimingCoreFinder::FindCore(uint64_t phoneme) {
    if (score_->GetScore(phoneme) <= 0.0) return kNoCore;
    uint64_t core = kNoCore;
    uint64_t longest = 0;
    for (uint64_t state = 0; state < states_; ++state) {
        const uint64_t duration = manager_->GetPdfDuration(phoneme, state);
        if (duration != kUnknownDuration && (core == kNoCore || duration > longest)) {
            core = state;
            longest = duration;
        }
    }
    return core;
}

}  // namespace orvane2
