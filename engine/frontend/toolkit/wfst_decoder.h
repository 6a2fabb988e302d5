// Viterbi decoding of a symbol sequence through a WfstNetwork: at most one
// hypothesis per state, epsilon arcs followed after every step, an optional
// band of best hypotheses, and at the end the hypotheses in final states,
// best first. One decoder serves one input sequence on one thread.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace orvane2 {

class WfstNetwork;
class WfstArc;

class WfstDecoder {
public:
    static constexpr std::uint8_t kMaximum = 0;  // a higher score is better
    static constexpr std::uint8_t kMinimum = 1;  // a lower score is better
    static constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();

    struct Hypothesis {
        // The start state, then the destination of every arc taken.
        std::vector<std::uint64_t> states;
        // A leading 0, then the output label of every arc taken.
        std::vector<std::uint64_t> outputs;
        double score = 0.0;
    };

    // Recycles hypotheses so that a step allocates only when it runs dry.
    class HypothesisPool {
    public:
        // An emptied hypothesis with score 0.
        Hypothesis* Get();
        void Return(Hypothesis* hypothesis);
        void Clear() noexcept {
            free_.clear();
            owned_.clear();
        }

    private:
        std::vector<std::unique_ptr<Hypothesis>> owned_;
        std::vector<Hypothesis*> free_;
    };

    // One slot per network state; an extension into a state keeps only the
    // better hypothesis (ties keep the one already held).
    class HypothesisTable {
    public:
        explicit HypothesisTable(HypothesisPool& pool) noexcept : pool_(pool) {}
        ~HypothesisTable() { Clear(); }
        HypothesisTable(const HypothesisTable&) = delete;
        HypothesisTable& operator=(const HypothesisTable&) = delete;

        // Puts a fresh hypothesis on the start state (states [start],
        // outputs [0]); none when the start is not a state.
        void Initialize(std::uint8_t policy, std::uint64_t state_count, std::uint64_t start = 0);
        // The hypothesis now held for the arc's destination, or null when
        // the extension lost.
        Hypothesis* Extend(const Hypothesis& from, const WfstArc& arc);
        // Returns what `list` held to the pool, then moves the touched
        // states' hypotheses into it in the order they were first reached.
        void Flush(std::vector<Hypothesis*>& list);
        void Clear();

        const std::vector<std::uint64_t>& GetTouched() const noexcept { return touched_; }
        Hypothesis* GetSlot(std::uint64_t state) const noexcept { return slots_[state]; }

    private:
        HypothesisPool& pool_;
        std::vector<Hypothesis*> slots_;
        std::uint8_t policy_ = kMaximum;
        std::vector<std::uint64_t> touched_;
    };

    WfstDecoder(const WfstNetwork& network, std::uint8_t policy);
    ~WfstDecoder();
    WfstDecoder(const WfstDecoder&) = delete;
    WfstDecoder& operator=(const WfstDecoder&) = delete;

    // Throws std::logic_error "WfstDecoder::SetSearchBandWidth(). Zero is
    // not allowed." for 0.
    void SetSearchBandWidth(std::uint64_t width);
    // Where every search begins (0 unless set); a state the network does not
    // have makes every step fail.
    void SetStartState(std::uint64_t state) noexcept { startState_ = state; }
    // Consumes one input symbol; false for symbol 0 (nothing changes) or
    // when no hypothesis survives. A step after a failed one starts again
    // from the start state.
    bool Step(std::uint64_t symbol);
    // True when some hypothesis stands in a final state; those are then the
    // hypotheses, best first, final weights added.
    bool Finish();
    void Clear();

    const std::vector<Hypothesis*>& GetHypotheses() const noexcept { return active_; }

    // Best first by the policy; std::logic_error "WfstDecoder::
    // SortHypothesisList() Unknown policy." for another policy.
    static void SortHypothesisList(std::vector<Hypothesis*>& list, std::uint8_t policy);

private:
    void ExpandEpsilon(Hypothesis* hypothesis);
    void ExpandInput(const Hypothesis& hypothesis, std::uint64_t symbol);
    void CloseEpsilon();

    const WfstNetwork& network_;
    std::vector<Hypothesis*> active_;
    std::vector<Hypothesis*> finished_;
    HypothesisPool pool_;
    HypothesisTable table_;
    std::uint8_t policy_;
    std::uint64_t bandWidth_ = kUnlimited;
    std::uint64_t startState_ = 0;
};

}  // namespace orvane2
