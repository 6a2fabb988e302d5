/*
 * Checks how a network is read from text, how its states are swapped, and how its stored form is
 * written and read back. Text tests go through Read and flatten the result with Arcs, so one
 * comparison covers arc order as well as content. Stored tests either pass Sample through bytes or
 * lay the bytes out by hand with StoredNetwork to reach forms that the writer would not give. Text
 * is appended to what a network holds, while a stored form replaces it; after a refusal by either
 * reader the network is empty, which is why many tests start from a filled one.
 */
#include "engine/frontend/toolkit/wfst_network.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/exceptions.h"
#include "engine/foundation/stream_adapters.h"
#include "engine/frontend/toolkit/string_id_tree.h"
#include "support/stream_bytes.h"
#include "tests/support/log_capture.h"

namespace {

using orvane2::ConverterFromStringToInputStream;
using orvane2::StreamException;
using orvane2::StringIdTree;
using orvane2::WfstNetwork;
using toolkit_test::Append;
using toolkit_test::FromBytes;
using toolkit_test::ToBytes;

// Network and trees are both input and output: a second call with the same ones adds to them.
// Passing one tree as both in and out gives input and output symbols a common numbering.
bool Read(WfstNetwork& network, const std::string& text, StringIdTree& in, StringIdTree& out) {
    ConverterFromStringToInputStream stream(text);
    return WfstNetwork::ReadText(network, stream, in, out);
}

struct Arc {
    std::uint64_t source, destination, input, output;
    double weight;
    // Weights are compared exactly. That works because the texts use values such as 0.5 and -1.5,
    // which a double holds without rounding.
    bool operator==(const Arc&) const = default;
};

// Lists arcs state by state in their stored order, taking the source from the state being walked.
std::vector<Arc> Arcs(const WfstNetwork& network) {
    std::vector<Arc> arcs;
    for (std::uint64_t s = 0; s < network.GetStateCount(); ++s) {
        const auto list = network.GetArcs(s);
        for (std::uint64_t i = 0; i < list.GetSize(); ++i) {
            const auto a = list[i];
            arcs.push_back({s, a.GetDestination(), a.GetInput(), a.GetOutput(), a.GetWeight()});
        }
    }
    return arcs;
}

TEST(WfstNetworkText, FinalStateLineAloneGivesNoStates) {
    WfstNetwork network;
    StringIdTree symbols;
    ASSERT_TRUE(Read(network, "0\n", symbols, symbols));
    // A final line is recorded without making its state, and its weight defaults to 0.
    EXPECT_EQ(network.GetStateCount(), 0u);
    EXPECT_EQ(network.GetFinalStates(), (std::vector<std::uint64_t>{0}));
    EXPECT_EQ(network.GetFinalWeights(), (std::vector<double>{0.0}));
}

TEST(WfstNetworkText, ArcFieldsSymbolsAndWeights) {
    struct Case {
        const char* line;
        Arc expected;  // input/output as symbol ids of a fresh tree: a=1, b=2
    };
    // The epsilon spellings give id 0 and use up no id, so in the fourth case "b" is 1 and not 2.
    const Case cases[] = {
        {"0 1 a b", {0, 1, 1, 2, 0.0}},
        {"0 1 a b 0", {0, 1, 1, 2, 0.0}},
        {"0\t1\ta\tb\t-1.5", {0, 1, 1, 2, -1.5}},
        {"0 1 <eps> b 2.5", {0, 1, 0, 1, 2.5}},
        {"0 1 a <epsilon>", {0, 1, 1, 0, 0.0}},
        {"0 1 <EPS> <EPSILON>", {0, 1, 0, 0, 0.0}},
        {"  0 1 a b \r", {0, 1, 1, 2, 0.0}},  // trimmed at both ends
        // Two blanks make an empty field: destination "" reads as 0, the
        // symbols shift and the last field is no number.
        {"2  a b", {2, 0, 1, 2, 0.0}},
    };
    for (const Case& c : cases) {
        // Each case needs a new network and tree, or symbol ids and states would carry on from the
        // case before.
        WfstNetwork network;
        StringIdTree symbols;
        ASSERT_TRUE(Read(network, c.line, symbols, symbols)) << c.line;
        const auto arcs = Arcs(network);
        ASSERT_EQ(arcs.size(), 1u) << c.line;
        EXPECT_EQ(arcs[0], c.expected) << c.line;
        // States run from 0 to the highest number on the arc, whichever end it is on: source 2
        // with destination 0 makes three.
        EXPECT_EQ(network.GetStateCount(), std::max(c.expected.source, c.expected.destination) + 1);
    }
}

TEST(WfstNetworkText, ByteSymbols) {
    struct Case {
        const char* symbol;
        std::string expected;
    };
    // "0x" with exactly two hex digits, in either case, becomes one byte. A capital X, a wrong
    // digit count or a non-hex digit leaves the symbol as written. The 0x20 form is needed because
    // a literal blank would split the field.
    const Case cases[] = {
        {"0x20", " "},  {"0x41", "A"},    {"0x4a", "J"},    {"0x4A", "J"},      {"0xE3", "\xe3"},
        {"0x4", "0x4"}, {"0X41", "0X41"}, {"0x4g", "0x4g"}, {"0x411", "0x411"},
    };
    for (const Case& c : cases) {
        WfstNetwork network;
        StringIdTree in, out;
        ASSERT_TRUE(Read(network, std::string("0 1 ") + c.symbol + " x", in, out)) << c.symbol;
        EXPECT_EQ(std::string(in.GetString(network.GetInputLabels()[0])), c.expected) << c.symbol;
        EXPECT_EQ(out.GetId("x"), network.GetOutputLabels()[0]);
    }
}

TEST(WfstNetworkText, ArcOrderDoesNotMatterAndEqualArcsAreKept) {
    const std::string lines[] = {"0 1 b x 1", "0 2 a y 3", "0 1 a y 2", "0 1 a y 0.5", "1 2 a x", "2"};
    const std::string forward = lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n" + lines[3] + "\n" +
                                lines[4] + "\n" + lines[5] + "\n";
    // The blank lines in front and the missing line end at the back are part of the test; neither
    // may change the result.
    const std::string backward = "\n\n" + lines[4] + "\n" + lines[3] + "\n" + lines[2] + "\n" + lines[1] +
                                 "\n" + lines[0] + "\n" + lines[5];
    StringIdTree in1, out1, in2, out2;
    // Same symbol ids in both trees.
    for (auto* tree : {&in1, &in2}) {
        // Ids are given in order of first use. Without this seeding "b" would be 1 in the forward
        // text and "a" would be 1 in the backward one, and the arc lists could not match.
        tree->Add("a");
        tree->Add("b");
    }
    for (auto* tree : {&out1, &out2}) {
        tree->Add("x");
        tree->Add("y");
    }
    WfstNetwork one, two;
    ASSERT_TRUE(Read(one, forward, in1, out1));
    ASSERT_TRUE(Read(two, backward, in2, out2));
    // Within a state the input label sorts before the destination: "a" to state 2 stands ahead of
    // "b" to state 1. The two arcs that differ only in weight both stay, 0.5 before 2.
    const std::vector<Arc> expected = {
        {0, 1, 1, 2, 0.5}, {0, 1, 1, 2, 2.0}, {0, 2, 1, 2, 3.0}, {0, 1, 2, 1, 1.0}, {1, 2, 1, 1, 0.0}};
    EXPECT_EQ(Arcs(one), expected);
    EXPECT_EQ(Arcs(two), expected);
    // State 0 owns arcs 0 to 3 and state 1 owns arc 4. State 2 has none, so its entry is 5, the
    // end of the arc list.
    EXPECT_EQ(one.GetFirstArcs(), (std::vector<std::uint64_t>{0, 4, 5}));
}

TEST(WfstNetworkText, DestinationsBecomeStates) {
    WfstNetwork network;
    StringIdTree symbols;
    ASSERT_TRUE(Read(network, "0 5 a a\n7\n", symbols, symbols));
    EXPECT_EQ(network.GetStateCount(), 6u);  // final lines make no states
    EXPECT_EQ(network.GetArcCounts(), (std::vector<std::int32_t>{1, 0, 0, 0, 0, 0}));
    // States 1 to 5 have no arcs, and each holds 1, the index just past the only arc.
    EXPECT_EQ(network.GetFirstArcs(), (std::vector<std::uint64_t>{0, 1, 1, 1, 1, 1}));
}

TEST(WfstNetworkText, MalformedLinesEmptyTheNetwork) {
    // Each text first adds the symbol "a" on a good line.
    const char* bad[] = {"1 2 a b\n1 2 a", "1 2 a b\n1 2 a b 1 2", "1 2 a b\n\n1 2 c",
                         "1 2 a b\n1 2 a b 1 2 3 4"};
    for (const char* text : bad) {
        WfstNetwork network;
        StringIdTree symbols;
        // Filled first, so that the empty network below is the work of the failed read.
        ASSERT_TRUE(Read(network, "0 1 q q\n1\n", symbols, symbols));
        EXPECT_FALSE(Read(network, text, symbols, symbols)) << text;
        EXPECT_EQ(network.GetStateCount(), 0u) << text;
        EXPECT_TRUE(network.GetFinalStates().empty()) << text;
        EXPECT_NE(symbols.GetId("a"), 0u) << "symbols added before the error stay";
    }
}

TEST(WfstNetworkText, AppendingAfterExistingStates) {
    WfstNetwork network;
    StringIdTree symbols;
    ASSERT_TRUE(Read(network, "0 1 a a\n1 2 a a\n", symbols, symbols));
    ASSERT_EQ(network.GetStateCount(), 3u);
    // State 2 is the last one: arcs may leave it or later states.
    ASSERT_TRUE(Read(network, "2 3 b b\n3 0 a a\n", symbols, symbols));
    // Only the source of an appended arc is restricted; the arc from 3 leads back to state 0.
    EXPECT_EQ(network.GetStateCount(), 4u);
    EXPECT_EQ(network.GetArcCount(), 4u);
    // An arc from state 0, before the last one, is refused.
    EXPECT_FALSE(Read(network, "0 1 a a\n", symbols, symbols));
    // The refusal drops the four arcs read earlier as well, not just the new text.
    EXPECT_EQ(network.GetStateCount(), 0u);
}

TEST(WfstNetworkText, StateNumbersFarBeyondTheTextAreRefused) {
    WfstNetwork network;
    StringIdTree symbols;
    // The reason for a refusal goes to the log and not into the return value, so capturing has to
    // start before the reads.
    sorvel_test::CaptureLog();
    // The largest 64-bit number: a state count of highest number plus one would wrap to 0.
    EXPECT_FALSE(Read(network, "0 18446744073709551615 a a\n", symbols, symbols));
    EXPECT_FALSE(Read(network, "4000000000 0 a a\n", symbols, symbols));
    // Final lines are held to the bound too, although they make no states.
    EXPECT_FALSE(Read(network, "99999999999\n", symbols, symbols));
    EXPECT_EQ(network.GetStateCount(), 0u);
    // Each refusal says why.
    const std::string log = sorvel_test::TakeCapturedLog();
    EXPECT_NE(log.find("State 18446744073709551615 on line 1 is beyond the bound 65600"), std::string::npos)
        << log;
    EXPECT_NE(log.find("State 4000000000 on line 1"), std::string::npos) << log;
    EXPECT_NE(log.find("State 99999999999 on line 1"), std::string::npos) << log;
    // Moderate gaps are fine.
    sorvel_test::CaptureLog();
    EXPECT_TRUE(Read(network, "0 1000 a a\n", symbols, symbols));
    // An accepted read logs nothing, even with 1001 states made for a single arc.
    EXPECT_EQ(sorvel_test::TakeCapturedLog(), "");
}

WfstNetwork Sample() {
    WfstNetwork network;
    StringIdTree symbols;
    // Has an epsilon input, a negative weight, and final states with and without a written weight,
    // so a round trip meets all of these. The arcs of state 0 are given out of label order.
    ConverterFromStringToInputStream stream("0 1 a b 0.5\n0 0 <eps> c -1\n1 2 b b\n1 1.25\n2\n");
    // EXPECT, since gtest's ASSERT works only in functions that return void.
    EXPECT_TRUE(WfstNetwork::ReadText(network, stream, symbols, symbols));
    return network;
}

TEST(WfstNetworkText, SwappedStatesKeepTheirArcsAndFinalWeights) {
    StringIdTree symbols;
    WfstNetwork network;
    ConverterFromStringToInputStream text("0 2 a x 1\n0 1 b y 2\n1 2 c z\n2 0 d w\n1 0.5\n2 0.25\n");
    ASSERT_TRUE(WfstNetwork::ReadText(network, text, symbols, symbols));
    network.SwapStates(0, 2);
    ASSERT_EQ(network.GetStateCount(), 3u);
    // Old state 2 is now 0: its arc "d" leads to the old 0, now 2.
    ASSERT_EQ(network.GetArcs(0).GetSize(), 1u);
    EXPECT_EQ(network.GetArcs(0)[0].GetInput(), symbols.GetId("d"));
    EXPECT_EQ(network.GetArcs(0)[0].GetDestination(), 2u);
    ASSERT_EQ(network.GetArcs(2).GetSize(), 2u);
    EXPECT_EQ(network.GetArcs(2)[0].GetDestination(), 0u);
    EXPECT_DOUBLE_EQ(network.GetArcs(2)[0].GetWeight(), 1.0);
    EXPECT_EQ(network.GetArcs(2)[1].GetDestination(), 1u);
    // State 1 takes no part in the swap, but its arc pointed at the old 2 and has to follow it to
    // 0.
    EXPECT_EQ(network.GetArcs(1)[0].GetDestination(), 0u);
    // Old state 2 is now 0 and moves to the front with its weight 0.25. The list must stay
    // ascending, as the stored form's reader refuses any other order.
    EXPECT_EQ(network.GetFinalStates(), (std::vector<std::uint64_t>{0, 1}));
    EXPECT_EQ(network.GetFinalWeights(), (std::vector<double>{0.25, 0.5}));
    // Swapped back it is the network it was; a state it lacks changes nothing.
    network.SwapStates(2, 0);
    network.SwapStates(1, 7);
    EXPECT_EQ(network.GetArcs(0)[0].GetDestination(), 2u);
    EXPECT_EQ(network.GetFinalStates(), (std::vector<std::uint64_t>{1, 2}));
    // The stored form still passes the reader's checks.
    WfstNetwork copy;
    EXPECT_NO_THROW(FromBytes(copy, ToBytes(network)));
}

TEST(WfstNetworkStored, RoundTrip) {
    WfstNetwork network = Sample();
    WfstNetwork loaded;
    FromBytes(loaded, ToBytes(network));
    EXPECT_EQ(Arcs(loaded), Arcs(network));
    EXPECT_EQ(loaded.GetFinalStates(), network.GetFinalStates());
    EXPECT_EQ(loaded.GetFinalWeights(), network.GetFinalWeights());
    double weight = 0;
    EXPECT_TRUE(loaded.GetFinalWeight(1, weight));
    EXPECT_EQ(weight, 1.25);
    // State 0 is not final, which is told by the return value, so a final weight of 0 cannot be
    // mistaken for it.
    EXPECT_FALSE(loaded.GetFinalWeight(0, weight));
}

TEST(WfstNetworkStored, EmptyAndArclessForms) {
    WfstNetwork empty;
    const auto bytes = ToBytes(empty);
    // Three 64-bit counts for states, arcs and final states, all 0.
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(24, 0));
    // Starts filled to show that loading replaces the old content.
    WfstNetwork loaded = Sample();
    FromBytes(loaded, bytes);
    EXPECT_EQ(loaded.GetStateCount(), 0u);

