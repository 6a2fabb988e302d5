/*
 * Checks that numbers and amounts in a word's text are replaced by their spoken form and that runs
 * of spaces are reduced. The fixture builds a small transducer from text, filling the network and
 * both symbol tables together. Its Run() passes one word through Normalize() and returns the new
 * text, so each case shows a single rule.
 */
#include "engine/frontend/english/english_text_normalizer.h"

#include <gtest/gtest.h>

#include "engine/foundation/memory_stream.h"
#include "engine/foundation/stream_adapters.h"
#include "tests/engine/frontend/english/support/english_text_builder.h"

namespace {

using namespace english_test;
using orvane2::StructuredText;

// Readings: 2, 3, 4, 42, 1,234 and 3rd, each a chain from state 0.
const char kNetwork[] =
    "0 1 0x32 two\n"
    "0 2 0x33 three\n"
    "0 3 0x34 four\n"
    "0 4 0x34 forty\n"
    "0 6 0x31 one\n"
    "0 11 0x33 third\n"
    "4 5 0x32 two\n"
    "6 7 0x2C thousand\n"
    "7 8 0x32 two\n"
    "8 9 0x33 hundred\n"
    "9 10 0x34 thirty_four\n"
    "11 12 0x72 <eps>\n"
    "12 13 0x64 <eps>\n"
    "1\n2\n3\n5\n10\n13\n";

struct Normalized {
    orvane2::EnglishTextNormalizer normalizer;
    Normalized() {
        orvane2::ConverterFromStringToInputStream in(kNetwork);
        EXPECT_TRUE(orvane2::WfstNetwork::ReadText(normalizer.GetNetwork(), in, normalizer.GetInputSymbols(),
                                                   normalizer.GetOutputSymbols()));
    }
    std::string Run(const std::string& input) {
        StructuredText text;
        auto* word = Add(text, input);
        // The word is given a sub-entry on purpose: entries describe the old spelling, and
        // Normalize() must drop them.
        word->GetSubEntries().emplace_back(input, 7);
        normalizer.Normalize(text);
        EXPECT_TRUE(word->GetSubEntries().empty());
        return word->GetText();
    }
};

TEST(EnglishTextNormalizer, ReadsNumbersAndTidiesSpaces) {
    Normalized n;
    struct Case {
        const char* input;
        const char* expected;
    };
    // "1,234" follows states 0, 6, 7, 8, 9, 10 and reads as a whole. "24" has no such chain, since
    // state 1 has no way on, so its digits are read singly. A reading is set off by one space in
    // front but none behind, hence " forty twoabc".
    const Case cases[] = {
        {"a\t\tb  c", "a b c"},
        {"  lead", " lead"},
        {"abc42", "abc forty two"},
        {"42abc", " forty twoabc"},
        {"1,234 apples", " one thousand two hundred thirty_four apples"},
        {"3rd place", " third place"},
        {"3rdly", " threerdly"},  // the token is unknown, the digits are not
        {"24", " two four"},      // digit by digit
        {"9", " 9"},              // unreadable digits stay
        {"29", " 29"},            // one unreadable digit keeps the whole number
        {"4.", " four."},
        {"x 2, 3", "x two, three"},
    };
    for (const Case& c : cases) EXPECT_EQ(n.Run(c.input), c.expected) << c.input;
}

TEST(EnglishTextNormalizer, ReadsADollarSignWithTheAmountWhenTheTransducerDoes) {
    Normalized n;
    orvane2::ConverterFromStringToInputStream in(
        "0 1 0x24 <eps>\n1 2 0x35 five\n2 3 <eps> dollars\n0 4 0x35 five\n3\n4\n");
    // The constructor has already loaded the number network, which must go before this smaller one
    // is read.
    n.normalizer.Clear();
    ASSERT_TRUE(orvane2::WfstNetwork::ReadText(n.normalizer.GetNetwork(), in, n.normalizer.GetInputSymbols(),
                                               n.normalizer.GetOutputSymbols()));
    const struct {
        const char* input;
        const char* expected;
    } cases[] = {
        {"$5", "five dollars"},
        {"a $5 tip", "a five dollars tip"},
        {"x$5", "x five dollars"},
        {"$55", "$ five five"},  // the amount is unreadable with the sign: as before
        {"$7", "$ 7"},
        {"5$", " five$"},
    };
    for (const auto& c : cases) EXPECT_EQ(n.Run(c.input), c.expected) << c.input;
}

TEST(EnglishTextNormalizer, StoredFormReadsBack) {
    Normalized n;
    orvane2::MemoryStream stream;
    n.normalizer.ToStream(stream);
    stream.Seek(0, 0);
    orvane2::EnglishTextNormalizer copy;
    copy.FromStream(stream);
    std::string out;
    // The copy knows nothing but the stream, so a correct reading shows that the symbol tables
    // were stored along with the network.
    ASSERT_TRUE(copy.Decode("42", out));
    EXPECT_EQ(out, "forty two");
    // The network has no arc for 5, so decoding reports false, and after Clear() even "42" does.
    EXPECT_FALSE(copy.Decode("5", out));
    copy.Clear();
    EXPECT_FALSE(copy.Decode("42", out));
}

}  // namespace
