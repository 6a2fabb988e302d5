#include "engine/hmm/timing_manager.h"

#include <algorithm>
#include <limits>

#include "engine/foundation/exceptions.h"
#include "engine/label/analyzed_label.h"

namespace orvane2 {

namespace {
constexpr std::pair<uint64_t, uint64_t> kUnknownRange(ITimingInfoGetter::kUnknownDuration,
                                                      ITimingInfoGetter::kUnknownDuration);
}  // namespace

TimingManager::TimingManager(IRandomAccessParameter<uint64_t>* decider, uint64_t states, double frame_length)
    : decider_(decider), states_(states), frame_length_(frame_length), buffer_(states + 1, 0) {}

TimingManager::~TimingManager() = default;

const ITimingInfoGetter::TimingInfo& TimingManager::Empty() {
    static const TimingInfo empty;
    return empty;
}

bool TimingManager::Open(const ILabel& labels) {
    if (labels_ != nullptr) Close();
    Guard decider(*this, &TimingManager::LockDecider, &TimingManager::UnlockDecider);
    if (!decider_->Open(labels)) return false;
    labels_ = &labels;
    timed_labels_ = dynamic_cast<const ILabelWithTime*>(&labels);
    return true;
}

void TimingManager::Close() {
    if (labels_ == nullptr) return;
    {
        Guard decider(*this, &TimingManager::LockDecider, &TimingManager::UnlockDecider);
        decider_->Close();
    }
    ReleaseCache();
    labels_ = nullptr;
    timed_labels_ = nullptr;
}

void TimingManager::ReleaseCache() {
    {
        Guard info(*this, &TimingManager::LockInfo, &TimingManager::UnlockInfo);
        infos_.Clear();
    }
    Guard duration(*this, &TimingManager::LockDuration, &TimingManager::UnlockDuration);
    states_range_.clear();
}

void TimingManager::SetExpectedFrames(uint64_t frames) {
    Guard decider(*this, &TimingManager::LockDecider, &TimingManager::UnlockDecider);
    Guard info(*this, &TimingManager::LockInfo, &TimingManager::UnlockInfo);
    infos_.SetFirstBlock(frames);
}

bool TimingManager::IsKnown(uint64_t phoneme) {
    Guard duration(*this, &TimingManager::LockDuration, &TimingManager::UnlockDuration);
    const uint64_t index = phoneme * states_;
    return states_ != 0 && index < states_range_.size() && states_range_[index] != kUnknownRange;
}

bool TimingManager::GeneratePhonemeTimingInfo(uint64_t phoneme) {
    if (IsKnown(phoneme)) return true;
    if (states_ == 0 || phoneme > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
    if (decider_->Seek(static_cast<int32_t>(phoneme), FROM_BEGIN) != phoneme) {
        throw SynthesizerException("TimingManager::GeneratePhonemeTimingInfo() Failed to seek.");
    }
    VectorParameterWrapper<uint64_t> frame(buffer_.data(), states_ + 1);
    if (decider_->Read(1, frame) != 1) return false;
    const uint64_t* b = buffer_.data();
    for (uint64_t i = 0; i < states_; ++i) {
        if (b[i + 1] < b[i]) return false;
    }
    const uint64_t begin = b[0];
    const uint64_t end = b[states_];
    // Records are kept per frame: a phoneme longer than its 32-bit length
    // field, or ending past any real utterance, is not stored.
    if (end - begin > std::numeric_limits<uint32_t>::max() || end > (1ull << 31)) return false;

    Guard info(*this, &TimingManager::LockInfo, &TimingManager::UnlockInfo);
    Guard duration(*this, &TimingManager::LockDuration, &TimingManager::UnlockDuration);
    const uint64_t needed = (phoneme + 1) * states_;
    if (states_range_.size() < needed) {
        states_range_.resize(std::max<uint64_t>(needed, 2 * states_range_.size()), kUnknownRange);
    }
    for (uint64_t i = 0; i < states_; ++i) states_range_[phoneme * states_ + i] = {b[i], b[i + 1]};
    if (begin < end && infos_.Find(begin) != nullptr) return true;
    for (uint64_t i = 0; i < states_; ++i) {
        for (uint64_t f = b[i]; f < b[i + 1]; ++f) {
            TimingRecordTable::Slot* slot = infos_.Prepare(f);
            if (slot == nullptr) return false;
            TimingInfo& record = slot->info;
            record.phoneme = static_cast<uint16_t>(phoneme);
            record.state = static_cast<uint8_t>(i);
            record.frame_in_phoneme = static_cast<uint32_t>(f - begin);
            record.frame_in_state = static_cast<uint32_t>(f - b[i]);
            record.phoneme_length = static_cast<uint32_t>(end - begin);
            record.state_length = static_cast<uint32_t>(b[i + 1] - b[i]);
            record.state_count = static_cast<uint8_t>(states_);
            TimingRecordTable::Publish(*slot);
        }
    }
    return true;
}

uint64_t TimingManager::StartingPhoneme(uint64_t frame) const {
    if (frame > 0) {
        const TimingInfo* previous = infos_.Find(frame - 1);
        if (previous != nullptr) return static_cast<uint64_t>(previous->phoneme) + 1;
    }
    if (timed_labels_ == nullptr || frame_length_ <= 0.0) return 0;
    const double time = static_cast<double>(frame) * frame_length_;
    uint64_t start = 0;
    const uint64_t lines = timed_labels_->GetSize();
    for (uint64_t line = 0; line < lines; ++line) {
        if (timed_labels_->GetStartTime(line) >= 0.0) start = line;
        const double end = timed_labels_->GetEndTime(line);
        if (end >= 0.0 && end > time) break;
    }
    return start;
}

const ITimingInfoGetter::TimingInfo& TimingManager::GetTimingInfo(uint64_t frame) {
    if (labels_ == nullptr) throw SynthesizerException("TimingManager::GetTimingInfo() Not opened.");
    if (const TimingInfo* found = infos_.Find(frame)) return *found;
    Guard decider(*this, &TimingManager::LockDecider, &TimingManager::UnlockDecider);
    // Another thread may have made it while we waited for the decider.
    if (const TimingInfo* found = infos_.Find(frame)) return *found;
    uint64_t phoneme = StartingPhoneme(frame);
    const uint64_t lines = labels_->GetSize();
    // Phonemes are contiguous, so the walk crosses each at most twice.
    for (uint64_t steps = 0; steps <= 2 * lines + 2; ++steps) {
        if (phoneme >= lines || !GeneratePhonemeTimingInfo(phoneme)) return Empty();
        uint64_t begin = 0, end = 0;
        {
            Guard duration(*this, &TimingManager::LockDuration, &TimingManager::UnlockDuration);
            begin = states_range_[phoneme * states_].first;
            end = states_range_[phoneme * states_ + states_ - 1].second;
        }
        if (frame < begin) {
            if (phoneme == 0) return Empty();
            --phoneme;
        } else if (frame < end) {
            const TimingInfo* found = infos_.Find(frame);
            return found ? *found : Empty();
        } else {
            ++phoneme;
        }
    }
    return Empty();
}

uint64_t TimingManager::GetPdfDuration(uint64_t phoneme, uint64_t state) {
    if (state >= states_) throw SynthesizerException("TimingManager::GetPdfDuration() PDF index is invalid.");
    if (!IsKnown(phoneme)) {
        Guard decider(*this, &TimingManager::LockDecider, &TimingManager::UnlockDecider);
        if (!GeneratePhonemeTimingInfo(phoneme)) {
            throw SynthesizerException("TimingManager::GetPdfDuration() Unknown error.");
        }
    }
    Guard duration(*this, &TimingManager::LockDuration, &TimingManager::UnlockDuration);
    const uint64_t index = phoneme * states_ + state;
    if (index >= states_range_.size() || states_range_[index] == kUnknownRange) return kUnknownDuration;
    return states_range_[index].second - states_range_[index].first;
}

}  // namespace orvane2
