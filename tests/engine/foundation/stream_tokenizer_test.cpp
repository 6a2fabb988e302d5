#include "engine/foundation/stream_tokenizer.h"

#include <gtest/gtest.h>

#include "engine/foundation/exceptions.h"
#include "tests/engine/foundation/support/test_streams.h"

namespace orvane2 {
namespace {

std::vector<std::string> AllTokens(StreamTokenizer& tokenizer) {
    std::vector<std::string> tokens;
    while (tokenizer.Next()) tokens.push_back(tokenizer.GetToken());
    return tokens;
}

TEST(StreamTokenizerTest, SkipsDelimiterRunsAndEndsAtStreamEnd) {
    testing::TrickleInputStream source("\n  alpha\tbeta\r\n\n gamma", 5);
    StreamTokenizer tokenizer(&source);
    EXPECT_EQ(AllTokens(tokenizer), (std::vector<std::string>{"alpha", "beta", "gamma"}));
    EXPECT_TRUE(tokenizer.IsEnd());
}

TEST(StreamTokenizerTest, RecordsLastDelimiterAndAcceptsNewDelimiterSet) {
    testing::TrickleInputStream source("a,b c\n", 64);
    StreamTokenizer tokenizer(&source);
    ASSERT_TRUE(tokenizer.Next());
    EXPECT_EQ(tokenizer.GetToken(), "a,b");
    EXPECT_EQ(tokenizer.GetLastDelimiter(), ' ');
    testing::TrickleInputStream second("a,b c\n", 64);
    StreamTokenizer comma(&second);
    comma.SetDelimiters(std::string(StreamTokenizer::kDefaultDelimiters) + ",");
    EXPECT_EQ(AllTokens(comma), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(comma.GetLastDelimiter(), '\n');
}

TEST(StreamTokenizerTest, WithoutSkippingAdjacentDelimitersGiveEmptyTokens) {
    testing::TrickleInputStream source("x\n\ny", 64);
    StreamTokenizer tokenizer(&source, "\n", false);
    ASSERT_TRUE(tokenizer.Next());
    EXPECT_EQ(tokenizer.GetToken(), "x");
    ASSERT_TRUE(tokenizer.Next());
    EXPECT_EQ(tokenizer.GetToken(), "");
    ASSERT_TRUE(tokenizer.Next());
    EXPECT_EQ(tokenizer.GetToken(), "y");
    EXPECT_FALSE(tokenizer.Next());
}

TEST(StreamTokenizerTest, FailingSourceEndsTokenLikeEndOfStream) {
    struct Failing : IInputStream {
        int left = 3;
        std::uint64_t Read(void* buffer, std::uint64_t) override {
            if (left-- <= 0) throw StreamException("InputStreamWrapper::Read()");
            *static_cast<char*>(buffer) = 'k';
            return 1;
        }
    } source;
    StreamTokenizer tokenizer(&source);
    ASSERT_TRUE(tokenizer.Next());
    EXPECT_EQ(tokenizer.GetToken(), "kkk");
    EXPECT_FALSE(tokenizer.Next());
}

TEST(StreamTokenizerTest, FiniteMaximumLengthStopsLongToken) {
    testing::TrickleInputStream source("abcdef", 64);
    StreamTokenizer tokenizer(&source, StreamTokenizer::kDefaultDelimiters, true, 3);
    EXPECT_FALSE(tokenizer.Next());
    EXPECT_EQ(tokenizer.GetToken(), "abcd");
}

}  // namespace
}  // namespace orvane2
