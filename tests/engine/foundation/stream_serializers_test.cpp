#include "engine/foundation/stream_serializers.h"

#include <gtest/gtest.h>

#include "engine/foundation/exceptions.h"
#include "engine/foundation/memory_stream.h"
#include "tests/engine/foundation/support/test_streams.h"
#include "tests/support/error_of.h"

namespace orvane2 {
namespace {

using testing::Le32;
using testing::Le64;

TEST(StreamSerializersTest, StringMapHasTheDocumentedLayout) {
    std::map<std::string, std::string> table{{"b", ""}, {"a", "1"}};
    testing::StringOutputStream out;
    StreamWritableMap<std::string, std::string>(table).ToStream(out);
    EXPECT_EQ(out.bytes, Le64(2) + Le32(1) + "a" + Le32(1) + "1" + Le32(1) + "b" + Le32(0));
}

TEST(StreamSerializersTest, MapsRoundTrip) {
    std::map<std::string, std::string> text{{"key", "value"}, {"", "empty key"}, {"x", ""}};
    std::map<std::uint64_t, std::uint64_t> numbers{{1, 10}, {0xFFFFFFFFFFFFULL, 2}};
    MemoryStream stream;
    StreamWritableMap<std::string, std::string>(text).ToStream(stream);
    StreamWritableMap<std::uint64_t, std::uint64_t>(numbers).ToStream(stream);
    stream.Seek(0, FROM_BEGIN);
    std::map<std::string, std::string> text_back;
    std::map<std::uint64_t, std::uint64_t> numbers_back;
    StreamReadableMap<std::string, std::string>(text_back).FromStream(stream);
    StreamReadableMap<std::uint64_t, std::uint64_t>(numbers_back).FromStream(stream);
    EXPECT_EQ(text_back, text);
    EXPECT_EQ(numbers_back, numbers);
}

TEST(StreamSerializersTest, RepeatedKeyEmptiesMapAndThrows) {
    const std::string data = Le64(3) + Le64(5) + Le64(1) + Le64(6) + Le64(2) + Le64(5) + Le64(3);
    testing::TrickleInputStream source(data, 100);
    std::map<std::uint64_t, std::uint64_t> target{{99, 99}};
    try {
        StreamReadableMap<std::uint64_t, std::uint64_t>(target).FromStream(source);
        FAIL();
    } catch (const StreamException& e) {
        EXPECT_STREQ(e.what(), "StreamReadableMap::FromStream() Cannot insert key-value pair to map.");
    }
    EXPECT_TRUE(target.empty());
}

TEST(StreamSerializersTest, StringIsCutAtEmbeddedNul) {
    testing::TrickleInputStream source(Le32(5) + std::string("ab\0cd", 5), 2);
    std::string target = "previous";
    StreamReadableString(target).FromStream(source);
    EXPECT_EQ(target, "ab");
    EXPECT_EQ(source.position(), 9u);  // all five bytes consumed
}

TEST(StreamSerializersTest, TruncatedDataThrowsTheDocumentedTexts) {
    struct Case {
        std::string data;
        const char* text;
    };
    const Case cases[] = {
        {std::string("\x01\x00", 2), "cannot read from IInputStream"},
        {Le32(4) + "ab", "ByteArrayReader::FromStream() end of stream"},
        // A huge length is not trusted for an allocation: it fails when the
        // data runs out.
        {Le32(0xFFFFFFFFu) + "abc", "ByteArrayReader::FromStream() end of stream"},
    };
    for (const Case& c : cases) {
        testing::TrickleInputStream source(c.data, 64);
        std::string target;
        EXPECT_EQ(testing::ErrorOf<StreamException>([&] { StreamReadableString(target).FromStream(source); }),
                  c.text);
    }
}

TEST(StreamSerializersTest, HugeMapCountEndsAtEndOfData) {
    testing::TrickleInputStream source(Le64(~0ULL) + Le64(1) + Le64(2), 64);
    std::map<std::uint64_t, std::uint64_t> target;
    StreamReadableMap<std::uint64_t, std::uint64_t> reader(target);
    EXPECT_THROW(reader.FromStream(source), StreamException);
    EXPECT_EQ(target.size(), 1u);
}

}  // namespace
}  // namespace orvane2
