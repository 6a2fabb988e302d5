/*
 * Keeps a weighted transducer in flat parallel arrays: each state has a first arc and a count, and
 * its arcs form one run in the label, destination and weight arrays, ordered by input label. The
 * decoder depends on that order, as it expects epsilon arcs (label 0) at the front of a run and
 * finds the others by binary search. ReadText builds or extends a network from text, while
 * FromStream and ToStream exchange the arrays in bulk, with Validate checking the runs after a
 * load. Input that is refused leaves the network empty, even if it held states before.
 */
#include "engine/frontend/toolkit/wfst_network.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <utility>

#include "engine/foundation/engine_log.h"
#include "engine/foundation/exceptions.h"
#include "engine/foundation/stream_tokenizer.h"
#include "engine/foundation/string_utility.h"
#include "engine/frontend/toolkit/array_io.h"
#include "engine/frontend/toolkit/string_id_mapper.h"

namespace orvane2 {
namespace {

// A text line may name states well beyond those it uses, but not without
// bound: the state arrays cost 12 bytes per state, so a short hostile text
// must not be able to ask for gigabytes.
constexpr std::uint64_t kStatesPerLine = 64;
// The allowance that needs no lines. For an empty network, the first line may name states below 0
// + 65536 + 64 * 1 = 65600.
constexpr std::uint64_t kFreeStates = 1 << 16;

// The match is exact: another spelling, such as "<Eps>", becomes an ordinary symbol in the mapper.
bool IsEpsilon(const std::string& symbol) {
    return symbol == "<eps>" || symbol == "<epsilon>" || symbol == "<EPS>" || symbol == "<EPSILON>";
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Gives the label of a text symbol. Epsilon is 0 and never reaches the mapper. A field of exactly
// "0x" and two hex digits stands for one raw byte, so "0x41" adds the byte 4 * 16 + 1 = 65, the
// letter A. A field such as "0x4" or "0xZZ" is added as it is written.
std::uint64_t SymbolId(const std::string& field, IStringIdMapper& mapper) {
    if (IsEpsilon(field)) return 0;
    if (field.size() == 4 && field[0] == '0' && field[1] == 'x') {
        const int high = HexDigit(field[2]);
        const int low = HexDigit(field[3]);
        if (high >= 0 && low >= 0) {
            const std::string byte(1, static_cast<char>(high * 16 + low));
            return mapper.Add(byte);
        }
    }
    return mapper.Add(field);
}

// Cut at every single space, tab or CR; two in a row give an empty field.
void SplitFields(const std::string& line, std::vector<std::string>& fields) {
    fields.clear();
    std::string field;
    for (char c : line) {
        if (c == ' ' || c == '\t' || c == '\r') {
            fields.push_back(field);
            field.clear();
        } else {
            field.push_back(c);
        }
    }
    // The last field has no separator after it, so it is pushed here; the result has one field
    // more than the line has separators.
    fields.push_back(field);
}

// The member order matters: ReadText fills this struct by position when it merges arcs. It is also
// the order of the sort key, not that of the text, where the destination comes before the input
// symbol.
struct TextArc {
    std::uint64_t source;
    std::uint64_t input;
    std::uint64_t destination;
    std::uint64_t output;
    double weight;
};

}  // namespace

// A state the network does not have leaves the range at its initial values, and a negative count
// is taken as 0, so the count never turns into a huge unsigned number.
WfstArcList::WfstArcList(const WfstNetwork& network, std::uint64_t state) noexcept : network_(&network) {
    if (state < network.GetStateCount()) {
        first_ = network.GetFirstArcs()[state];
        const std::int32_t count = network.GetArcCounts()[state];
        count_ = count > 0 ? static_cast<std::uint64_t>(count) : 0;
    }
}

void WfstNetwork::Clear() noexcept {
    firstArc_.clear();
    arcCount_.clear();
    inputLabels_.clear();
    outputLabels_.clear();
    destinations_.clear();
    weights_.clear();
    finalStates_.clear();
    finalWeights_.clear();
}

// The new state's run begins at the present end of the arc arrays. It stays right only if the next
// arcs added belong to this state or to later ones, which is why ReadText sorts by source before
// it appends.
void WfstNetwork::AppendState() {
    firstArc_.push_back(inputLabels_.size());
    arcCount_.push_back(0);
}

// Leaves `weight` untouched when it returns false. The binary search relies on finalStates_ being
// in ascending order; if a state is listed twice, the first entry counts.
bool WfstNetwork::GetFinalWeight(std::uint64_t state, double& weight) const noexcept {
    const auto found = std::lower_bound(finalStates_.begin(), finalStates_.end(), state);
    if (found == finalStates_.end() || *found != state) return false;
    weight = finalWeights_[static_cast<std::size_t>(found - finalStates_.begin())];
    return true;
}

bool WfstNetwork::ReadText(WfstNetwork& network, IInputStream& stream, IStringIdMapper& input_symbols,
                           IStringIdMapper& output_symbols) {
    // States present before the call keep their numbers, and new arcs may leave only the last of
    // them or states beyond it.
    const std::uint64_t existing_states = network.GetStateCount();
    std::vector<TextArc> arcs;
    std::vector<std::string> fields;
    std::uint64_t lines = 0;

    // Drops the whole network, including what it held before this call. Symbols already added to
    // the mappers are not taken back.
    auto fail = [&network]() {
        network.Clear();
        return false;
    };
    auto state_allowed = [&](std::uint64_t state) {
        const std::uint64_t bound = existing_states + kFreeStates + kStatesPerLine * lines;
        if (state < bound) return true;
        OutputLog(
            kLogError,
            "WfstNetwork::ReadText() State %llu on line %llu is beyond the bound %llu of the text so far.",
            static_cast<unsigned long long>(state), static_cast<unsigned long long>(lines),
            static_cast<unsigned long long>(bound));
        return false;
    };

    StreamTokenizer tokenizer(&stream, "\n", true);
    while (tokenizer.Next()) {
        std::string line = tokenizer.GetToken();
        Trim(line);
        if (line.empty()) continue;
        ++lines;
        SplitFields(line, fields);
        // The number of fields decides the kind of line: one or two name a final state with an
        // optional weight, four or five an arc with an optional weight. A missing weight is 0, and
        // three fields or more than five refuse the text.
        if (fields.size() == 1 || fields.size() == 2) {
            const std::uint64_t state = StringToUInt64(fields[0]);
            const double weight = fields.size() == 2 ? StringToDouble(fields[1]) : 0.0;
            if (!state_allowed(state) || !std::isfinite(weight)) return fail();
            network.finalStates_.push_back(state);
            network.finalWeights_.push_back(weight);
        } else if (fields.size() == 4 || fields.size() == 5) {
            TextArc arc{};
            arc.source = StringToUInt64(fields[0]);
            arc.destination = StringToUInt64(fields[1]);
            // An arc run can grow only at the end of the arrays, so earlier states are closed.
            // With 5 existing states, source 4 passes (4 + 1 is not below 5) and source 3 is
            // refused.
            if (arc.source + 1 < existing_states) return fail();
            if (!state_allowed(arc.source) || !state_allowed(arc.destination)) return fail();
            arc.input = SymbolId(fields[2], input_symbols);
            arc.output = SymbolId(fields[3], output_symbols);
            arc.weight = fields.size() == 5 ? StringToDouble(fields[4]) : 0.0;
            // A NaN compares false with everything, which would break the ordering the sort below
            // needs and the score comparisons in the decoder.
            if (!std::isfinite(arc.weight)) return fail();
            arcs.push_back(arc);
        } else {
            return fail();
        }
    }

    // Source comes first so that each state's arcs are contiguous, then input label for the
    // decoder's search. The remaining keys make the result independent of the order of the lines.
    std::sort(arcs.begin(), arcs.end(), [](const TextArc& a, const TextArc& b) {
        return std::tie(a.source, a.input, a.destination, a.output, a.weight) <
               std::tie(b.source, b.input, b.destination, b.output, b.weight);
    });
    // After the append loop the arc's source is the last state, so back() is its count. States
    // skipped between two sources get empty runs.
    for (const TextArc& arc : arcs) {
        while (arc.source >= network.GetStateCount()) network.AppendState();
        network.inputLabels_.push_back(arc.input);
        network.outputLabels_.push_back(arc.output);
        network.destinations_.push_back(arc.destination);
        network.weights_.push_back(arc.weight);
        // Checked before the increment, since the count is a signed 32-bit number and must not
        // overflow.
        if (network.arcCount_.back() == std::numeric_limits<std::int32_t>::max()) return fail();
        ++network.arcCount_.back();
    }
    // Arcs added to the state that was last before this text come after its
    // earlier arcs; sort that state's arcs again so the decoder's binary
    // search by input label finds all of them (and the stored form stays
    // readable).
    if (existing_states > 0) {
        // Only this one run can mix old and new arcs; the states after it took their arcs from the
        // sorted list alone.
        const std::uint64_t first = network.firstArc_[existing_states - 1];
        const std::uint64_t end = first + static_cast<std::uint64_t>(network.arcCount_[existing_states - 1]);
        std::vector<TextArc> merged;
        merged.reserve(static_cast<std::size_t>(end - first));
        for (std::uint64_t a = first; a < end; ++a) {
            merged.push_back({existing_states - 1, network.inputLabels_[a], network.destinations_[a],
                              network.outputLabels_[a], network.weights_[a]});
        }
        std::stable_sort(merged.begin(), merged.end(), [](const TextArc& a, const TextArc& b) {
            return std::tie(a.input, a.destination, a.output, a.weight) <
                   std::tie(b.input, b.destination, b.output, b.weight);
        });
        for (std::uint64_t a = first; a < end; ++a) {
            const TextArc& arc = merged[static_cast<std::size_t>(a - first)];
            network.inputLabels_[a] = arc.input;
            network.outputLabels_[a] = arc.output;
            network.destinations_[a] = arc.destination;
            network.weights_[a] = arc.weight;
        }
    }
    // States that are only destinations come last, with empty runs. Adding them earlier would move
    // back() away from the source whose arcs are being counted. A single arc from 0 to 3 makes
    // state 0 above and states 1 to 3 here.
    for (const TextArc& arc : arcs) {
        while (arc.destination >= network.GetStateCount()) network.AppendState();
    }
    return true;
}

// Exchanges the numbers of two states without changing what the network accepts, apart from which
// state carries which number. A start state set in a decoder is not renumbered. Numbers out of
// range, or equal ones, change nothing.
void WfstNetwork::SwapStates(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t states = GetStateCount();
    if (a >= states || b >= states || a == b) return;
    // The mapping is its own inverse, so it serves both ways: from new number to old when runs are
    // copied, and from old to new for destinations and final states. With a = 1 and b = 3, 1 gives
    // 3, 3 gives 1 and 2 stays 2.
    auto renumbered = [a, b](std::uint64_t state) { return state == a ? b : state == b ? a : state; };
    std::vector<std::uint64_t> first_arcs, inputs, outputs, destinations;
    std::vector<std::int32_t> counts;
    std::vector<double> weights;
    first_arcs.reserve(states);
    counts.reserve(states);
    inputs.reserve(GetArcCount());
    outputs.reserve(GetArcCount());
    destinations.reserve(GetArcCount());
    weights.reserve(GetArcCount());
    for (std::uint64_t state = 0; state < states; ++state) {
        // The state now numbered `state` was numbered renumbered(state).
        const std::uint64_t old = renumbered(state);
        const std::uint64_t first = firstArc_[old];
        const std::uint64_t end = first + static_cast<std::uint64_t>(arcCount_[old]);
        // Runs are laid out again in the new state order, which keeps the first-arc positions
        // ascending, as Validate demands. Within a run the arcs keep their order, so the input
        // labels stay sorted.
        first_arcs.push_back(inputs.size());
        counts.push_back(arcCount_[old]);
        for (std::uint64_t arc = first; arc < end; ++arc) {
            inputs.push_back(inputLabels_[arc]);
            outputs.push_back(outputLabels_[arc]);
            destinations.push_back(renumbered(destinations_[arc]));
            weights.push_back(weights_[arc]);
        }
    }
    std::vector<std::pair<std::uint64_t, double>> finals;
    finals.reserve(finalStates_.size());
    for (std::size_t f = 0; f < finalStates_.size(); ++f)
        finals.emplace_back(renumbered(finalStates_[f]), finalWeights_[f]);
    // Renumbering can upset the ascending order that GetFinalWeight searches by. The stable sort
    // keeps repeated entries of one state in their order, so the same one is still found.
    std::stable_sort(finals.begin(), finals.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    firstArc_ = std::move(first_arcs);
    arcCount_ = std::move(counts);
    inputLabels_ = std::move(inputs);
    outputLabels_ = std::move(outputs);
    destinations_ = std::move(destinations);
    weights_ = std::move(weights);
    for (std::size_t f = 0; f < finals.size(); ++f) {
        finalStates_[f] = finals[f].first;
        finalWeights_[f] = finals[f].second;
    }
}

void WfstNetwork::Validate() const {
    const std::uint64_t states = arcCount_.size();
    const std::uint64_t arcs = inputLabels_.size();
    auto invalid = []() { throw StreamException("WfstNetwork::FromStream() Invalid format."); };
    std::uint64_t previous_first = 0;
    for (std::uint64_t s = 0; s < states; ++s) {
        const std::uint64_t first = firstArc_[s];
        const std::int32_t count = arcCount_[s];
        // Comparing the count with arcs - first, once first is known not to exceed arcs, avoids a
        // sum that could wrap around. A first equal to arcs is valid for a state with no arcs at
        // the end.
        if (count < 0 || first > arcs || static_cast<std::uint64_t>(count) > arcs - first) invalid();
        if (first < previous_first) invalid();
        previous_first = first;
        for (std::uint64_t a = first + 1; a < first + static_cast<std::uint64_t>(count); ++a) {
            // Equal labels are allowed, since a state may have several arcs for one symbol.
            if (inputLabels_[a] < inputLabels_[a - 1]) invalid();
        }
    }
    for (std::uint64_t a = 0; a < arcs; ++a) {
        // The decoder uses destinations as table positions unchecked, so each must name an
        // existing state.
        if (destinations_[a] >= states || !std::isfinite(weights_[a])) invalid();
    }
    for (std::uint64_t f = 0; f < finalStates_.size(); ++f) {
        if (!std::isfinite(finalWeights_[f])) invalid();
        if (f > 0 && finalStates_[f] < finalStates_[f - 1]) invalid();
    }
}

IInputStream& WfstNetwork::FromStream(IInputStream& stream) {
    Clear();
    const auto states = stream.ReadValue<std::uint64_t>();
    const auto arcs = stream.ReadValue<std::uint64_t>();
    const auto finals = stream.ReadValue<std::uint64_t>();
    // Without states the stored form ends after the three counts, the point where ToStream stops
    // too.
    if (states == 0) {
        if (arcs != 0) throw StreamException("WfstNetwork::FromStream() Invalid format.");
        return stream;
    }
    try {
        toolkit_io::ReadArray(stream, states, firstArc_);
        toolkit_io::ReadArray(stream, states, arcCount_);
        if (arcs > 0) {
            toolkit_io::ReadArray(stream, arcs, inputLabels_);
            toolkit_io::ReadArray(stream, arcs, outputLabels_);
            toolkit_io::ReadArray(stream, arcs, destinations_);
            toolkit_io::ReadArray(stream, arcs, weights_);
        }
        if (finals > 0) {
            toolkit_io::ReadArray(stream, finals, finalStates_);
            toolkit_io::ReadArray(stream, finals, finalWeights_);
        }
        Validate();
    } catch (...) {
        Clear();
        throw;
    }
    return stream;
}

IOutputStream& WfstNetwork::ToStream(IOutputStream& stream) {
    const std::uint64_t states = firstArc_.size();
    const std::uint64_t arcs = inputLabels_.size();
    const std::uint64_t finals = finalStates_.size();
    // Readers index the parallel arrays with one position, so their lengths must agree. This is
    // tested before the first write, so a mismatch puts nothing in the stream.
    if (arcCount_.size() != states || outputLabels_.size() != arcs || destinations_.size() != arcs ||
        weights_.size() != arcs || finalWeights_.size() != finals) {
        throw StreamException("WfstNetwork::ToStream() Data is invalid.");
    }
    if (states == 0 && arcs != 0) throw StreamException("WfstNetwork::ToStream() Invalid format.");
    // The counts and arrays must go out in the order in which FromStream reads them, and empty arc
    // or final arrays are left out on both sides.
    stream.WriteValue(states);
    stream.WriteValue(arcs);
    stream.WriteValue(finals);
    if (states == 0) return stream;
    toolkit_io::WriteArray(stream, firstArc_);
    toolkit_io::WriteArray(stream, arcCount_);
    if (arcs > 0) {
        toolkit_io::WriteArray(stream, inputLabels_);
        toolkit_io::WriteArray(stream, outputLabels_);
        toolkit_io::WriteArray(stream, destinations_);
        toolkit_io::WriteArray(stream, weights_);
    }
    if (finals > 0) {
        toolkit_io::WriteArray(stream, finalStates_);
        toolkit_io::WriteArray(stream, finalWeights_);
    }
    return stream;
}

}  // namespace orvane2
