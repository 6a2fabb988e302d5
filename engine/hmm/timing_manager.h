#pragma once
// Timing service over the timing decider: pulls phoneme boundaries on
// demand, one phoneme at a time, and keeps one record per frame and the
// frame range of every state. TimingManager serves one thread;
// ExclusiveTimingManager takes three locks (decider, then info, then
// duration) so that several threads may ask at once. A frame whose record
// exists is answered without any lock (records are published once and never
// change until the cache is released), so readers do not serialise.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/foundation/mutex.h"
#include "engine/hmm/timing_record_table.h"
#include "engine/pipeline/timing_info_getter.h"

namespace orvane2 {

class ILabel;
class ILabelWithTime;

class TimingManager : public ITimingGenerator, public IParameterCacheReleaser {
public:
    // frame_length: label time units per frame (1 for the labels in frames
    // that the synthesizers hand over), used to find where a far frame starts
    // from the label times; 0 starts every search at line 0.
    TimingManager(IRandomAccessParameter<uint64_t>* decider, uint64_t states, double frame_length = 0.0);
    ~TimingManager() override;

    bool Open(const ILabel& labels) override;
    void Close() override;
    void ReleaseCache() override;
    const TimingInfo& GetTimingInfo(uint64_t frame) override;
    uint64_t GetPdfDuration(uint64_t phoneme, uint64_t state) override;

    static const TimingInfo& Empty();

    // The frames of the opened utterance, known from its timing: the per-frame
    // records are then kept in one block of that size. Before any record is
    // made (right after Open); later calls change nothing.
    void SetExpectedFrames(uint64_t frames);

protected:
    // Lock hooks: no-ops here, critical sections in the exclusive manager.
    // The info lock guards writing and clearing records, not reading them.
    virtual void LockDecider() {}
    virtual void UnlockDecider() {}
    virtual void LockInfo() {}
    virtual void UnlockInfo() {}
    virtual void LockDuration() {}
    virtual void UnlockDuration() {}

private:
    struct Guard {
        Guard(TimingManager& m, void (TimingManager::*lock)(), void (TimingManager::*unlock)())
            : manager(m), release(unlock) {
            (manager.*lock)();
        }
        ~Guard() { (manager.*release)(); }
        TimingManager& manager;
        void (TimingManager::*release)();
    };

    bool IsKnown(uint64_t phoneme);
    // Caller holds the decider lock.
    bool GeneratePhonemeTimingInfo(uint64_t phoneme);
    uint64_t StartingPhoneme(uint64_t frame) const;

    IRandomAccessParameter<uint64_t>* decider_;  // not owned
    uint64_t states_;
    double frame_length_;
    std::vector<uint64_t> buffer_;
    const ILabel* labels_ = nullptr;
    const ILabelWithTime* timed_labels_ = nullptr;
    TimingRecordTable infos_;
    std::vector<std::pair<uint64_t, uint64_t>> states_range_;
};

class ExclusiveTimingManager : public TimingManager {
public:
    using TimingManager::TimingManager;

protected:
    void LockDecider() override { decider_lock_.Lock(); }
    void UnlockDecider() override { decider_lock_.Unlock(); }
    void LockInfo() override { info_lock_.Lock(); }
    void UnlockInfo() override { info_lock_.Unlock(); }
    void LockDuration() override { duration_lock_.Lock(); }
    void UnlockDuration() override { duration_lock_.Unlock(); }

private:
    CriticalSection decider_lock_;
    CriticalSection info_lock_;
    CriticalSection duration_lock_;
};

}  // namespace orvane2
