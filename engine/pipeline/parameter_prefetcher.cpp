#include "engine/pipeline/parameter_prefetcher.h"

#include <algorithm>

#include "engine/foundation/exceptions.h"

namespace orvane2 {

namespace {
// A step adds 10 to 100 frames, so that a cancel is noticed soon.
constexpr std::uint64_t kMinimumStep = 10;
constexpr std::uint64_t kMaximumStep = 100;
}  // namespace

template <typename T>
ParameterPrefetcher<T>::ParameterPrefetcher(IRandomAccessParameter<T>* source, TaskManager* task_manager,
                                            std::uint64_t vector_length, std::uint64_t prefetch_length,
                                            bool release_on_backward_seek)
    : source_(source),
      task_manager_(task_manager),
      cache_(source, vector_length),
      prefetch_length_(prefetch_length),
      release_on_backward_seek_(release_on_backward_seek) {}

template <typename T>
ParameterPrefetcher<T>::~ParameterPrefetcher() {
    Stop();
}

template <typename T>
bool ParameterPrefetcher<T>::Open(const ILabel& labels) {
    Stop();
    if (!source_->Open(labels)) return false;
    MutexLocker state(state_lock_);
    Plan();
    return true;
}

template <typename T>
void ParameterPrefetcher<T>::Close() {
    Stop();
    source_->Close();
}

template <typename T>
std::uint64_t ParameterPrefetcher<T>::Seek(std::int32_t offset, std::int32_t direction) {
    const std::uint64_t position = ComputeSeekPosition(position_, offset, direction);
    if (position == position_) return position;
    {
        MutexLocker state(state_lock_);
        position_ = position;
        Plan();
    }
    MutexLocker task(task_lock_);
    PostStep();
    return position;
}

template <typename T>
std::uint64_t ParameterPrefetcher<T>::Read(std::uint64_t count, IParameters<T>& parameters) {
    if (count == 0) return 0;
    if (cache_.GetVectorLength() != parameters.GetVectorLength())
        throw SynthesizerException("ParameterPrefetcher::Read() Vector length is wrong.");
    std::uint64_t p = 0;
    {
        MutexLocker state(state_lock_);
        if (failure_) {
            // The background step failed; the reader gets its error.
            std::exception_ptr failure = failure_;
            failure_ = nullptr;
            std::rethrow_exception(failure);
        }
        p = position_;
    }
    bool hit = false;
    {
        MutexLocker task(task_lock_);
        if (pending_task_ != 0) {
            const std::uint64_t begin = cache_.GetBegin();
            const std::uint64_t end = cache_.GetEnd();
            hit = begin < end && begin <= p && p + count <= end;
            // Reading the source ourselves while the step does would only
            // make the two compete for it.
            if (!hit) CancelStep();
        }
    }
    {
        MutexLocker state(state_lock_);
        const std::uint64_t ahead = planned_.begin > position_ ? planned_.begin - position_ : 0;
        step_ = std::clamp(hit ? ahead : count, kMinimumStep, kMaximumStep);
    }
    const std::uint64_t n = cache_.Get(p, count, parameters);
    {
        MutexLocker state(state_lock_);
        position_ += n;
        if (n < count) {
            known_end_ = position_;
            return n;
        }
        Plan();
    }
    MutexLocker task(task_lock_);
    PostStep();
    return n;
}

template <typename T>
void ParameterPrefetcher<T>::StopGeneration() {
    MutexLocker task(task_lock_);
    CancelStep();
}

template <typename T>
void ParameterPrefetcher<T>::Plan() {
    const std::uint64_t window_begin = cache_.GetBegin();
    const std::uint64_t window_end = cache_.GetEnd();
    const std::uint64_t ahead = position_ + prefetch_length_;
    if (position_ < window_begin) {
        if (release_on_backward_seek_) cache_.ReleaseCache();
        planned_.begin = position_;
        planned_.end = ahead >= window_begin ? std::max(ahead, window_end) : ahead;
    } else {
        planned_.begin = std::max(position_, window_end);
        planned_.end = std::max(ahead, window_end);
    }
    if (known_end_ != kUnknownEnd && known_end_ < position_) known_end_ = kUnknownEnd;
    planned_.end = std::min(planned_.end, known_end_);
}

template <typename T>
void ParameterPrefetcher<T>::PostStep() {
    if (pending_task_ != 0) return;
    const std::uint64_t id = task_manager_->AddTask(this, &ParameterPrefetcher::Step);
    if (id == 0) return;  // the pool refused it: nothing runs in the background
    pending_task_ = id;
    ++outstanding_steps_;
}

template <typename T>
void ParameterPrefetcher<T>::CancelStep() {
    if (pending_task_ == 0) return;
    const std::uint64_t id = pending_task_;
    pending_task_ = 0;
    if (task_manager_->RemoveTask(id)) {
        --outstanding_steps_;
        return;
    }
    // Running or about to run: it sees the cleared id at its next check.
    task_finished_.wait(task_lock_, [this] { return outstanding_steps_ == 0; });
}

template <typename T>
void ParameterPrefetcher<T>::Stop() {
    {
        MutexLocker task(task_lock_);
        CancelStep();
    }
    {
        MutexLocker state(state_lock_);
        position_ = 0;
        known_end_ = kUnknownEnd;
        planned_ = ParameterRange(0, 0);
        failure_ = nullptr;
    }
    cache_.ReleaseCache();
}

template <typename T>
void ParameterPrefetcher<T>::Step() {
    MutexLocker task(task_lock_);
    if (pending_task_ != 0) {
        try {
            StepLoop();
        } catch (...) {
            // No exception may end a pool thread; the next Read throws it.
            MutexLocker state(state_lock_);
            failure_ = std::current_exception();
        }
    }
    pending_task_ = 0;
    --outstanding_steps_;
    task_finished_.signal();
}

template <typename T>
void ParameterPrefetcher<T>::StepLoop() {
    for (;;) {
        bool more = false;
        {
            MutexUnlocker unlocked(task_lock_);
            std::uint64_t stop = 0;
            std::uint64_t p = 0;
            bool planned = false;
            {
                MutexLocker state(state_lock_);
                Plan();
                if (planned_.begin < planned_.end) {
                    stop = std::min(planned_.begin + step_, planned_.end);
                    p = position_;
                    planned = true;
                }
            }
            if (planned && stop > p) {
                const std::uint64_t k = cache_.Cache(p, stop - p);
                more = k == stop - p;  // short: the utterance has ended
            }
        }
        if (!more || pending_task_ == 0) return;
    }
}

template <typename T>
ParameterRange ParameterPrefetcher<T>::GetPlannedRange() {
    MutexLocker state(state_lock_);
    return planned_;
}

template <typename T>
std::uint64_t ParameterPrefetcher<T>::GetStep() {
    MutexLocker state(state_lock_);
    return step_;
}

template <typename T>
std::uint64_t ParameterPrefetcher<T>::GetKnownEnd() {
    MutexLocker state(state_lock_);
    return known_end_;
}

template <typename T>
bool ParameterPrefetcher<T>::HasPendingStep() {
    MutexLocker task(task_lock_);
    return pending_task_ != 0;
}

template class ParameterPrefetcher<double>;

}  // namespace orvane2
