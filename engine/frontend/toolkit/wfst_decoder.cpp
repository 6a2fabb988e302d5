/*
 * Carries a set of hypotheses, at most one per network state, through the network one symbol at a
 * time. Step extends the hypotheses of active_ into table_, follows epsilon arcs inside the table
 * and flushes the winners back to active_; Finish then keeps those that stand in final states. The
 * pointers passed around are owned by pool_, and a holder gives each back once. Call Clear before
 * a new sequence, because after a successful Finish active_ still holds the results and the next
 * Step would go on from them.
 */
#include "engine/frontend/toolkit/wfst_decoder.h"

#include <algorithm>
#include <stdexcept>

#include "engine/frontend/toolkit/wfst_network.h"

namespace orvane2 {

WfstDecoder::Hypothesis* WfstDecoder::HypothesisPool::Get() {
    if (free_.empty()) {
        // owned_ holds unique_ptrs, so pointers already handed out stay valid when the vector
        // grows.
        owned_.push_back(std::make_unique<Hypothesis>());
        return owned_.back().get();
    }
    Hypothesis* hypothesis = free_.back();
    free_.pop_back();
    hypothesis->states.clear();
    hypothesis->outputs.clear();
    hypothesis->score = 0.0;
    return hypothesis;
}

// A second return of the same pointer is not noticed: it would be listed twice and handed to two
// holders, each overwriting the other's path.
void WfstDecoder::HypothesisPool::Return(Hypothesis* hypothesis) {
    if (hypothesis != nullptr) free_.push_back(hypothesis);
}

void WfstDecoder::HypothesisTable::Initialize(std::uint8_t policy, std::uint64_t state_count,
                                              std::uint64_t start) {
    // Goes first because touched_ holds positions in the present slots_, which the next line may
    // replace with a table of another size.
    Clear();
    if (slots_.size() != state_count) slots_.assign(state_count, nullptr);
    policy_ = policy;
    if (start >= state_count) return;
    Hypothesis* hypothesis = pool_.Get();
    hypothesis->states.push_back(start);
    // The leading 0 keeps the lists parallel: outputs[i] is the label of the arc that led into
    // states[i].
    hypothesis->outputs.push_back(0);
    slots_[start] = hypothesis;
    touched_.push_back(start);
}

// Under kMaximum, a source score of 2.0 and an arc weight of 0.5 give 2.5, which replaces a held
// 2.4 but loses to a held 2.5. The destination must be below the state count given to Initialize,
// as it indexes slots_ directly.
WfstDecoder::Hypothesis* WfstDecoder::HypothesisTable::Extend(const Hypothesis& from, const WfstArc& arc) {
    const std::uint64_t destination = arc.GetDestination();
    const double score = from.score + arc.GetWeight();
    Hypothesis*& slot = slots_[destination];
    if (slot == nullptr) {
        slot = pool_.Get();
        touched_.push_back(destination);
    } else if (policy_ == kMinimum ? score >= slot->score : score <= slot->score) {
        return nullptr;
    }
    // On a self-loop the slot is the source itself and already holds the path, so just the arc is
    // appended.
    if (slot != &from) {
        slot->states = from.states;
        slot->outputs = from.outputs;
    }
    slot->states.push_back(destination);
    slot->outputs.push_back(arc.GetOutput());
    slot->score = score;
    return slot;
}

void WfstDecoder::HypothesisTable::Flush(std::vector<Hypothesis*>& list) {
    for (Hypothesis* hypothesis : list) pool_.Return(hypothesis);
    list.clear();
    for (std::uint64_t state : touched_) {
        list.push_back(slots_[state]);
        slots_[state] = nullptr;
    }
    touched_.clear();
}

void WfstDecoder::HypothesisTable::Clear() {
    for (std::uint64_t state : touched_) {
        pool_.Return(slots_[state]);
        slots_[state] = nullptr;
    }
    touched_.clear();
}

// table_ keeps a reference to pool_ and returns hypotheses to it when destroyed, so pool_ must
// stay declared before table_. The network is held by reference too and must outlive the decoder.
WfstDecoder::WfstDecoder(const WfstNetwork& network, std::uint8_t policy)
    : network_(network), table_(pool_), policy_(policy) {}

WfstDecoder::~WfstDecoder() {
    Clear();
    policy_ = kMaximum;
    bandWidth_ = kUnlimited;
}

void WfstDecoder::SetSearchBandWidth(std::uint64_t width) {
    // A band of 0 would drop every hypothesis at the end of each step.
    if (width == 0) throw std::logic_error("WfstDecoder::SetSearchBandWidth(). Zero is not allowed.");
    bandWidth_ = width;
}

void WfstDecoder::Clear() {
    for (Hypothesis* hypothesis : active_) pool_.Return(hypothesis);
    active_.clear();
    for (Hypothesis* hypothesis : finished_) pool_.Return(hypothesis);
    finished_.clear();
    table_.Clear();
}

void WfstDecoder::ExpandEpsilon(Hypothesis* root) {
    // The recursive definition, with an explicit stack so that long epsilon
    // chains cannot exhaust the call stack. Each frame walks the leading
    // epsilon arcs of one hypothesis's last state; a hypothesis that
    // improved is expanded at once, before the next arc of its parent.
    struct Frame {
        Hypothesis* hypothesis;
        std::uint64_t next;  // index of the next arc
        std::uint64_t end;
        std::uint64_t depth;
    };
    // An improving epsilon cycle would re-expand forever; a chain of
    // improvements longer than the state count must run through such a
    // cycle, so expansion stops there.
    const std::uint64_t max_depth = network_.GetStateCount();
    const auto& inputs = network_.GetInputLabels();
    std::vector<Frame> stack;
    auto push = [&](Hypothesis* hypothesis, std::uint64_t depth) {
        const WfstArcList arcs = network_.GetArcs(hypothesis->states.back());
        // Arcs are ordered by input label and epsilon is 0, so a first label other than 0 means
        // the state has no epsilon arcs.
        if (arcs.IsEmpty() || inputs[arcs.GetFirstIndex()] != 0) return;
        stack.push_back(
            Frame{hypothesis, arcs.GetFirstIndex(), arcs.GetFirstIndex() + arcs.GetSize(), depth});
    };
    push(root, 0);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next >= frame.end || inputs[frame.next] != 0) {
            stack.pop_back();
            continue;
        }
        const WfstArc arc(network_, frame.next++);
        // The source is read afresh for each arc. A cycle may have improved it in place since its
        // frame was pushed, but its last state is still the same, so the frame's arc range holds.
        Hypothesis* extended = table_.Extend(*frame.hypothesis, arc);
        // At the depth limit the improved hypothesis stays in the table; only its own arcs are not
        // followed.
        if (extended != nullptr && frame.depth < max_depth) {
            push(extended, frame.depth + 1);  // may move `frame`; not used after
        }
    }
}

