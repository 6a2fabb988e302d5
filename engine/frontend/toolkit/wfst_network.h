// A weighted finite-state transducer held as parallel arrays: per state its
// first arc and arc count, per arc its input and output symbol ids,
// destination and weight, and the sorted list of final states with their
// weights. State 0 is the start unless the decoder is told another one;
// symbol id 0 is epsilon.
//
// What the decoder relies on: a state's arcs are consecutive and ascend by
// input label (epsilon arcs first), every destination is a state, the final
// states ascend. Networks built from text keep this by construction; stored
// networks are checked when read.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/stream.h"

namespace orvane2 {

class IStringIdMapper;
class WfstNetwork;

// View of one arc; owns nothing.
class WfstArc {
public:
    WfstArc(const WfstNetwork& network, std::uint64_t index) noexcept : network_(&network), index_(index) {}
    std::uint64_t GetInput() const noexcept;
    std::uint64_t GetOutput() const noexcept;
    std::uint64_t GetDestination() const noexcept;
    double GetWeight() const noexcept;
    std::uint64_t GetIndex() const noexcept { return index_; }

private:
    const WfstNetwork* network_;
    std::uint64_t index_;
};

// View of the arcs that leave one state; owns nothing.
class WfstArcList {
public:
    WfstArcList(const WfstNetwork& network, std::uint64_t state) noexcept;
    std::uint64_t GetSize() const noexcept { return count_; }
    bool IsEmpty() const noexcept { return count_ == 0; }
    // i below GetSize().
    WfstArc operator[](std::uint64_t i) const noexcept { return WfstArc(*network_, first_ + i); }
    std::uint64_t GetFirstIndex() const noexcept { return first_; }

private:
    const WfstNetwork* network_;
    std::uint64_t first_ = 0;
    std::uint64_t count_ = 0;
};

class WfstNetwork : public IStreamReadable, public IStreamWritable {
public:
    void Clear() noexcept;

    // Appends the network in its line form to `network`:
    //   "state [weight]"                       a final state (ascending order)
    //   "source destination input output [weight]"  an arc
    // Fields are separated by exactly one space, tab or CR. "<eps>",
    // "<epsilon>", "<EPS>", "<EPSILON>" are epsilon; "0xHH" is the one-byte
    // string of that byte; other symbols get ids from the mappers' Add.
    // False on a malformed line, an arc leaving a state before the last one
    // already held, or a state number far beyond what the text could
    // describe; the network is then empty (symbols already added stay).
    static bool ReadText(WfstNetwork& network, IInputStream& stream, IStringIdMapper& input_symbols,
                         IStringIdMapper& output_symbols);

    // Stored form: u64 state count S, u64 arc count A, u64 final count F;
    // when S > 0 the state arrays, when A > 0 the arc arrays, when F > 0 the
    // final arrays. Reading throws StreamException "WfstNetwork::FromStream()
    // Invalid format." for arcs without states and for arrays that break the
    // invariants above (arc ranges, destinations, label order, final order,
    // non-finite weights); any failure leaves the network empty.
    IInputStream& FromStream(IInputStream& stream) override;
    // Throws StreamException "WfstNetwork::ToStream() Data is invalid." for
    // arrays of unequal length, "WfstNetwork::ToStream() Invalid format."
    // for arcs without states; nothing is written then.
    IOutputStream& ToStream(IOutputStream& stream) override;

    // Exchanges the numbers of two states (their arcs, the arcs into them and
    // their final weights follow); nothing for a state the network lacks.
    void SwapStates(std::uint64_t a, std::uint64_t b);

    std::uint64_t GetStateCount() const noexcept { return arcCount_.size(); }
    std::uint64_t GetArcCount() const noexcept { return inputLabels_.size(); }
    WfstArcList GetArcs(std::uint64_t state) const noexcept { return WfstArcList(*this, state); }
    // Binary search of the final states; false when `state` is not final.
    bool GetFinalWeight(std::uint64_t state, double& weight) const noexcept;

    const std::vector<std::uint64_t>& GetFirstArcs() const noexcept { return firstArc_; }
    const std::vector<std::int32_t>& GetArcCounts() const noexcept { return arcCount_; }
    const std::vector<std::uint64_t>& GetInputLabels() const noexcept { return inputLabels_; }
    const std::vector<std::uint64_t>& GetOutputLabels() const noexcept { return outputLabels_; }
    const std::vector<std::uint64_t>& GetDestinations() const noexcept { return destinations_; }
    const std::vector<double>& GetWeights() const noexcept { return weights_; }
    const std::vector<std::uint64_t>& GetFinalStates() const noexcept { return finalStates_; }
    const std::vector<double>& GetFinalWeights() const noexcept { return finalWeights_; }

private:
    void AppendState();
    void Validate() const;

    std::vector<std::uint64_t> firstArc_;
    std::vector<std::int32_t> arcCount_;
    std::vector<std::uint64_t> inputLabels_;
    std::vector<std::uint64_t> outputLabels_;
    std::vector<std::uint64_t> destinations_;
    std::vector<double> weights_;
    std::vector<std::uint64_t> finalStates_;
    std::vector<double> finalWeights_;
};

inline std::uint64_t WfstArc::GetInput() const noexcept { return network_->GetInputLabels()[index_]; }
inline std::uint64_t WfstArc::GetOutput() const noexcept { return network_->GetOutputLabels()[index_]; }
inline std::uint64_t WfstArc::GetDestination() const noexcept { return network_->GetDestinations()[index_]; }
inline double WfstArc::GetWeight() const noexcept { return network_->GetWeights()[index_]; }

}  // namespace orvane2
