// Inputs found by the fuzz targets, each cut down to the smallest bytes that
// showed the fault.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/foundation/memory_stream.h"
#include "engine/hmm/label_pattern.h"
#include "engine/label/label_analyzer.h"
#include "tests/support/memory_stream_of.h"

namespace orvane2 {
namespace {

using testing::StreamOf;

// A stored pool whose text trie has a node but no bit table: a text added
// afterwards used to be lost by the trie, so adding it again made a second
// pattern instead of returning the first id.
TEST(FuzzRegressionTest, TextAddedToStoredPoolKeepsItsId) {
    const std::string trie("\x01\0\0\0" "\0\0\0\0" "\0\0\0\0" "\0" "\0\0\0\0", 17);
    const std::string no_patterns("\0\0\0\0", 4);
    MemoryStream stream = StreamOf(trie + no_patterns);
    LabelAnalyzer analyzer;
    analyzer.SetFormat("*^*-*+*=*");
    LabelPatternPool pool(&analyzer);
    pool.FromStream(stream);
    const std::uint32_t id = LabelPattern::AddPattern(pool, "*-a+*");
    ASSERT_NE(id, kInvalidPatternId);
    EXPECT_EQ(LabelPattern::AddPattern(pool, "*-a+*"), id);
    EXPECT_EQ(pool.GetSize(), 1u);
}

}  // namespace
}  // namespace orvane2
