/*
 * Checks the n-gram count model and the candidate table as built in memory, after a save and load,
 * and when reading forms that must be refused. Objects are filled through Add, turned into bytes
 * with ToBytes and read back with FromBytes; the loaded object must then give the same answers and
 * save the same bytes. A failed read must leave the object empty, not with its earlier content.
 * Counts are compared exactly, so both sides of a comparison need the same additions in the same
 * order. The helpers in the packed namespace build and compare trigram models for the round-trip
 * tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <stdexcept>
#include <vector>

#include "engine/foundation/exceptions.h"
#include "engine/frontend/toolkit/candidate_table.h"
#include "engine/frontend/toolkit/full_ngrammar.h"
#include "support/stream_bytes.h"

namespace {

using orvane2::CandidateTable;
using orvane2::FullNgrammar;
using orvane2::StreamException;
using toolkit_test::Append;
using toolkit_test::FromBytes;
using toolkit_test::ToBytes;

// The message has to match in full, which tells apart checks that throw the same type. An
// exception that is not a std::logic_error is not caught here and fails the calling test.
void ExpectLogicError(const std::function<void()>& call, const char* message) {
    try {
        call();
        ADD_FAILURE() << "no exception, expected " << message;
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), message);
    }
}

TEST(FullNgrammarTest, UnigramProbabilities) {
    FullNgrammar model({3});
    const std::uint64_t ids[] = {0, 1, 1, 2};
    // Id 1 is added twice among four additions, so its probability is 2 / 4 = 0.5. A list of
    // length 0 asks for the total, and its pointer may be null.
    for (std::uint64_t id : ids) model.Add(&id, 1, 1.0);
    const std::uint64_t one = 1;
    EXPECT_DOUBLE_EQ(model.GetProbability(&one, 1), 0.5);
    EXPECT_DOUBLE_EQ(model.GetCount(nullptr, 0), 4.0);
    // With nothing added the total is 0, and the answer has to be 0 and not the NaN that 0 / 0
    // would give.
    FullNgrammar empty({3});
    EXPECT_EQ(empty.GetProbability(&one, 1), 0.0);
}

TEST(FullNgrammarTest, BigramAddsToEverySuffix) {
    FullNgrammar model({3, 4});           // current ids below 3, previous ids below 4
    const std::uint64_t pair[] = {3, 2};  // previous 3, current 2
    model.Add(pair, 2, 1.0);
    EXPECT_DOUBLE_EQ(model.GetCount(pair + 1, 1), 1.0);  // unigram of the current id
    EXPECT_DOUBLE_EQ(model.GetCount(pair, 2), 1.0);
    EXPECT_DOUBLE_EQ(model.GetCount(nullptr, 0), 1.0);
    // Shares its current id with the added pair but not its previous id, so only the unigram of 2
    // was raised and this bigram stays at 0.
    const std::uint64_t other[] = {2, 2};
    EXPECT_DOUBLE_EQ(model.GetCount(other, 2), 0.0);
    // With length 0 the id is never looked at: 3 would be out of range as a current id, yet the
    // call returns the total.
    const std::uint64_t three = 3;
    EXPECT_DOUBLE_EQ(model.GetCount(&three, 0), 1.0);
    EXPECT_EQ(model.GetOrder(), 2u);
}

TEST(FullNgrammarTest, AddressingCountsBackFromTheCurrentId) {
    // Level 1 index = current * w1 + previous; the stored layout depends on it.
    FullNgrammar model({2, 3});
    // Previous 2 and current 1 give index 1 * 3 + 2 = 5, the last of the six doubles of level 1.
    // With the parts swapped the index would be different, so the test notices a changed order.
    const std::uint64_t list[] = {2, 1};
    model.Add(list, 2, 5.0);
    FullNgrammar loaded;
    auto bytes = ToBytes(model);
    FromBytes(loaded, bytes);
    // u32 levels, f64 total, u32 w0, 2 doubles, u32 w1, 6 doubles.
    ASSERT_EQ(bytes.size(), 4u + 8 + 4 + 16 + 4 + 48);
    double stored = 0;
    // The double starts at byte 76 of 84, which is not a multiple of 8, so it is copied out
    // instead of read through a double pointer.
    std::memcpy(&stored, bytes.data() + 4 + 8 + 4 + 16 + 4 + 8 * (1 * 3 + 2), 8);
    EXPECT_EQ(stored, 5.0);
    EXPECT_DOUBLE_EQ(loaded.GetCount(list, 2), 5.0);
    EXPECT_DOUBLE_EQ(loaded.GetTotal(), 5.0);
}

TEST(FullNgrammarTest, InvalidListsThrow) {
    FullNgrammar model({2, 2});
    const std::uint64_t too_long[] = {0, 0, 0};
    // The current id is the last one and is checked first, at the unigram level. {0, 2} therefore
    // fails before anything is added, while {2, 0} passes that level and fails only at the bigram.
    const std::uint64_t bad_current[] = {0, 2};
    const std::uint64_t bad_previous[] = {2, 0};
    ExpectLogicError([&] { model.Add(too_long, 3, 1); }, "FullNgrammar::Add() ID list size is too large");
    ExpectLogicError([&] { model.GetCount(too_long, 3); }, "FullNgrammar::Add() ID list size is too large");
    ExpectLogicError([&] { model.Add(bad_current, 2, 1); }, "FullNgrammar::Add() ID list is invalid.");
    ExpectLogicError([&] { model.GetCount(bad_previous, 2); },
                     "FullNgrammar::GetCount() ID list is invalid.");
    // The unigram of the valid current id got the value before the bigram
    // failed; the total did not.
    ExpectLogicError([&] { model.Add(bad_previous, 2, 1.0); }, "FullNgrammar::Add() ID list is invalid.");
    EXPECT_DOUBLE_EQ(model.GetCount(bad_previous + 1, 1), 1.0);
    EXPECT_DOUBLE_EQ(model.GetTotal(), 0.0);
}

TEST(FullNgrammarTest, HostileStoredForms) {
    std::vector<std::uint8_t> zero_width;
    Append<std::uint32_t>(zero_width, 1);
    Append<double>(zero_width, 0.0);
    Append<std::uint32_t>(zero_width, 0);
    // Starts with one level, so the order of 0 after the failed read shows that the old content
    // was dropped.
    FullNgrammar model({2});
    try {
        FromBytes(model, zero_width);
        FAIL();
    } catch (const StreamException& e) {
        EXPECT_STREQ(e.what(), "FullNgrammar::FromStream() Width is zero.");
    }
    EXPECT_EQ(model.GetOrder(), 0u);

    // A huge width in a short stream ends at the data, without allocating
    // the whole level first.
    std::vector<std::uint8_t> huge;
    // Level 0 claims 0xFFFFFFFF doubles, about 32 GiB, and the stream holds one. The read has to
    // notice the end of the data after that one.
    Append<std::uint32_t>(huge, 2);
    Append<double>(huge, 0.0);
    Append<std::uint32_t>(huge, 0xFFFFFFFFu);
    Append<double>(huge, 1.0);
    EXPECT_THROW(FromBytes(model, huge), StreamException);
    // Widths whose product cannot be an array size.
    ExpectLogicError(
        [] {
            // Three widths of nearly 2^32 multiply to nearly 2^96, far beyond 64 bits, so a size
            // calculated without an overflow check would wrap to some smaller number.
            FullNgrammar({0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu});
        },
        "FullNgrammar::FullNgrammar() Width is invalid.");
    EXPECT_EQ(model.GetOrder(), 0u);
}

TEST(CandidateTableTest, CandidatesInStoredOrder) {
    CandidateTable table;
    ASSERT_TRUE(table.Add(2, 10, 0.5));
    ASSERT_TRUE(table.Add(2, 11, 0.25));
    ASSERT_TRUE(table.Add(0, 12, 1.0));
    // Candidates of a key must be added in one run. Key 0 ended the run of key 2, so key 2 takes
    // no more, although key 0 itself was accepted after the larger key.
    EXPECT_FALSE(table.Add(2, 13, 1.0));
    // Filled beforehand to show that GetCandidate replaces the content of the vector and does not
    // append to it.
    std::vector<CandidateTable::Candidate> out{{1, 1.0}};
    CandidateTable loaded;
    FromBytes(loaded, ToBytes(table));
    loaded.GetCandidate(2, out);
    EXPECT_EQ(out, (std::vector<CandidateTable::Candidate>{{10, 0.5}, {11, 0.25}}));
    // Key 1 lies between used keys and has no candidates, while 99 lies past the last key; both
    // give an empty list and neither throws.
    loaded.GetCandidate(1, out);
    EXPECT_TRUE(out.empty());
    loaded.GetCandidate(99, out);
    EXPECT_TRUE(out.empty());
}

TEST(CandidateTableTest, HostileStoredForms) {
    // Two candidates are announced but no key that could own them.
    std::vector<std::uint8_t> without_keys;
    Append<std::uint64_t>(without_keys, 0);
    Append<std::uint64_t>(without_keys, 2);
    CandidateTable table;
    try {
        FromBytes(table, without_keys);
        FAIL();
    } catch (const StreamException& e) {
        EXPECT_STREQ(e.what(), "CandidateTable::FromStream() Invalid format.");
    }
    // The single key claims candidates 0 and 1 while the table announces one, so its range ends at
    // 0 + 2 = 2, past the end. Accepting it would let a later lookup read outside the candidates.
    std::vector<std::uint8_t> outside;
    Append<std::uint64_t>(outside, 1);
    Append<std::uint64_t>(outside, 1);
    Append<std::uint32_t>(outside, 2);  // two candidates of a table that holds one
    Append<std::uint64_t>(outside, 0);
    Append<std::uint64_t>(outside, 7);
    Append<double>(outside, 1.0);
    EXPECT_THROW(FromBytes(table, outside), StreamException);
    std::vector<CandidateTable::Candidate> out;
    table.GetCandidate(0, out);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(table.GetKeyCount(), 0u);
}

}  // namespace

namespace packed {

// Trigram counts like a tagger's: mostly zeros, a few hundred whole values.
FullNgrammar TrainedTrigrams(std::uint32_t width, int events, std::mt19937& random) {
    // Whole weights from 1 to 3 keep the sums exact in a double. The distribution includes both
    // ends, hence width - 1 as the largest id.
    FullNgrammar model({width, width, width});
    std::uniform_int_distribution<std::uint64_t> tag(0, width - 1);
    std::uniform_int_distribution<int> weight(1, 3);
    for (int e = 0; e < events; ++e) {
        // A braced list is evaluated from left to right, so the ids are drawn in a fixed order; as
        // arguments of a function call they would not be.
        const std::uint64_t ids[] = {tag(random), tag(random), tag(random)};
        model.Add(ids, 3, weight(random));
    }
    return model;
}

void ExpectSameCounts(const FullNgrammar& a, const FullNgrammar& b, std::uint32_t width) {
    ASSERT_EQ(a.GetOrder(), b.GetOrder());
    EXPECT_EQ(a.GetTotal(), b.GetTotal());
    for (std::uint64_t x = 0; x < width; ++x) {
        for (std::uint64_t y = 0; y < width; ++y) {
            for (std::uint64_t z = 0; z < width; ++z) {
                const std::uint64_t ids[] = {x, y, z};
                // ids + 3 - n is the suffix of length n: n = 1 asks for {z}, n = 2 for {y, z} and
                // n = 3 for the whole list. ASSERT_EQ stops at the first difference, which spares
                // up to 24000 messages at width 20.
                for (std::uint64_t n = 1; n <= 3; ++n) {
                    ASSERT_EQ(a.GetCount(ids + 3 - n, n), b.GetCount(ids + 3 - n, n)) << x << y << z << n;
                }
            }
        }
    }
}

}  // namespace packed

TEST(FullNgrammarTest, ReadCountsAnswerAsTrainedAndSaveTheSameBytes) {
    std::mt19937 random(21);
    // Width 20 gives 8000 trigram cells, so the three rounds save a level of zeros only, one that
    // is almost empty and one with many cells in use.
    for (const int events : {0, 50, 5000}) {
        const FullNgrammar trained = packed::TrainedTrigrams(20, events, random);
        // The copy is what gets saved, so trained stays an untouched reference for the comparison.
        FullNgrammar copy = trained;
        const auto bytes = ToBytes(copy);
        FullNgrammar loaded;
        FromBytes(loaded, bytes);
        packed::ExpectSameCounts(loaded, trained, 20);
        EXPECT_EQ(ToBytes(loaded), bytes) << events;
    }
}

TEST(FullNgrammarTest, AddAfterReadAddsAsBeforeTheSave) {
    std::mt19937 random(22);
    FullNgrammar trained = packed::TrainedTrigrams(12, 3000, random);
    FullNgrammar loaded;
    FromBytes(loaded, ToBytes(trained));
    for (int e = 0; e < 200; ++e) {
        const std::uint64_t ids[] = {random() % 12, random() % 12, random() % 12};
        // Multiples of 0.1 are not exact in binary, so the results agree only if the loaded model
        // kept full doubles and adds in the same order. A value of 0 is drawn too.
        const double value = 0.1 * static_cast<double>(random() % 7);
        trained.Add(ids, 3, value);
        loaded.Add(ids, 3, value);
    }
    packed::ExpectSameCounts(loaded, trained, 12);
    EXPECT_EQ(ToBytes(loaded), ToBytes(trained));
}

TEST(CandidateTableTest, ReadTableAnswersAsBuiltAndSavesTheSameBytes) {
    // Ids from 0 past 32 bits, weights that are not float-exact.
    std::mt19937_64 random(23);
    CandidateTable built;
    std::vector<std::vector<CandidateTable::Candidate>> expected(300);
    // The step 1 + key % 3 visits 0, 1, 3, 4, 6, 7 and so on, leaving 2, 5, 8 as gaps. Visited
    // keys divisible by 5 get no candidates either.
    for (std::uint64_t key = 0; key < expected.size(); key += 1 + key % 3) {
        for (std::uint64_t c = 0; c < key % 5; ++c) {
            const std::uint64_t id = key == 298 ? 0x100000000ull + c : random() % 93;
            const double weight = 1.0 / static_cast<double>(1 + random() % 40000);
            ASSERT_TRUE(built.Add(key, id, weight));
            expected[key].emplace_back(id, weight);
        }
    }
    const auto bytes = ToBytes(built);
    CandidateTable loaded;
    FromBytes(loaded, bytes);
    std::vector<CandidateTable::Candidate> out;
    for (std::uint64_t key = 0; key < expected.size(); ++key) {
        loaded.GetCandidate(key, out);
        EXPECT_EQ(out, expected[key]) << key;
    }
    EXPECT_EQ(ToBytes(loaded), bytes);
    // Growing the read table grows it as the built one.
    ASSERT_TRUE(loaded.Add(298, 5, 0.5));
    ASSERT_TRUE(built.Add(298, 5, 0.5));
    EXPECT_FALSE(loaded.Add(3, 1, 1.0));
    ASSERT_TRUE(loaded.Add(1000, 0xFFFFFFFFFFull, 0.25));
    ASSERT_TRUE(built.Add(1000, 0xFFFFFFFFFFull, 0.25));
    EXPECT_EQ(ToBytes(loaded), ToBytes(built));
}