void WfstDecoder::ExpandInput(const Hypothesis& hypothesis, std::uint64_t symbol) {
    const WfstArcList arcs = network_.GetArcs(hypothesis.states.back());
    const auto& inputs = network_.GetInputLabels();
    const auto begin = inputs.begin() + static_cast<std::ptrdiff_t>(arcs.GetFirstIndex());
    const auto end = begin + static_cast<std::ptrdiff_t>(arcs.GetSize());
    // With labels 0, 0, 3, 5, 5, 7 and symbol 5, the search lands on the fourth arc and the loop
    // takes the fourth and fifth. The index passed on counts from the start of the whole label
    // array, not of this state's run.
    for (auto it = std::lower_bound(begin, end, symbol); it != end && *it == symbol; ++it) {
        table_.Extend(hypothesis, WfstArc(network_, static_cast<std::uint64_t>(it - inputs.begin())));
    }
}

void WfstDecoder::CloseEpsilon() {
    // States first reached during the closure are expanded by the recursion
    // itself, not again here.
    const std::size_t count = table_.GetTouched().size();
    // Loops by index because ExpandEpsilon can append to the touched list and move its storage.
    for (std::size_t i = 0; i < count; ++i) {
        ExpandEpsilon(table_.GetSlot(table_.GetTouched()[i]));
    }
}

bool WfstDecoder::Step(std::uint64_t symbol) {
    if (symbol == 0) return false;
    if (network_.GetStateCount() == 0) return false;
    // No hypotheses means a new search or a failed step. The start state gets its epsilon closure
    // before the symbol is consumed, so arcs behind leading epsilons can match it.
    if (active_.empty()) {
        table_.Initialize(policy_, network_.GetStateCount(), startState_);
        CloseEpsilon();
        table_.Flush(active_);
    }
    for (Hypothesis* hypothesis : active_) {
        ExpandInput(*hypothesis, symbol);
        // Returned only after its expansion, since the next Get may empty it and reuse it for
        // another state.
        pool_.Return(hypothesis);
    }
    active_.clear();
    CloseEpsilon();
    table_.Flush(active_);
    if (active_.size() > bandWidth_) {
        // Sorting happens only when the band is exceeded; otherwise active_ stays in the order the
        // states were reached. With width 2, scores 1, 3, 2 under kMaximum leave 3, 2.
        SortHypothesisList(active_, policy_);
        for (std::size_t i = static_cast<std::size_t>(bandWidth_); i < active_.size(); ++i) {
            pool_.Return(active_[i]);
        }
        active_.resize(static_cast<std::size_t>(bandWidth_));
    }
    return !active_.empty();
}

bool WfstDecoder::Finish() {
    for (Hypothesis* hypothesis : finished_) pool_.Return(hypothesis);
    finished_.clear();
    for (Hypothesis* hypothesis : active_) {
        double weight = 0.0;
        if (network_.GetFinalWeight(hypothesis->states.back(), weight)) {
            // Changes the score in place, so Finish belongs at the end of a sequence, once.
            hypothesis->score += weight;
            finished_.push_back(hypothesis);
        } else {
            pool_.Return(hypothesis);
        }
    }
    active_.clear();
    SortHypothesisList(finished_, policy_);
    std::swap(finished_, active_);
    return !active_.empty();
}

// The sort is not stable: hypotheses with equal scores may come out in either order.
void WfstDecoder::SortHypothesisList(std::vector<Hypothesis*>& list, std::uint8_t policy) {
    if (policy == kMaximum) {
        std::sort(list.begin(), list.end(),
                  [](const Hypothesis* a, const Hypothesis* b) { return a->score > b->score; });
    } else if (policy == kMinimum) {
        std::sort(list.begin(), list.end(),
                  [](const Hypothesis* a, const Hypothesis* b) { return a->score < b->score; });
    } else {
        throw std::logic_error("WfstDecoder::SortHypothesisList() Unknown policy.");
    }
}

}  // namespace orvane2
