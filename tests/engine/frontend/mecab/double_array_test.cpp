#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/frontend/mecab/double_array.h"

namespace {

using Darts::DoubleArrayImpl;
using Darts::result_pair_type;

struct Built {
    std::vector<std::string> keys;
    DoubleArrayImpl da;
    int rc = 0;
};

void Build(Built& b, const std::vector<std::string>& keys, const std::vector<std::int32_t>& values = {}) {
    b.keys = keys;
    std::vector<const char*> ptrs;
    std::vector<std::size_t> lens;
    for (const std::string& k : b.keys) {
        ptrs.push_back(k.data());
        lens.push_back(k.size());
    }
    b.rc = b.da.build(ptrs.size(), ptrs.data(), lens.data(), values.empty() ? nullptr : values.data());
}

Darts::DoubleArrayUnit UnitAt(const DoubleArrayImpl& da, std::size_t i) {
    Darts::DoubleArrayUnit u;
    std::memcpy(&u, static_cast<const char*>(da.array()) + 8 * i, 8);
    return u;
}

TEST(DoubleArray, RootTakesBaseOneAndTheArrayEndsWith257FreeUnits) {
    Built b;
    Build(b, {"a"}, {7});
    ASSERT_EQ(b.rc, 0);
    EXPECT_EQ(UnitAt(b.da, 0).base, 1);
    EXPECT_EQ(UnitAt(b.da, 0).check, 0u);
    // 'a' = 0x61, code 0x62: child at unit 1 + 0x62 = 99.
    EXPECT_EQ(UnitAt(b.da, 99).check, 1u);
    const auto leaf_base = static_cast<std::size_t>(UnitAt(b.da, 99).base);
    EXPECT_EQ(UnitAt(b.da, leaf_base).check, leaf_base);
    EXPECT_EQ(UnitAt(b.da, leaf_base).base, -7 - 1);
    std::size_t last_used = 0;
    for (std::size_t i = 0; i < b.da.size(); ++i)
        if (UnitAt(b.da, i).check != 0 || i == 0) last_used = i;
    EXPECT_EQ(b.da.size(), last_used + 1 + 257);
}

TEST(DoubleArray, ExactAndPrefixSearches) {
    Built b;
    Build(b, {"", "ab", "abc", "abd", "b"}, {10, 20, 30, 40, 50});
    ASSERT_EQ(b.rc, 0);
    struct Case {
        std::string key;
        std::int32_t value;
    };
    const Case exact[] = {{"", 10},  {"ab", 20}, {"abc", 30},  {"abd", 40},
                          {"b", 50}, {"a", -1},  {"abcd", -1}, {"c", -1}};
    for (const Case& c : exact)
        EXPECT_EQ(b.da.exactMatchSearch(c.key.data(), c.key.size()).value, c.value) << c.key;

    result_pair_type r[8];
    const std::string key = "abcx";
    ASSERT_EQ(b.da.commonPrefixSearch(key.data(), r, 8, key.size()), 3u);
    EXPECT_EQ(r[0].value, 10);
    EXPECT_EQ(r[0].length, 0u);
    EXPECT_EQ(r[1].value, 20);
    EXPECT_EQ(r[1].length, 2u);
    EXPECT_EQ(r[2].value, 30);
    EXPECT_EQ(r[2].length, 3u);
}

TEST(DoubleArray, CapacityLimitsWrittenResultsButNotTheCount) {
    Built b;
    Build(b, {"a", "ab", "abc"});
    ASSERT_EQ(b.rc, 0);
    result_pair_type r[2] = {{-5, 99}, {-5, 99}};
    EXPECT_EQ(b.da.commonPrefixSearch("abc", r, 1, 3), 3u);
    EXPECT_EQ(r[0].value, 0);
    EXPECT_EQ(r[1].value, -5);
}

TEST(DoubleArray, DuplicateKeyKeepsItsFirstValue) {
    Built b;
    Build(b, {"x", "x", "y"}, {1, 2, 3});
    ASSERT_EQ(b.rc, 0);
    EXPECT_EQ(b.da.exactMatchSearch("x", 1).value, 1);
    EXPECT_EQ(b.da.exactMatchSearch("y", 1).value, 3);
}

TEST(DoubleArray, BuildErrors) {
    struct Case {
        std::vector<std::string> keys;
        std::vector<std::int32_t> values;
        int rc;
    };
    const Case cases[] = {
        {{"b", "a"}, {}, -3},
        {{"abc", "ab"}, {}, -3},
        {{"a", "b"}, {1, -1}, -2},
        {{"a", std::string("\x80", 1), std::string("\xff", 1)}, {}, 0},
        {{std::string("\x80", 1), "a"}, {}, -3},
    };
    for (const Case& c : cases) {
        Built b;
        Build(b, c.keys, c.values);
        EXPECT_EQ(b.rc, c.rc);
    }
}

TEST(DoubleArray, HighBytesAreFound) {
    Built b;
    Build(b, {"a", std::string("\x80", 1), std::string("\xff\xfe", 2)});
    ASSERT_EQ(b.rc, 0);
    EXPECT_EQ(b.da.exactMatchSearch("\x80", 1).value, 1);
    EXPECT_EQ(b.da.exactMatchSearch("\xff\xfe", 2).value, 2);
}

TEST(DoubleArray, EmptyArrayFindsNothing) {
    DoubleArrayImpl da;
    EXPECT_EQ(da.build(0, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(da.size(), 0u);
    result_pair_type r[1];
    EXPECT_EQ(da.commonPrefixSearch("abc", r, 1, 3), 0u);
    EXPECT_EQ(da.exactMatchSearch("", 0).value, -1);
}

TEST(DoubleArray, DamagedUnitsNeverLeadOutsideTheArray) {
    // Units whose bases point anywhere: every search step is bounded by
    // the unit count (the sanitizer build checks the reads), and a step that
    // leaves the array, meets a negative base or lands on a unit checked for
    // another parent ends the search. Among the damage one entry is whole:
    // the key "\x01" (unit 3, its end at unit 4) with value 7.
    const std::vector<Darts::DoubleArrayUnit> units = {{1, 0}, {0x7FFFFFF0, 1}, {-5, 1},
                                                       {4, 1}, {-8, 4},         {-0x7FFFFFFF - 1, 3}};
    DoubleArrayImpl da;
    da.set_array(units.data(), units.size());
    for (int c = 0; c < 256; ++c) {
        const int expected = c == 1 ? 7 : -1;
        EXPECT_EQ(da.exactMatchSearch(std::string(1, static_cast<char>(c)).data(), 1).value, expected) << c;
        for (int d : {0, 1, 3, 4, 5, 250, 255}) {
            const char key[3] = {static_cast<char>(c), static_cast<char>(d), 0};
            EXPECT_EQ(da.exactMatchSearch(key, 2).value, -1) << c << " " << d;
            result_pair_type r[4] = {};
            const std::size_t found = da.commonPrefixSearch(key, r, 4, 2);
            ASSERT_EQ(found, c == 1 ? 1u : 0u) << c << " " << d;
            if (found == 1) {
                EXPECT_EQ(r[0].value, 7);
                EXPECT_EQ(r[0].length, 1u);
            }
        }
    }
    // Cut short before the entry's end unit: that unit is not read, and the
    // key is no longer found.
    da.set_array(units.data(), 4);
    EXPECT_EQ(da.exactMatchSearch("\x01", 1).value, -1);
    result_pair_type r[4] = {};
    EXPECT_EQ(da.commonPrefixSearch("\x01", r, 4, 1), 0u);
}

TEST(DoubleArray, ManyKeysRoundTrip) {
    std::vector<std::string> keys;
    for (int i = 0; i < 3000; ++i) keys.push_back("k" + std::to_string(i * 7919 % 100000));
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    Built b;
    Build(b, keys);
    ASSERT_EQ(b.rc, 0);
    for (std::size_t i = 0; i < b.keys.size(); ++i)
        ASSERT_EQ(b.da.exactMatchSearch(b.keys[i].data(), b.keys[i].size()).value, static_cast<int>(i));
}

}  // namespace
