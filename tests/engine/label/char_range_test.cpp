#include "engine/label/char_range.h"
#include "tests/support/error_of.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace orvane2 {
namespace {

TEST(Utf8CharRange, LeadBytesGiveTheirCharacterLength) {
    const Utf8CharRange range;
    const struct {
        std::uint8_t lead;
        std::uint64_t size;
    } cases[] = {{0x00, 1}, {0x61, 1}, {0x7F, 1}, {0x80, 1}, {0xBF, 1}, {0xC0, 2}, {0xC3, 2},
                 {0xDF, 2}, {0xE0, 3}, {0xE3, 3}, {0xEF, 3}, {0xF0, 4}, {0xF7, 4}, {0xF8, 5},
                 {0xFB, 5}, {0xFC, 6}, {0xFD, 6}, {0xFE, 1}, {0xFF, 1}};
    for (const auto& c : cases) EXPECT_EQ(range.GetCharSize(c.lead), c.size) << int(c.lead);
}

TEST(MultibyteCharRange, RejectsIntervalsThatTouchAnExistingOne) {
    MultibyteCharRange range;
    range.AddRange(2, 0x80, 0x9F);
    EXPECT_EQ(testing::ErrorOf<std::logic_error>([&] { range.AddRange(3, 0x9F, 0xA0); }),
              "Cannot add utf8 char range. (size: 3)");
    EXPECT_THROW(range.AddRange(4, 0x70, 0x80), std::logic_error);
    range.AddRange(3, 0xA0, 0xA0);
    EXPECT_EQ(range.GetCharSize(0xA0), 3u);
    EXPECT_EQ(range.GetCharSize(0x9F), 2u);
    EXPECT_EQ(range.GetCharSize(0x20), 1u);
}

}  // namespace
}  // namespace orvane2
