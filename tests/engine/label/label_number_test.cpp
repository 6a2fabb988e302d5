#include "engine/label/label_number.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/string_utility.h"

namespace orvane2 {
namespace {

TEST(LabelNumber, ReadsLikeTheStreamReader) {
    for (const char* text : {"0", "3", "007", "18446744073709551615", "18446744073709551616",
                             "99999999999999999999", "", " 12", "12x", "x", "-1", "+4", "1.5"}) {
        EXPECT_EQ(LabelNumber(text), StringToUInt64(text)) << text;
    }
    EXPECT_EQ(LabelNumber("1234567890123456789"), 1234567890123456789u);
}

TEST(LabelNumber, DecimalTextHasNoSignPaddingOrGrouping) {
    EXPECT_EQ(DecimalText(0), "0");
    EXPECT_EQ(DecimalText(1234567), "1234567");
    EXPECT_EQ(DecimalText(18446744073709551615u), "18446744073709551615");
    EXPECT_EQ(ClampedText(120, 99), "99");
    EXPECT_EQ(ClampedText(7, 9), "7");
}

}  // namespace
}  // namespace orvane2
