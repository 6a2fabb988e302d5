#include "engine/foundation/stream_adapters.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/foundation/memory_stream.h"
#include "tests/engine/foundation/support/test_streams.h"

namespace orvane2 {
namespace {

TEST(SizeRestrictedInputStreamTest, DeliversAtMostTheLimit) {
    testing::TrickleInputStream source(std::string(25, 'q'), 3);
    SizeRestrictedInputStream limited(&source, 10);
    char buffer[64];
    std::uint64_t total = 0;
    for (std::uint64_t got; (got = limited.Read(buffer, sizeof buffer)) != 0;) total += got;
    EXPECT_EQ(total, 10u);
    EXPECT_EQ(source.position(), 10u);
    EXPECT_EQ(limited.Read(buffer, sizeof buffer), 0u);
}

TEST(ConverterFromStringToInputStreamTest, ReadsAndSeeksOverItsCopy) {
    std::string text = "abcdef";
    ConverterFromStringToInputStream stream(text);
    text.clear();
    char buffer[8] = {};
    EXPECT_EQ(stream.Read(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    EXPECT_EQ(stream.Seek(-2, FROM_END), 4u);
    EXPECT_EQ(stream.Read(buffer, 8), 2u);
    EXPECT_EQ(std::string(buffer, 2), "ef");
    EXPECT_EQ(stream.Seek(100, FROM_BEGIN), 100u);
    EXPECT_EQ(stream.Read(buffer, 8), 0u);
    EXPECT_EQ(stream.Seek(-99, FROM_CURRENT), 1u);
    try {
        stream.Seek(-2, FROM_CURRENT);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "ConvertFromStringToInputStream::Seek() Target offset is smaller than zero.");
    }
    try {
        stream.Seek(0, 7);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "ConvertFromStringToInputStream::Seek() Unknown base.");
    }
    EXPECT_EQ(stream.GetPosition(), 1u);
}

TEST(InputRandomAccessStreamShifterTest, PositionsCountFromTheBase) {
    MemoryStream source;
    source.Write("0123456789", 10);
    source.Seek(4, FROM_BEGIN);
    InputRandomAccessStreamShifter view(&source);
    EXPECT_EQ(view.GetPosition(), 0u);
    EXPECT_EQ(view.Seek(3, FROM_BEGIN), 3u);
    char c = 0;
    view.Read(&c, 1);
    EXPECT_EQ(c, '7');
    EXPECT_EQ(view.Seek(-4, FROM_CURRENT), 0u);
    EXPECT_THROW(view.Seek(-1, FROM_CURRENT), std::range_error);
    // A negative offset from the view's start is refused before the source moves.
    source.Seek(6, FROM_BEGIN);
    EXPECT_THROW(view.Seek(-1, FROM_BEGIN), std::range_error);
    EXPECT_EQ(source.GetPosition(), 6u);
}

TEST(InputRandomAccessStreamShifterTest, SeeksFromBaseBeyondFourGigabytes) {
    constexpr std::uint64_t kBase = 5'000'000'000ULL;
    testing::VirtualPositionStream source(kBase);
    InputRandomAccessStreamShifter view(&source);
    EXPECT_EQ(view.Seek(1000, FROM_BEGIN), 1000u);
    EXPECT_EQ(source.GetPosition(), kBase + 1000);
    std::uint8_t byte = 0;
    view.Read(&byte, 1);
    EXPECT_EQ(byte, testing::VirtualPositionStream::ByteAt(kBase + 1000));
}

}  // namespace
}  // namespace orvane2
