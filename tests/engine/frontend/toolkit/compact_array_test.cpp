#include "engine/frontend/toolkit/compact_array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/foundation/exceptions.h"
#include "engine/foundation/memory_stream.h"
#include "engine/foundation/stream_adapters.h"
#include "engine/frontend/toolkit/array_io.h"

namespace orvane2 {
namespace {

template <typename T>
std::string PlainBytes(const std::vector<T>& values) {
    std::string bytes(values.size() * sizeof(T), '\0');
    if (!values.empty()) std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

template <typename T>
std::string Written(const CompactArray<T>& array) {
    MemoryStream stream;
    array.Write(stream);
    const std::vector<std::uint8_t>& buffer = stream.GetBuffer();
    return std::string(buffer.begin(), buffer.end());
}

template <typename T>
CompactArray<T> ReadBack(const std::vector<T>& values) {
    ConverterFromStringToInputStream stream(PlainBytes(values));
    CompactArray<T> array;
    array.Read(stream, values.size());
    return array;
}

// Same bits, so that -0.0 and NaN payloads count too.
void ExpectSameDoubles(const CompactArray<double>& array, const std::vector<double>& values) {
    ASSERT_EQ(array.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double got = array[i];
        ASSERT_EQ(std::memcmp(&got, &values[i], sizeof got), 0) << "at " << i;
    }
}

TEST(CompactArrayTest, UnsignedValuesTakeTheNarrowestWidthThatHoldsTheMaximum) {
    struct Case {
        std::uint64_t maximum;
        unsigned bytes;
    };
    const Case cases[] = {{0, 1},
                          {255, 1},
                          {256, 2},
                          {65535, 2},
                          {65536, 4},
                          {0xFFFFFFFFull, 4},
                          {0x100000000ull, 8},
                          {std::numeric_limits<std::uint64_t>::max(), 8}};
    for (const Case& c : cases) {
        const std::vector<std::uint64_t> values = {0, c.maximum / 3, c.maximum, 1 & c.maximum, c.maximum / 2};
        const CompactArray<std::uint64_t> array = ReadBack(values);
        EXPECT_EQ(array.GetCodeBytes(), c.bytes) << c.maximum;
        EXPECT_EQ(array.ToVector(), values) << c.maximum;
        for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(array[i], values[i]) << c.maximum;
        EXPECT_EQ(Written(array), PlainBytes(values)) << c.maximum;
    }
    // A narrower element type never widens past itself.
    const std::vector<std::uint16_t> shorts = {7, 65535, 300};
    EXPECT_EQ(ReadBack(shorts).GetCodeBytes(), 2u);
    EXPECT_EQ(Written(ReadBack(shorts)), PlainBytes(shorts));
}

TEST(CompactArrayTest, WideningAfterNarrowBlocksKeepsEarlierValues) {
    // Over a megabyte of small values, then one that needs 8 bytes: the
    // array widens in the middle of a read and keeps what came before.
    std::vector<std::uint64_t> values(300000);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = i % 251;
    values[200000] = 70000;
    values.back() = 0x123456789ull;
    const CompactArray<std::uint64_t> array = ReadBack(values);
    EXPECT_EQ(array.GetCodeBytes(), 8u);
    EXPECT_EQ(array.ToVector(), values);
}

TEST(CompactArrayTest, DoublesWithAtMost65536DistinctValuesBecomeIndices) {
    std::mt19937_64 random(5);
    struct Case {
        std::uint64_t distinct;
        bool indexed;
    };
    for (const Case c : {Case{1, true}, Case{693, true}, Case{65536, true}, Case{65537, false}}) {
        std::vector<double> values(400000);
        for (std::size_t i = 0; i < values.size(); ++i) {
            // Every distinct value appears, in a shuffled order.
            values[i] = i < c.distinct ? static_cast<double>(i) * 0.1 : static_cast<double>(random() % c.distinct) * 0.1;
        }
        std::shuffle(values.begin(), values.end(), random);
        const CompactArray<double> array = ReadBack(values);
        EXPECT_EQ(array.IsIndexed(), c.indexed) << c.distinct;
        EXPECT_EQ(array.GetCodeBytes(), c.indexed ? 2u : 8u) << c.distinct;
        ExpectSameDoubles(array, values);
        EXPECT_EQ(Written(array), PlainBytes(values)) << c.distinct;
    }
}

TEST(CompactArrayTest, DoublesKeepTheirExactBits) {
    const double nan_payload = [] {
        const std::uint64_t bits = 0x7ff8000000000123ull;
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }();
    std::vector<double> odd = {0.0,
                               -0.0,
                               nan_payload,
                               std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::denorm_min(),
                               0.1 + 0.2,
                               0.3};
    std::vector<double> values;
    for (int repeat = 0; repeat < 50; ++repeat) values.insert(values.end(), odd.begin(), odd.end());
    const CompactArray<double> array = ReadBack(values);
    EXPECT_TRUE(array.IsIndexed());
    ExpectSameDoubles(array, values);
    EXPECT_EQ(Written(array), PlainBytes(values));
}

TEST(CompactArrayTest, ShortArraysOfDistinctDoublesStayPlain) {
    // 93 distinct counts: indices and their table would outweigh the array.
    std::vector<double> values(93);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i * i);
    const CompactArray<double> array = ReadBack(values);
    EXPECT_FALSE(array.IsIndexed());
    ExpectSameDoubles(array, values);
}

TEST(CompactArrayTest, ChangesTurnIndexedDoublesPlainAndWidenIntegers) {
    std::vector<double> counts(1000, 0.0);
    counts[3] = 2.0;
    CompactArray<double> level = ReadBack(counts);
    ASSERT_TRUE(level.IsIndexed());
    level.Set(3, level[3] + 0.5);
    level.Set(999, 7.25);
    level.PushBack(-1.0);
    EXPECT_FALSE(level.IsIndexed());
    counts[3] = 2.5;
    counts[999] = 7.25;
    counts.push_back(-1.0);
    ExpectSameDoubles(level, counts);

    CompactArray<std::uint32_t> ids;
    std::vector<std::uint32_t> expected;
    for (const std::uint32_t value : {1u, 200u, 300u, 70000u, 0xFFFFFFFFu}) {
        ids.PushBack(value);
        expected.push_back(value);
    }
    EXPECT_EQ(ids.GetCodeBytes(), 4u);
    ids.Resize(8, 9);
    expected.resize(8, 9);
    ids.Set(0, 65536);
    expected[0] = 65536;
    EXPECT_EQ(ids.ToVector(), expected);
    ids.Resize(2);
    expected.resize(2);
    EXPECT_EQ(ids.ToVector(), expected);
}

// The same errors and allocation bounds as a plain array read.
TEST(CompactArrayTest, ShortStreamsFailAsAPlainReadAndLeaveTheArrayEmpty) {
    for (const bool seekable : {true, false}) {
        std::vector<std::uint64_t> values(10, 5);
        ConverterFromStringToInputStream source(PlainBytes(values));
        SizeRestrictedInputStream plain(&source, ~0ull);
        IInputStream& stream = seekable ? static_cast<IInputStream&>(source) : plain;
        CompactArray<std::uint64_t> array;
        array.PushBack(1);
        try {
            array.Read(stream, 0x40000000u);
            FAIL();
        } catch (const StreamException& e) {
            EXPECT_STREQ(e.what(), "ByteArrayReader::FromStream() end of stream");
        }
        EXPECT_TRUE(array.empty());
        EXPECT_LT(array.GetHeapBytes(), 1u << 22);
    }
    CompactArray<double> empty;
    ConverterFromStringToInputStream nothing(std::string{});
    empty.Read(nothing, 0);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(Written(empty), "");
}

TEST(CompactArrayTest, ReadLeavesTheStreamRightAfterTheValues) {
    std::vector<std::uint32_t> values(3 * 262144 + 5);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::uint32_t>(i);
    std::string bytes = PlainBytes(values);
    const std::uint32_t marker = 0xabcdef01u;
    bytes.append(reinterpret_cast<const char*>(&marker), 4);
    ConverterFromStringToInputStream stream(bytes);
    CompactArray<std::uint32_t> array;
    array.Read(stream, values.size());
    EXPECT_EQ(array.ToVector(), values);
    EXPECT_EQ(array.GetHeapBytes(), values.size() * 4);
    EXPECT_EQ(stream.ReadValue<std::uint32_t>(), marker);
}

}  // namespace
}  // namespace orvane2