    // S = 0: the final count is ignored and nothing follows.
    std::vector<std::uint8_t> finals_only;
    Append<std::uint64_t>(finals_only, 0);
    Append<std::uint64_t>(finals_only, 0);
    Append<std::uint64_t>(finals_only, 5);
    // The stream ends after the counts, so trying to read the five final states would throw.
    FromBytes(loaded, finals_only);
    EXPECT_TRUE(loaded.GetFinalStates().empty());

    // States without arcs: counts and the two state arrays only.
    StringIdTree symbols;
    ConverterFromStringToInputStream stream("0 1 a a\n");
    WfstNetwork states;
    ASSERT_TRUE(WfstNetwork::ReadText(states, stream, symbols, symbols));
    const auto with_arc = ToBytes(states);
    // The counts take 24 bytes, each of the two states 8 for its first arc and 4 for its arc
    // count, and the one arc four fields of 8: 24 + 24 + 32 = 80.
    EXPECT_EQ(with_arc.size(), 24u + 2 * (8 + 4) + 4 * 8);
}

// Lays out a stored network column by column after the three counts. Lengths are not checked:
// count must match first, and dest and weight must match input, or every later column shifts.
// Outputs repeat the inputs and final weights are 0.
std::vector<std::uint8_t> StoredNetwork(std::vector<std::uint64_t> first, std::vector<std::int32_t> count,
                                        std::vector<std::uint64_t> input, std::vector<std::uint64_t> dest,
                                        std::vector<double> weight, std::vector<std::uint64_t> finals) {
    std::vector<std::uint8_t> bytes;
    Append<std::uint64_t>(bytes, first.size());
    Append<std::uint64_t>(bytes, input.size());
    Append<std::uint64_t>(bytes, finals.size());
    for (auto v : first) Append(bytes, v);
    for (auto v : count) Append(bytes, v);
    for (auto v : input) Append(bytes, v);
    for (auto v : input) Append(bytes, v);  // outputs
    for (auto v : dest) Append(bytes, v);
    for (auto v : weight) Append(bytes, v);
    for (auto v : finals) Append(bytes, v);
    for (std::size_t i = 0; i < finals.size(); ++i) Append(bytes, 0.0);
    return bytes;
}

