#include "engine/foundation/memory_stream.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/engine/foundation/support/test_streams.h"

namespace orvane2 {
namespace {

std::string Contents(const MemoryStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
}

TEST(MemoryStreamTest, WriteAfterSeekPastEndLeavesZeroGap) {
    MemoryStream stream;
    EXPECT_EQ(stream.Seek(10, FROM_BEGIN), 10u);
    EXPECT_EQ(stream.Write("ab", 2), 2u);
    EXPECT_EQ(stream.GetSize(), 12u);
    EXPECT_EQ(stream.GetPosition(), 12u);
    EXPECT_EQ(Contents(stream), std::string(10, '\0') + "ab");
}

TEST(MemoryStreamTest, ReadAndWriteShareOnePosition) {
    MemoryStream stream;
    stream.Write("hello world", 11);
    stream.Seek(-5, FROM_CURRENT);
    char buffer[16] = {};
    EXPECT_EQ(stream.Read(buffer, 16), 5u);
    EXPECT_EQ(std::string(buffer, 5), "world");
    EXPECT_EQ(stream.Read(buffer, 16), 0u);
    stream.Seek(0, FROM_BEGIN);
    stream.Write("J", 1);  // overwrites in place
    EXPECT_EQ(Contents(stream), "Jello world");
    EXPECT_EQ(stream.Write("x", 0), 0u);
}

TEST(MemoryStreamTest, RefusedSeekKeepsPosition) {
    MemoryStream stream;
    stream.Write("abc", 3);
    try {
        stream.Seek(-1, FROM_BEGIN);
        FAIL();
    } catch (const std::range_error& e) {
        EXPECT_STREQ(e.what(), "Failed to seek memory stream. Out of range.");
    }
    EXPECT_THROW(stream.Seek(-4, FROM_CURRENT), std::range_error);
    try {
        stream.Seek(0, FROM_END);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Failed to seek memory stream. Unknown base.");
    }
    EXPECT_EQ(stream.GetPosition(), 3u);
}

TEST(MemoryStreamTest, FromStreamOfExactlyOneStepMakesTwoReads) {
    testing::TrickleInputStream source(std::string(MemoryStream::kLoadStep, 'z'), MemoryStream::kLoadStep);
    MemoryStream stream;
    stream.Write("old", 3);
    stream.FromStream(source);
    EXPECT_EQ(source.calls(), 2);
    EXPECT_EQ(stream.GetSize(), MemoryStream::kLoadStep);
    EXPECT_EQ(stream.GetPosition(), 0u);
}

TEST(MemoryStreamTest, FromStreamStopsAtFirstShortReadAndToStreamWritesAll) {
    // A source delivering less than a step per call is taken to have ended.
    const std::string data = "0123456789";
    testing::TrickleInputStream source(data, 4);
    MemoryStream stream;
    stream.FromStream(source);
    EXPECT_EQ(Contents(stream), "0123");

    MemoryStream whole;
    testing::TrickleInputStream full(data, MemoryStream::kLoadStep);
    whole.FromStream(full);
    whole.Seek(7, FROM_BEGIN);
    testing::StringOutputStream out;
    whole.ToStream(out);
    EXPECT_EQ(out.bytes, data);  // independent of the position
}

}  // namespace
}  // namespace orvane2
