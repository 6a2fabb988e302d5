#include "engine/frontend/toolkit/array_io.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/exceptions.h"
#include "engine/foundation/stream_adapters.h"

namespace orvane2 {
namespace {

// `count` int32 values 0, 1, ..., then a marker.
std::string StoredValues(std::uint32_t count, std::uint32_t marker) {
    std::string bytes(count * 4 + 4, '\0');
    for (std::uint32_t k = 0; k < count; ++k) std::memcpy(bytes.data() + 4 * k, &k, 4);
    std::memcpy(bytes.data() + 4 * count, &marker, 4);
    return bytes;
}

// Seekable or plain, the values arrive whole and the stream stands right
// after them; a seekable stream that holds them gets the array in one
// allocation (growing it block by block would hold it twice), and a count
// the stream does not hold is refused without taking memory for it.
TEST(ArrayIo, ReadsWholeArraysInOneAllocationWhenTheStreamHoldsThem) {
    constexpr std::uint32_t kCount = 3 * 262144 + 5;
    constexpr std::uint32_t kMarker = 0xabcdef01u;
    struct Case {
        const char* what;
        bool seekable;
        std::uint64_t count;
        bool fits;
    };
    const Case cases[] = {{"seekable", true, kCount, true},
                          {"plain", false, kCount, true},
                          {"seekable, count past the end", true, 0x40000000u, false},
                          {"plain, count past the end", false, 0x40000000u, false}};
    for (const Case& c : cases) {
        ConverterFromStringToInputStream source(StoredValues(kCount, kMarker));
        SizeRestrictedInputStream plain(&source, ~0ull);
        IInputStream& stream = c.seekable ? static_cast<IInputStream&>(source) : plain;
        std::vector<std::uint32_t> values;
        if (!c.fits) {
            EXPECT_THROW(toolkit_io::ReadArray(stream, c.count, values), StreamException) << c.what;
            EXPECT_LT(values.capacity(), 2u * kCount) << c.what;
            continue;
        }
        toolkit_io::ReadArray(stream, c.count, values);
        ASSERT_EQ(values.size(), kCount) << c.what;
        for (std::uint32_t k = 0; k < kCount; k += 4099) ASSERT_EQ(values[k], k) << c.what;
        EXPECT_EQ(values.back(), kCount - 1) << c.what;
        if (c.seekable) EXPECT_EQ(values.capacity(), kCount) << c.what;
        EXPECT_EQ(stream.ReadValue<std::uint32_t>(), kMarker) << c.what;
    }
}

}  // namespace
}  // namespace orvane2