TEST(WfstNetworkStored, HostileFormsAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // All cases claim two states and two arcs. In "wrapping range" ~0 + 2 overflows to 1, which
    // looks in range, so testing the sum alone would not catch it. In "labels descending" state 0
    // owns both arcs, because labels are ordered within a state and may drop again at the next
    // one.
    const Case cases[] = {
        {"arcs past the end", StoredNetwork({0, 1}, {1, 5}, {1, 2}, {1, 0}, {0, 0}, {1})},
        {"negative arc count", StoredNetwork({0, 1}, {1, -1}, {1, 2}, {1, 0}, {0, 0}, {1})},
        {"first arc beyond", StoredNetwork({0, 9}, {1, 0}, {1, 2}, {1, 0}, {0, 0}, {1})},
        {"wrapping range", StoredNetwork({0, ~0ull}, {1, 2}, {1, 2}, {1, 0}, {0, 0}, {1})},
        {"destination beyond", StoredNetwork({0, 1}, {1, 1}, {1, 2}, {2, 0}, {0, 0}, {1})},
        {"labels descending", StoredNetwork({0, 2}, {2, 0}, {2, 1}, {1, 1}, {0, 0}, {1})},
        {"not-a-number weight", StoredNetwork({0, 1}, {1, 1}, {1, 2}, {1, 0}, {nan, 0}, {1})},
        {"infinite weight", StoredNetwork({0, 1}, {1, 1}, {1, 2}, {1, 0}, {0, -inf}, {1})},
        {"finals descending", StoredNetwork({0, 1}, {1, 1}, {1, 2}, {1, 0}, {0, 0}, {1, 0})},
    };
    for (const Case& c : cases) {
        // A filled network, so the zero counts below show that a refused form leaves none of the
        // old content.
        WfstNetwork network = Sample();
        try {
            FromBytes(network, c.bytes);
            // Unlike FAIL this does not return, so the remaining cases still run.
            ADD_FAILURE() << c.name;
        } catch (const StreamException& e) {
            EXPECT_STREQ(e.what(), "WfstNetwork::FromStream() Invalid format.") << c.name;
        }
        EXPECT_EQ(network.GetStateCount(), 0u) << c.name;
        EXPECT_EQ(network.GetArcCount(), 0u) << c.name;
    }
    // The well-formed twin of the cases above loads.
    WfstNetwork network;
    // Shows that the builder's layout is right and that the refusals come from the altered values.
    FromBytes(network, StoredNetwork({0, 1}, {1, 1}, {1, 2}, {1, 0}, {0, 0}, {1}));
    EXPECT_EQ(network.GetArcCount(), 2u);
}

