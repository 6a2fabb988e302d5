#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/foundation/exceptions.h"
#include "engine/label/analyzed_label.h"
#include "engine/pipeline/constant_parameter_generator.h"
#include "engine/pipeline/exclusive_full_parameter_cache.h"
#include "engine/pipeline/exclusive_parameter_cache.h"
#include "engine/pipeline/parameter_cache.h"
#include "engine/pipeline/parameter_cache_reader.h"
#include "tests/engine/pipeline/core_support/counting_source.h"
#include "tests/support/error_of.h"

namespace orvane2 {
namespace {

using testing::CountingSource;
using ::testing::ElementsAre;
using testing::HoldsFrames;
using ::testing::IsEmpty;
using testing::ReadCall;
using testing::SeekCall;
using testing::SourceCall;

constexpr std::uint64_t kLength = 3;

// The two window caches keep the same window; the tests run on both.
template <typename Cache>
class WindowCacheTest : public ::testing::Test {
protected:
    CountingSource source{kLength};
    Cache cache{&source, kLength};
};

using WindowCaches = ::testing::Types<ParameterCache<double>, ExclusiveParameterCache<double>>;
TYPED_TEST_SUITE(WindowCacheTest, WindowCaches);

TYPED_TEST(WindowCacheTest, GetWithAnEmptyWindowReadsEverythingFromTheSource) {
    GeneratedParameters<double> block(8, kLength);
    EXPECT_EQ(this->cache.Get(5, 8, block), 8u);
    EXPECT_TRUE(HoldsFrames(block, 5, 8));
    EXPECT_THAT(this->source.TakeCalls(), ElementsAre(SeekCall(5), ReadCall(5, 8, 8)));
    EXPECT_EQ(this->cache.GetBegin(), 0u);
    EXPECT_EQ(this->cache.GetEnd(), 0u);
}

TYPED_TEST(WindowCacheTest, OverlappingRequestReadsOnlyTheNewFrames) {
    EXPECT_EQ(this->cache.Cache(0, 12), 12u);
    EXPECT_THAT(this->source.TakeCalls(), ElementsAre(SeekCall(0), ReadCall(0, 12, 12)));
    EXPECT_EQ(this->cache.Cache(10, 5), 5u);
    EXPECT_THAT(this->source.TakeCalls(), ElementsAre(SeekCall(12), ReadCall(12, 3, 3)));
    EXPECT_EQ(this->cache.GetBegin(), 10u);
    EXPECT_EQ(this->cache.GetEnd(), 15u);
    GeneratedParameters<double> block(5, kLength);
    EXPECT_EQ(this->cache.Get(10, 5, block), 5u);
    EXPECT_TRUE(HoldsFrames(block, 10, 5));
    EXPECT_THAT(this->source.TakeCalls(), IsEmpty());
}

TYPED_TEST(WindowCacheTest, AdjacentRequestReplacesTheWindowAndRebases) {
    this->cache.Cache(0, 10);
    this->source.TakeCalls();
    EXPECT_EQ(this->cache.Cache(10, 10), 10u);
    EXPECT_THAT(this->source.TakeCalls(), ElementsAre(SeekCall(10), ReadCall(10, 10, 10)));
    EXPECT_EQ(this->cache.GetBegin(), 10u);
    EXPECT_EQ(this->cache.GetBase(), 10u);
}

TYPED_TEST(WindowCacheTest, BackwardOverlapFillsInFrontWithOneRead) {
    this->cache.Cache(20, 10);
    this->source.TakeCalls();
    EXPECT_EQ(this->cache.Cache(15, 10), 10u);
    EXPECT_THAT(this->source.TakeCalls(), ElementsAre(SeekCall(15), ReadCall(15, 5, 5)));
    EXPECT_EQ(this->cache.GetBegin(), 15u);
    EXPECT_EQ(this->cache.GetEnd(), 25u);
    EXPECT_EQ(this->cache.GetBase(), 15u);
    GeneratedParameters<double> block(10, kLength);
    EXPECT_EQ(this->cache.Get(15, 10, block), 10u);
    EXPECT_TRUE(HoldsFrames(block, 15, 10));
}

TYPED_TEST(WindowCacheTest, ShortSourceEndsTheWindowWhereTheDataEnds) {
    CountingSource short_source(kLength, 13);
    TypeParam cache(&short_source, kLength);
    cache.Cache(0, 12);
    EXPECT_EQ(cache.Cache(10, 5), 3u);
    EXPECT_EQ(cache.GetBegin(), 10u);
    EXPECT_EQ(cache.GetEnd(), 13u);
    // Nothing at all left: the window is empty, both bounds 0.
    EXPECT_EQ(cache.Cache(20, 5), 0u);
    EXPECT_EQ(cache.GetBegin(), 0u);
    EXPECT_EQ(cache.GetEnd(), 0u);
}

TYPED_TEST(WindowCacheTest, GetCombinesSourceFramesAroundTheWindow) {
    this->cache.Cache(10, 10);
    this->source.TakeCalls();
    GeneratedParameters<double> block(20, kLength);
    EXPECT_EQ(this->cache.Get(5, 20, block), 20u);
    EXPECT_TRUE(HoldsFrames(block, 5, 20));
    EXPECT_THAT(this->source.TakeCalls(),
                ElementsAre(SeekCall(5), ReadCall(5, 5, 5), SeekCall(20), ReadCall(20, 5, 5)));
    EXPECT_EQ(this->cache.GetBegin(), 10u);
    EXPECT_EQ(this->cache.GetEnd(), 20u);
}

TYPED_TEST(WindowCacheTest, GetPastTheSourceEndCountsOnlyWhatCame) {
    CountingSource short_source(kLength, 22);
    TypeParam cache(&short_source, kLength);
    cache.Cache(10, 10);
    GeneratedParameters<double> block(10, kLength);
    EXPECT_EQ(cache.Get(15, 10, block), 7u);
    EXPECT_TRUE(HoldsFrames(block, 15, 7));
}

TYPED_TEST(WindowCacheTest, SlidingWindowRebasesOnlyAfter256Frames) {
    std::vector<SourceCall> expected;
    for (std::uint64_t k = 0; k <= 300; ++k) {
        ASSERT_EQ(this->cache.Cache(k, 10), 10u);
        const std::vector<SourceCall> calls = this->source.TakeCalls();
        if (k == 0)
            ASSERT_THAT(calls, ElementsAre(SeekCall(0), ReadCall(0, 10, 10)));
        else
            ASSERT_THAT(calls, ElementsAre(SeekCall(k + 9), ReadCall(k + 9, 1, 1))) << "k = " << k;
        const std::uint64_t base = this->cache.GetBase();
        if (k <= 256) {
            ASSERT_EQ(base, 0u) << "k = " << k;
            ASSERT_EQ(this->cache.GetListSize(), k + 10) << "k = " << k;
        } else {
            ASSERT_EQ(base, 257u) << "k = " << k;
        }
    }
    GeneratedParameters<double> block(10, kLength);
    EXPECT_EQ(this->cache.Get(300, 10, block), 10u);
    EXPECT_TRUE(HoldsFrames(block, 300, 10));
}

TYPED_TEST(WindowCacheTest, ReleaseReturnsTheWindowButKeepsTheList) {
    this->cache.Cache(0, 40);
    const std::uint64_t list = this->cache.GetListSize();
    this->cache.ReleaseCache();
    EXPECT_EQ(this->cache.GetBegin(), 0u);
    EXPECT_EQ(this->cache.GetEnd(), 0u);
    EXPECT_EQ(this->cache.GetBase(), 0u);
    EXPECT_EQ(this->cache.GetListSize(), list);
    this->source.TakeCalls();
    GeneratedParameters<double> block(5, kLength);
    EXPECT_EQ(this->cache.Get(0, 5, block), 5u);
    EXPECT_THAT(this->source.TakeCalls(), ElementsAre(SeekCall(0), ReadCall(0, 5, 5)));
}

TYPED_TEST(WindowCacheTest, BlockOfAnotherVectorLengthIsRefused) {
    this->cache.Cache(0, 5);
    GeneratedParameters<double> wide(5, kLength + 1);
    EXPECT_THROW(this->cache.Get(0, 5, wide), SynthesizerException);
}

TYPED_TEST(WindowCacheTest, FailedSeekKeepsTheTrimmedWindow) {
    this->cache.Cache(0, 20);
    this->source.FailSeeksFrom(20);
    EXPECT_EQ(testing::ErrorOf<SynthesizerException>([&] { this->cache.Cache(10, 20); }),
              "ParameterCache::CacheTargetRange() Failed to seek.");
    EXPECT_EQ(this->cache.GetBegin(), 10u);
    EXPECT_EQ(this->cache.GetEnd(), 20u);
    GeneratedParameters<double> block(10, kLength);
    EXPECT_EQ(this->cache.Get(10, 10, block), 10u);
    EXPECT_TRUE(HoldsFrames(block, 10, 10));
    // A later fill that succeeds still finds its vectors.
    this->source.FailSeeksFrom(CountingSource::kEndless);
    EXPECT_EQ(this->cache.Cache(15, 20), 20u);
    EXPECT_EQ(this->cache.Get(25, 10, block), 10u);
    EXPECT_TRUE(HoldsFrames(block, 25, 10));
}

TEST(ParameterCache, SlidingWindowNeedsOnePoolBlock) {
    CountingSource source(kLength);
    ParameterCache<double> cache(&source, kLength);
    for (std::uint64_t k = 0; k < 1000; ++k) cache.Cache(k, 10);
    EXPECT_EQ(cache.GetPool().GetBlockCount(), 1u);
    EXPECT_EQ(cache.GetPool().GetFreeCount(), 128u - 10u);
}

TEST(ParameterVectorPool, HandsOutTheRowsOfOneBlockLastRowFirst) {
    ParameterVectorPool<double> pool(4);
    double* first = pool.Acquire();
    double* second = pool.Acquire();
    EXPECT_EQ(first - second, 4);
    EXPECT_EQ(pool.GetBlockCount(), 1u);
    EXPECT_EQ(pool.GetFreeCount(), 126u);
    pool.Release(first);
    EXPECT_EQ(pool.Acquire(), first);
    for (int i = 0; i < 127; ++i) pool.Acquire();
    EXPECT_EQ(pool.GetBlockCount(), 2u);
}

TEST(ParameterCache, CachedVectorsFollowTheRebasedList) {
    CountingSource source(kLength);
    ParameterCache<double> cache(&source, kLength);
    for (std::uint64_t k = 0; k <= 300; ++k) cache.Cache(k, 10);
    ASSERT_EQ(cache.GetBase(), 257u);
    for (std::uint64_t frame = 300; frame < 310; ++frame) {
        const double* values = cache.GetCachedParameterVector(frame);
        ASSERT_NE(values, nullptr) << frame;
        EXPECT_EQ(values[1], testing::FrameValue(frame, 1));
    }
    EXPECT_EQ(cache.GetCachedParameterVector(299), nullptr);
    EXPECT_EQ(cache.Cache(305, 0), 0u);  // an empty request empties the window
    EXPECT_EQ(cache.GetEnd(), 0u);
    EXPECT_EQ(cache.GetCachedParameterVector(305), nullptr);
}

TEST(ParameterCache, ListIsExactAndCachedVectorsAreHandedOut) {
    CountingSource source(kLength);
    ParameterCache<double> cache(&source, kLength);
    cache.Cache(0, 12);
    cache.Cache(10, 5);
    EXPECT_EQ(cache.GetListSize(), 15u);
    cache.Cache(11, 2);
    EXPECT_EQ(cache.GetListSize(), 13u);
    const double* frame = cache.GetCachedParameterVector(12);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame[2], testing::FrameValue(12, 2));
    EXPECT_EQ(cache.GetCachedParameterVector(10), nullptr);  // trimmed away
    EXPECT_EQ(cache.GetCachedParameterVector(13), nullptr);
    EXPECT_EQ(cache.GetCachedParameterVector(500), nullptr);
}

TEST(ParameterCache, GetSeekFailureHasItsOwnText) {
    CountingSource source(kLength);
    ParameterCache<double> cache(&source, kLength);
    source.FailSeeksFrom(0);
    GeneratedParameters<double> block(2, kLength);
    EXPECT_EQ(testing::ErrorOf<SynthesizerException>([&] { cache.Get(4, 2, block); }),
              "ParameterCache::Get() Failed to seek.");
}

TEST(ExclusiveParameterCache, RequestInsideTheWindowLeavesItAlone) {
    CountingSource source(kLength);
    ExclusiveParameterCache<double> cache(&source, kLength);
    cache.Cache(0, 12);
    source.TakeCalls();
    EXPECT_EQ(cache.Cache(2, 5), 5u);
    EXPECT_THAT(source.TakeCalls(), IsEmpty());
    EXPECT_EQ(cache.GetBegin(), 0u);
    EXPECT_EQ(cache.GetEnd(), 12u);
}

TEST(ExclusiveParameterCache, ListOnlyGrows) {
    CountingSource source(kLength);
    ExclusiveParameterCache<double> cache(&source, kLength);
    cache.Cache(0, 12);
    cache.Cache(10, 5);
    cache.Cache(11, 2);
    EXPECT_EQ(cache.GetListSize(), 15u);
}

TEST(ExclusiveCaches, CachedVectorsAreNeverHandedOut) {
    CountingSource source(kLength);
    ExclusiveParameterCache<double> window(&source, kLength);
    ExclusiveFullParameterCache<double> full(&source, kLength);
    window.Cache(0, 4);
    full.Cache(0, 4);
    try {
        window.GetCachedParameterVector(1);
        ADD_FAILURE();
    } catch (const SynthesizerException& e) {
        EXPECT_STREQ(
            e.what(),
            "ExclusiveParameterCache::GetCachedParameterVector() This function is not thread safe. Dont call!");
    }
    try {
        full.GetCachedParameterVector(1);
        ADD_FAILURE();
    } catch (const SynthesizerException& e) {
        EXPECT_STREQ(
            e.what(),
            "ExclusiveFullParameterCache::GetCachedParameterVector() This function is not thread safe. "
            "Dont call!");
    }
}

// The full cache keeping doubles, and keeping floats (as for a network's
// output): the frames and the source calls are the same.
template <typename Cache>
class FullCacheTest : public ::testing::Test {};
using FullCacheTypes =
    ::testing::Types<ExclusiveFullParameterCache<double>, ExclusiveFullParameterCache<double, float>>;
TYPED_TEST_SUITE(FullCacheTest, FullCacheTypes);

TYPED_TEST(FullCacheTest, ReadsOnlyTheMissingRuns) {
    CountingSource source(kLength);
    TypeParam cache(&source, kLength);
    EXPECT_EQ(cache.Cache(0, 10), 10u);
    EXPECT_EQ(cache.Cache(20, 10), 10u);
    source.TakeCalls();
    EXPECT_EQ(cache.Cache(0, 30), 30u);
    EXPECT_THAT(source.TakeCalls(), ElementsAre(SeekCall(10), ReadCall(10, 10, 10)));
    GeneratedParameters<double> block(30, kLength);
    EXPECT_EQ(cache.Get(0, 30, block), 30u);
    EXPECT_TRUE(HoldsFrames(block, 0, 30));
    EXPECT_THAT(source.TakeCalls(), IsEmpty());
}

TYPED_TEST(FullCacheTest, StoreGrowsAtLeastTwofold) {
    CountingSource source(kLength);
    TypeParam cache(&source, kLength);
    cache.Cache(0, 10);
    EXPECT_EQ(cache.GetBitmapSize(), 10u);
    cache.Cache(20, 10);
    EXPECT_EQ(cache.GetBitmapSize(), 30u);
    cache.Cache(30, 1);
    EXPECT_EQ(cache.GetBitmapSize(), 60u);
    cache.ReleaseCache();
    EXPECT_EQ(cache.GetBitmapSize(), 0u);
}

TYPED_TEST(FullCacheTest, ShortSourceAndFailedSeek) {
    CountingSource source(kLength, 25);
    TypeParam cache(&source, kLength);
    cache.Cache(0, 10);
    EXPECT_EQ(cache.Cache(5, 30), 20u);
    GeneratedParameters<double> block(30, kLength);
    EXPECT_EQ(cache.Get(20, 10, block), 5u);
    EXPECT_TRUE(HoldsFrames(block, 20, 5));

    CountingSource broken(kLength);
    broken.FailSeeksFrom(1);
    TypeParam failing(&broken, kLength);
    try {
        failing.Cache(4, 2);
        ADD_FAILURE();
    } catch (const SynthesizerException& e) {
        EXPECT_STREQ(e.what(), "FullParameterCache::CacheParameters() Failed to seek upper layer.");
    }
}

TYPED_TEST(FullCacheTest, StoreIsSizedOnceFromTheExpectedFrames) {
    CountingSource source(kLength, 1000);
    TypeParam cache(&source, kLength);
    cache.SetExpectedFrames(1000);
    cache.Cache(0, 10);
    EXPECT_EQ(cache.GetBitmapSize(), 1000u);
    cache.Cache(500, 100);
    EXPECT_EQ(cache.GetBitmapSize(), 1000u);
    // A request past the last frame: the store keeps its size.
    EXPECT_EQ(cache.Cache(990, 40), 10u);
    EXPECT_EQ(cache.GetBitmapSize(), 1000u);
    GeneratedParameters<double> block(10, kLength);
    EXPECT_EQ(cache.Get(990, 10, block), 10u);
    EXPECT_TRUE(HoldsFrames(block, 990, 10));
    // Kept over a release, as Open releases the caches before it sizes them.
    cache.ReleaseCache();
    cache.Cache(0, 1);
    EXPECT_EQ(cache.GetBitmapSize(), 1000u);
}

TYPED_TEST(FullCacheTest, FramesPastTheExpectedOnesAreStillKeptWhenTheSourceHasThem) {
    CountingSource source(kLength, 1005);
    TypeParam cache(&source, kLength);
    cache.SetExpectedFrames(1000);
    EXPECT_EQ(cache.Cache(990, 40), 15u);
    EXPECT_GE(cache.GetBitmapSize(), 1005u);
    GeneratedParameters<double> block(15, kLength);
    source.TakeCalls();
    EXPECT_EQ(cache.Get(990, 15, block), 15u);
    EXPECT_TRUE(HoldsFrames(block, 990, 15));
    EXPECT_THAT(source.TakeCalls(), IsEmpty());
}

TEST(ParameterCacheReader, ReadsThroughTheCacheAtItsOwnPosition) {
    CountingSource source(kLength);
    ExclusiveFullParameterCache<double> cache(&source, kLength);
    ParameterCacheReader<double> reader(&cache, &source);
    AnalyzedLabel labels;
    ASSERT_TRUE(reader.Open(labels));
    EXPECT_EQ(source.TakeCalls().front().kind, 'O');
    GeneratedParameters<double> block(4, kLength);
    EXPECT_EQ(reader.Read(4, block), 4u);
    EXPECT_EQ(reader.GetPosition(), 4u);
    EXPECT_EQ(reader.Seek(-2, FROM_CURRENT), 2u);
    EXPECT_EQ(reader.Read(4, block), 4u);
    EXPECT_TRUE(HoldsFrames(block, 2, 4));
    EXPECT_THROW(reader.Seek(0, FROM_END), SynthesizerException);
    EXPECT_THROW(reader.Seek(-1, FROM_BEGIN), SynthesizerException);
    EXPECT_EQ(cache.GetBitmapSize(), 8u);  // 4, then at least doubled
    reader.Close();
    EXPECT_EQ(cache.GetBitmapSize(), 0u);
    EXPECT_EQ(reader.GetPosition(), 0u);
    EXPECT_EQ(source.TakeCalls().back().kind, 'C');

    source.SetOpenResult(false);
    EXPECT_FALSE(reader.Open(labels));
    ParameterCacheReader<double> without_feeder(&cache);
    EXPECT_TRUE(without_feeder.Open(labels));
}

// One thread slides the window forward while another reads behind and
// inside it; every frame read must be the source's.
TEST(ExclusiveParameterCache, FillingAndReadingThreadsSeeTheSourceFrames) {
    CountingSource source(kLength);
    ExclusiveParameterCache<double> cache(&source, kLength);
    constexpr std::uint64_t kFrames = 20000;
    std::thread filler([&] {
        for (std::uint64_t k = 0; k < kFrames; k += 7) cache.Cache(k, 40);
    });
    GeneratedParameters<double> block(16, kLength);
    bool all_right = true;
    for (std::uint64_t k = 0; k < kFrames && all_right; k += 5) {
        const std::uint64_t n = cache.Get(k, 16, block);
        all_right = n == 16 && HoldsFrames(block, k, 16);
        if ((k / 5) % 97 == 0) cache.ReleaseCache();
    }
    filler.join();
    EXPECT_TRUE(all_right);
}

TYPED_TEST(FullCacheTest, TwoThreadsAskingForTheSameFramesReadThemOnce) {
    CountingSource source(kLength);
    TypeParam cache(&source, kLength);
    constexpr std::uint64_t kFrames = 5000;
    auto reader = [&](bool* ok) {
        GeneratedParameters<double> block(10, kLength);
        *ok = true;
        for (std::uint64_t k = 0; k + 10 <= kFrames && *ok; k += 3)
            *ok = cache.Get(k, 10, block) == 10 && HoldsFrames(block, k, 10);
    };
    bool first = false;
    bool second = false;
    std::thread other(reader, &first);
    reader(&second);
    other.join();
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    // The last request starts at 4989, so frames 0 ... 4998 exist; each is
    // read from the source once.
    EXPECT_EQ(source.FramesRead(), 4999u);
}

TEST(ExclusiveFullParameterCache, FloatStoreHandsOutEachValueRoundedToFloat) {
    const std::vector<double> frame = {0.1, 1.0 / 3.0, -5.25, 1e-3};
    ConstantParameterGenerator<double> source(frame);
    ExclusiveFullParameterCache<double, float> cache(&source, frame.size());
    GeneratedParameters<double> block(4, frame.size());
    ASSERT_EQ(cache.Get(0, 4, block), 4u);
    for (std::uint64_t i = 0; i < 4; ++i) {
        for (std::size_t j = 0; j < frame.size(); ++j)
            EXPECT_EQ(block.GetVector(i)[j], static_cast<double>(static_cast<float>(frame[j])));
    }
}

// A reader element over an exclusive cache opens, reads and closes (each
// open and close releases the cache) while another thread keeps filling the
// same cache; every frame read must still be the source's.
template <typename Cache>
class ExclusiveCacheCycleTest : public ::testing::Test {};
using ExclusiveCacheTypes =
    ::testing::Types<ExclusiveParameterCache<double>, ExclusiveFullParameterCache<double>,
                     ExclusiveFullParameterCache<double, float>>;
TYPED_TEST_SUITE(ExclusiveCacheCycleTest, ExclusiveCacheTypes);

TYPED_TEST(ExclusiveCacheCycleTest, TenThousandOpenReadCloseCyclesWithAFillingThread) {
    CountingSource source(kLength, 400);
    TypeParam cache(&source, kLength);
    ParameterCacheReader<double> reader(&cache);
    std::atomic<bool> done{false};
    std::thread filler([&] {
        for (std::uint64_t k = 0; !done.load(); k = (k + 7) % 400) cache.Cache(k, 40);
    });
    AnalyzedLabel labels;
    GeneratedParameters<double> block(16, kLength);
    bool all_right = true;
    for (int cycle = 0; cycle < 10000 && all_right; ++cycle) {
        all_right = reader.Open(labels);
        const std::uint64_t start = static_cast<std::uint64_t>(cycle % 300);
        reader.Seek(static_cast<std::int32_t>(start), FROM_BEGIN);
        const int reads = 1 + cycle % 4;
        for (int r = 0; r < reads && all_right; ++r) {
            const std::uint64_t first = reader.GetPosition();
            all_right = reader.Read(16, block) == 16 && HoldsFrames(block, first, 16);
        }
        reader.Close();
    }
    done = true;
    filler.join();
    EXPECT_TRUE(all_right);
}

}  // namespace
}  // namespace orvane2
