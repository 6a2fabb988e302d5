/*
 * Checks the decoder on small networks written as text: input symbols go in one Step at a time,
 * Finish ends the sequence, and the first hypothesis left is the best one. Net keeps a network
 * beside the symbol tree that its label ids come from, so tests can name symbols and compare
 * outputs as words. Decode runs a whole sequence for tests that need only the winner; the others
 * drive a decoder themselves to look at states, scores or the list between steps. Start state and
 * band width are set before the first Step.
 */
#include "engine/frontend/toolkit/wfst_decoder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/stream_adapters.h"
#include "engine/frontend/toolkit/string_id_tree.h"
#include "engine/frontend/toolkit/wfst_network.h"

namespace {

using orvane2::ConverterFromStringToInputStream;
using orvane2::StringIdTree;
using orvane2::WfstDecoder;
using orvane2::WfstNetwork;

// A network from its text form with one symbol tree for both sides.
struct Net {
    WfstNetwork network;
    StringIdTree symbols;

    explicit Net(const std::string& text) {
        ConverterFromStringToInputStream stream(text);
        // EXPECT and not ASSERT, because gtest's fatal assertions return from the function and
        // cannot be used in a constructor. A text that does not parse is reported and the test
        // goes on.
        EXPECT_TRUE(WfstNetwork::ReadText(network, stream, symbols, symbols));
    }
    std::uint64_t Id(const std::string& symbol) const { return symbols.GetId(symbol); }
    // Output symbols of a hypothesis, epsilons left out, joined by " ".
    std::string Outputs(const WfstDecoder::Hypothesis& h) const {
        std::string text;
        for (std::uint64_t id : h.outputs) {
            // Id 0 is epsilon, and it also fills the first entry of outputs, the one that stands
            // beside the start state and belongs to no arc.
            if (id == 0) continue;
            if (!text.empty()) text += ' ';
            text += symbols.GetString(id);
        }
        return text;
    }
};

// Decodes the symbols; the best hypothesis's outputs, or "FAIL".
std::string Decode(const Net& net, const std::vector<std::string>& inputs, std::uint8_t policy,
                   std::uint64_t band = WfstDecoder::kUnlimited, double* score = nullptr) {
    WfstDecoder decoder(net.network, policy);
    // Without an explicit band the decoder keeps the setting it was constructed with.
    if (band != WfstDecoder::kUnlimited) decoder.SetSearchBandWidth(band);
    for (const std::string& input : inputs) {
        if (!decoder.Step(net.Id(input))) return "FAIL";
    }
    if (!decoder.Finish()) return "FAIL";
    // Written only on success, so after "FAIL" the caller's score still holds its old value.
    if (score != nullptr) *score = decoder.GetHypotheses().front()->score;
    return net.Outputs(*decoder.GetHypotheses().front());
}

TEST(WfstDecoderTest, FinishWithoutStepFindsNothing) {
    Net net("0 1 a x\n1\n");
    WfstDecoder decoder(net.network, WfstDecoder::kMinimum);
    EXPECT_FALSE(decoder.Finish());
    EXPECT_TRUE(decoder.GetHypotheses().empty());
}

TEST(WfstDecoderTest, OneStepToAFinalState) {
    Net net("0 1 a x 0.5\n1 0.25\n");
    WfstDecoder decoder(net.network, WfstDecoder::kMaximum);
    ASSERT_TRUE(decoder.Step(net.Id("a")));
    ASSERT_TRUE(decoder.Finish());
    ASSERT_EQ(decoder.GetHypotheses().size(), 1u);
    const auto& best = *decoder.GetHypotheses().front();
    EXPECT_EQ(best.states, (std::vector<std::uint64_t>{0, 1}));
    // Outputs run parallel to states: the leading 0 pairs with state 0, and "x" with state 1,
    // which its arc leads to.
    EXPECT_EQ(best.outputs, (std::vector<std::uint64_t>{0, net.Id("x")}));
    // The arc's 0.5 plus the final weight 0.25, which Finish adds.
    EXPECT_DOUBLE_EQ(best.score, 0.75);
}

TEST(WfstDecoderTest, SearchBeginsAtTheStartStateItIsGiven) {
    // From state 2 "a" leads to the final state 0; from state 0 nothing does.
    Net net("0 1 a y\n2 0 a x\n0\n");
    // State 0 has an arc for "a", but it ends in state 1, which is not final.
    EXPECT_EQ(Decode(net, {"a"}, WfstDecoder::kMinimum), "FAIL");
    WfstDecoder decoder(net.network, WfstDecoder::kMinimum);
    decoder.SetStartState(2);
    ASSERT_TRUE(decoder.Step(net.Id("a")));
    ASSERT_TRUE(decoder.Finish());
    EXPECT_EQ(decoder.GetHypotheses().front()->states, (std::vector<std::uint64_t>{2, 0}));
    EXPECT_EQ(net.Outputs(*decoder.GetHypotheses().front()), "x");
    // A failed step starts again from the same state.
    EXPECT_FALSE(decoder.Step(net.Id("y")));
    EXPECT_TRUE(decoder.Step(net.Id("a")));
    WfstDecoder outside(net.network, WfstDecoder::kMinimum);
    // The network has states 0 to 2, so 3 is one past the end. The setter takes it without
    // complaint and the Step reports it.
    outside.SetStartState(3);
    EXPECT_FALSE(outside.Step(net.Id("a")));
}

TEST(WfstDecoderTest, UnknownOrUnmatchedSymbolsFailTheStep) {
    Net net("0 1 a x\n1 2 b y\n2\n");
    WfstDecoder decoder(net.network, WfstDecoder::kMinimum);
    EXPECT_FALSE(decoder.Step(0));  // refused, nothing changes
    ASSERT_TRUE(decoder.Step(net.Id("a")));
    EXPECT_FALSE(decoder.Step(0));
    // This also shows that the refused 0 left decoding where it was: had it gone back to state 0,
    // "a" would have matched here.
    EXPECT_FALSE(decoder.Step(net.Id("a")));  // no arc "a" from state 1
    // After a failed step decoding starts again from the start state.
    ASSERT_TRUE(decoder.Step(net.Id("a")));
    ASSERT_TRUE(decoder.Step(net.Id("b")));
    ASSERT_TRUE(decoder.Finish());
    EXPECT_EQ(net.Outputs(*decoder.GetHypotheses().front()), "x y");
}

TEST(WfstDecoderTest, NotEndingInAFinalStateFails) {
    Net net("0 1 a x\n1 2 b y\n2\n");
    // Only state 2 has a final line, and "a" alone stops in state 1.
    EXPECT_EQ(Decode(net, {"a"}, WfstDecoder::kMinimum), "FAIL");
    EXPECT_EQ(Decode(net, {"a", "b"}, WfstDecoder::kMinimum), "x y");
}

TEST(WfstDecoderTest, PolicyDecidesWhichWeightWins) {
    const std::string text =
        "0 1 a cheap 1\n"
        "0 2 a dear 3\n"
        "1 3 b one 0\n"
        "2 3 b two 0\n"
        "3 0.5\n";
    Net net(text);
    double score = 0;
    // Both paths meet in state 3, where one hypothesis survives. The scores are sums: 1 + 0 + 0.5
    // = 1.5 by way of state 1, and 3 + 0 + 0.5 = 3.5 by way of state 2.
    EXPECT_EQ(Decode(net, {"a", "b"}, WfstDecoder::kMinimum, WfstDecoder::kUnlimited, &score), "cheap one");
    EXPECT_DOUBLE_EQ(score, 1.5);
    EXPECT_EQ(Decode(net, {"a", "b"}, WfstDecoder::kMaximum, WfstDecoder::kUnlimited, &score), "dear two");
    EXPECT_DOUBLE_EQ(score, 3.5);
}

TEST(WfstDecoderTest, EqualScoresKeepTheHypothesisThatArrivedFirst) {
    // States 1 and 2 are reached in that order; both reach 3 with score 1.
    Net net("0 1 a p 1\n0 2 a q 1\n1 3 b r\n2 3 b s\n3\n");
    // A later hypothesis must be strictly better to replace one already in a state. Both policies
    // are tried, since letting ties through in either comparison would give "q s".
    for (std::uint8_t policy : {WfstDecoder::kMinimum, WfstDecoder::kMaximum}) {
        EXPECT_EQ(Decode(net, {"a", "b"}, policy), "p r");
    }
}

TEST(WfstDecoderTest, BandWidthOneKeepsTheBestByPolicy) {
    // After "a": states 1 (weight 2), 2 (weight 1), 3 (weight 3). Only the
    // band's survivor can go on; every state accepts "b".
    const std::string text =
        "0 1 a one 2\n0 2 a two 1\n0 3 a three 3\n"
        "1 4 b x\n2 4 b x\n3 4 b x\n4\n";
    Net net(text);
    WfstDecoder min_decoder(net.network, WfstDecoder::kMinimum);
    min_decoder.SetSearchBandWidth(1);
    ASSERT_TRUE(min_decoder.Step(net.Id("a")));
    // The band is applied within the Step, so the list is already cut before the next symbol
    // arrives.
    ASSERT_EQ(min_decoder.GetHypotheses().size(), 1u);
    EXPECT_EQ(net.Outputs(*min_decoder.GetHypotheses()[0]), "two");
    EXPECT_EQ(Decode(net, {"a", "b"}, WfstDecoder::kMaximum, 1), "three x");
    // A band of 2 keeps the weights 1 and 2 and drops 3. Both survivors reach state 4, where the
    // lower score wins.
    EXPECT_EQ(Decode(net, {"a", "b"}, WfstDecoder::kMinimum, 2), "two x");
    // A band wider than the list keeps every hypothesis.
    WfstDecoder wide(net.network, WfstDecoder::kMinimum);
    // "a" reaches three states, so a band of 3 has nothing to cut.
    wide.SetSearchBandWidth(3);
    ASSERT_TRUE(wide.Step(net.Id("a")));
    EXPECT_EQ(wide.GetHypotheses().size(), 3u);
}

TEST(WfstDecoderTest, EpsilonArcsAreFollowedAtTheStartAndAfterSteps) {
    // Start: 0 -eps-> 1; "a" from 1 to 2; then 2 -eps-> 3 (final), which is
    // the cheaper way to end than staying in 2.
    Net net("0 1 <eps> e 0.5\n1 2 a x 1\n2 3 <eps> f 0.25\n2 1\n3\n");
    WfstDecoder decoder(net.network, WfstDecoder::kMinimum);
    ASSERT_TRUE(decoder.Step(net.Id("a")));
    ASSERT_TRUE(decoder.Finish());
    // States 2 and 3 are both final, so following the epsilon arc adds a hypothesis and does not
    // use up the one in state 2. Ending in 3 costs 0.5 + 1 + 0.25 = 1.75, ending in 2 costs 0.5 +
    // 1 + 1 = 2.5, and the list is sorted best first.
    ASSERT_EQ(decoder.GetHypotheses().size(), 2u);
    const auto& best = *decoder.GetHypotheses()[0];
    EXPECT_EQ(best.states, (std::vector<std::uint64_t>{0, 1, 2, 3}));
    EXPECT_EQ(net.Outputs(best), "e x f");
    EXPECT_DOUBLE_EQ(best.score, 1.75);
    EXPECT_DOUBLE_EQ(decoder.GetHypotheses()[1]->score, 2.5);
}

TEST(WfstDecoderTest, ImprovingEpsilonCycleEndsTheExpansion) {
    // Under the minimum policy each turn of the loop improves the score;
    // decoding must still end.
    Net net("0 1 a x\n1 2 <eps> y -1\n2 1 <eps> z 0\n1 3 b w\n3\n");
    // The loop from 1 to 2 and back adds -1 + 0 per turn. How many turns are taken is left open; a
    // score below zero only shows that there was at least one, as the other arcs weigh 0.
    double score = 0;
    const std::string best = Decode(net, {"a", "b"}, WfstDecoder::kMinimum, WfstDecoder::kUnlimited, &score);
    EXPECT_NE(best, "FAIL");
    EXPECT_LT(score, 0.0);
    // A cycle that does not improve is just not taken.
    Net fine("0 1 a x\n1 1 <eps> y 1\n1 3 b w\n3\n");
    // One turn would raise the score in state 1 from 0 to 1, which loses under the minimum policy,
    // so "y" does not show up in the output.
    EXPECT_EQ(Decode(fine, {"a", "b"}, WfstDecoder::kMinimum), "x w");
}

TEST(WfstDecoderTest, LongEpsilonChainIsFollowedToItsEnd) {
    // Whatever stops an improving cycle must not cut a plain chain: 1999 epsilon arcs lead from
    // state 1 to state 2000, the only final one.
    constexpr int kLength = 2000;
    std::ostringstream text;
    text << "0 1 a x\n";
    for (int s = 1; s < kLength; ++s) text << s << ' ' << s + 1 << " <eps> <eps> 0\n";
    text << kLength << '\n';
    Net net(text.str());
    WfstDecoder decoder(net.network, WfstDecoder::kMinimum);
    ASSERT_TRUE(decoder.Step(net.Id("a")));
    ASSERT_TRUE(decoder.Finish());
    EXPECT_EQ(decoder.GetHypotheses().front()->states.back(), static_cast<std::uint64_t>(kLength));
}

TEST(WfstDecoderTest, InvalidSettingsThrow) {
    Net net("0 1 a x\n1\n");
    WfstDecoder decoder(net.network, WfstDecoder::kMinimum);
    try {
        decoder.SetSearchBandWidth(0);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "WfstDecoder::SetSearchBandWidth(). Zero is not allowed.");
    }
    std::vector<WfstDecoder::Hypothesis*> list;
    try {
        // The list is empty, so the policy is checked even when there is nothing to compare. Only
        // the two named policies are accepted.
        WfstDecoder::SortHypothesisList(list, 2);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "WfstDecoder::SortHypothesisList() Unknown policy.");
    }
}

TEST(WfstDecoderTest, EmptyNetworkRefusesSteps) {
    WfstNetwork empty;
    WfstDecoder decoder(empty, WfstDecoder::kMinimum);
    // Id 1 is not epsilon, so the refusal comes from the lack of a start state and not from the
    // symbol.
    EXPECT_FALSE(decoder.Step(1));
    EXPECT_FALSE(decoder.Finish());
}

TEST(WfstDecoderTest, ClearAllowsANewDecoding) {
    Net net("0 1 a x\n1 2 b y\n2\n0 2 c z\n");
    WfstDecoder decoder(net.network, WfstDecoder::kMinimum);
    ASSERT_TRUE(decoder.Step(net.Id("a")));
    decoder.Clear();
    // "c" leaves state 0 only, while "a" had moved decoding to state 1. The step succeeds because
    // Clear went back to the start, and the output "z" shows that the earlier "x" is gone too.
    ASSERT_TRUE(decoder.Step(net.Id("c")));
    ASSERT_TRUE(decoder.Finish());
    EXPECT_EQ(net.Outputs(*decoder.GetHypotheses().front()), "z");
}

}  // namespace