TEST(WfstNetworkStored, ArcsWithoutStatesAndShortStreams) {
    std::vector<std::uint8_t> bytes;
    Append<std::uint64_t>(bytes, 0);
    // Arcs with no states are refused, whereas a final count with no states is ignored.
    Append<std::uint64_t>(bytes, 3);
    Append<std::uint64_t>(bytes, 0);
    WfstNetwork network;
    try {
        FromBytes(network, bytes);
        FAIL();
    } catch (const StreamException& e) {
        EXPECT_STREQ(e.what(), "WfstNetwork::FromStream() Invalid format.");
    }
    // ToBytes takes a non-const reference, which a temporary cannot bind to; the dereferenced
    // pointer gives an lvalue that lives until the call is done.
    auto cut = ToBytes(*std::make_unique<WfstNetwork>(Sample()));
    // Three bytes less cuts into the last final weight, so the stream runs out before the network
    // is complete.
    cut.resize(cut.size() - 3);
    try {
        FromBytes(network, cut);
        FAIL();
    } catch (const StreamException& e) {
        EXPECT_STREQ(e.what(), "ByteArrayReader::FromStream() end of stream");
    }
    EXPECT_EQ(network.GetStateCount(), 0u);
    // Counts far beyond the data end at the data, without a huge allocation.
    std::vector<std::uint8_t> huge;
    // The first-arc column alone would need 2^60 * 8 = 2^63 bytes, while only eight bytes follow
    // the counts.
    Append<std::uint64_t>(huge, 1ull << 60);
    Append<std::uint64_t>(huge, 1ull << 60);
    Append<std::uint64_t>(huge, 0);
    Append<std::uint64_t>(huge, 0);
    EXPECT_THROW(FromBytes(network, huge), StreamException);
}

}  // namespace
