#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/foundation/exceptions.h"
#include "engine/foundation/memory_stream.h"
#include "engine/label/analyzed_label.h"
#include "engine/label/label_analyzer.h"
#include "engine/label/label_formats.h"
#include "engine/label/label_pattern.h"
#include "tests/engine/label/support/five_field_label_test.h"
#include "tests/support/error_of.h"
#include "tests/support/log_capture.h"
#include "tests/support/memory_stream_of.h"

namespace orvane2 {
namespace {

class LabelPatternTest : public testing::FiveFieldLabelTest {};

MemoryStream Rewound(MemoryStream stream) {
    stream.Seek(0, FROM_BEGIN);
    return stream;
}

template <typename T>
std::string Bytes(const std::vector<T>& values) {
    return std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
}

using testing::StreamOf;

TEST_F(LabelPatternTest, SameTextGivesTheSameIdAndOnePattern) {
    const std::uint32_t id = LabelPattern::AddPattern(pool, "*-a+*");
    EXPECT_EQ(LabelPattern::AddPattern(pool, "*-a+*"), id);
    EXPECT_EQ(pool.GetSize(), 1u);
    EXPECT_NE(LabelPattern::AddPattern(pool, "*-b+*"), id);
    EXPECT_EQ(pool.GetSize(), 2u);
}

TEST_F(LabelPatternTest, FixedFieldsMatchWithQuestionMarksForSingleBytes) {
    const std::uint32_t id = LabelPattern::AddPattern(pool, "*-a?+*");
    struct Case {
        const char* label;
        bool matches;
    };
    const std::vector<Case> cases = {
        {"x^y-ab+z=w", true}, {"x^y-ac+z=w", true},  {"x^y-abc+z=w", false},
        {"x^y-a+z=w", false}, {"x^y-ba+z=w", false}, {"x^y-a?+z=w", true},
    };
    for (const Case& c : cases) EXPECT_EQ(pool.GetPattern(id).Match(Label(c.label)), c.matches) << c.label;
    // "*" is no wildcard inside a fixed field.
    const std::uint32_t star = LabelPattern::AddPattern(pool, "*^a*b-*");
    EXPECT_NE(star, kInvalidPatternId);
    EXPECT_FALSE(pool.Match(star, Label("a^acb-c+d=e")));
}

TEST_F(LabelPatternTest, FieldsPastTheLabelDoNotMatch) {
    const std::uint32_t id = LabelPattern::AddPattern(pool, "*+*=n");
    AnalyzedContext shorter;
    shorter.SetField(2, "a");
    EXPECT_FALSE(pool.Match(id, shorter));
    EXPECT_TRUE(pool.Match(id, Label("p^l-c+r=n")));
}

TEST_F(LabelPatternTest, TextTheAnalyzerRefusesGetsTheInvalidId) {
    EXPECT_EQ(LabelPattern::AddPattern(pool, "no delimiters"), kInvalidPatternId);
    EXPECT_EQ(pool.GetSize(), 0u);
    try {
        LabelPattern::AddPattern(pool, "");
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "LabelPattern::AddPattern() Pattern string is empty.");
    }
    EXPECT_FALSE(pool.Match(kInvalidPatternId, Label("a^b-c+d=e")));
    EXPECT_THROW(pool.GetPattern(3), std::out_of_range);
}

TEST_F(LabelPatternTest, SetReplacesAndEmptyTextRemoves) {
    LabelPattern pattern;
    pattern.Set(2, "a");
    pattern.Set(4, "e");
    pattern.Set(2, "b");
    EXPECT_EQ(pattern.GetIndices(), (std::vector<std::uint32_t>{2, 4}));
    EXPECT_EQ(pattern.GetTexts(), (std::vector<std::string>{"b", "e"}));
    pattern.Set(2, "");
    pattern.Set(7, "");
    EXPECT_EQ(pattern.GetIndices(), (std::vector<std::uint32_t>{4}));
    pattern.Clear();
    EXPECT_TRUE(pattern.Match(AnalyzedContext()));  // no fixed field: matches all
}

TEST_F(LabelPatternTest, ListMatchesWhenAnyPatternDoes) {
    LabelPatternList list(&pool);
    EXPECT_FALSE(list.Match(Label("a^b-c+d=e")));
    list.PushBack(LabelPattern::AddPattern(pool, "*-x+*"));
    list.PushBack(LabelPattern::AddPattern(pool, "*-c+*"));
    EXPECT_TRUE(list.Match(Label("a^b-c+d=e")));
    EXPECT_FALSE(list.Match(Label("a^b-y+d=e")));
}

TEST_F(LabelPatternTest, PoolAndListSurviveTheirStoredForm) {
    LabelPattern::AddPattern(pool, "*-a+*");
    LabelPattern::AddPattern(pool, "p^*+n=*");
    LabelPatternList list(&pool);
    list.PushBack(1);
    MemoryStream stored;
    pool.ToStream(stored);
    list.ToStream(stored);

    LabelPatternPool loaded(&analyzer);
    LabelPattern::AddPattern(loaded, "*-z+*");  // replaced by the load
    LabelPattern::AddPattern(loaded, "*-y+*");
    LabelPattern::AddPattern(loaded, "*-w+*");
    LabelPatternList loaded_list(&loaded);
    MemoryStream in = Rewound(std::move(stored));
    loaded.FromStream(in);
    loaded_list.FromStream(in);
    ASSERT_EQ(loaded.GetSize(), 2u);
    EXPECT_TRUE(loaded.Match(0, Label("q^r-a+s=t")));
    EXPECT_TRUE(loaded_list.Match(Label("p^r-a+n=t")));
    EXPECT_FALSE(loaded_list.Match(Label("p^r-a+m=t")));
    EXPECT_EQ(LabelPattern::AddPattern(loaded, "p^*+n=*"), 1u);  // the trie came along
    EXPECT_EQ(LabelPattern::AddPattern(loaded, "*-z+*"), 2u);
}

TEST_F(LabelPatternTest, DamagedStoredPatternsAreRefused) {
    const auto u32 = [](std::uint32_t v) { return Bytes(std::vector<std::uint32_t>{v}); };
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"texts of length 0", u32(1) + u32(2) + u32(0), "Filed to load LabelPattern from stream."},
        {"fewer texts than fields", u32(2) + u32(1) + u32(2) + u32(2) + std::string("a\0", 2),
         "Filed to load LabelPattern from stream."},
        {"more texts than fields", u32(1) + u32(1) + u32(4) + std::string("a\0b\0", 4),
         "Filed to load LabelPattern from stream."},
        {"text without its end", u32(1) + u32(1) + u32(2) + std::string("ab", 2),
         "Filed to load LabelPattern from stream."},
        {"huge field count", u32(0xFFFFFFF0u) + u32(1), "cannot read from IInputStream"},
        {"huge text length", u32(1) + u32(1) + u32(0xFFFFFFF0u) + "ab", "cannot read from IInputStream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LabelPattern pattern;
        pattern.Set(1, "keep");
        MemoryStream stream = StreamOf(c.bytes);
        EXPECT_EQ(testing::ErrorOf<StreamException>([&] { pattern.FromStream(stream); }), c.message);
    }
}

TEST_F(LabelPatternTest, StoredListsMayNameOnlyPatternsOfThePool) {
    LabelPattern::AddPattern(pool, "*-a+*");
    LabelPatternList list(&pool);
    MemoryStream stream = StreamOf(Bytes(std::vector<std::uint32_t>{2, 0, 1}));
    EXPECT_THROW(list.FromStream(stream), StreamException);
    EXPECT_TRUE(list.GetIds().empty());
    MemoryStream good = StreamOf(Bytes(std::vector<std::uint32_t>{1, 0}));
    list.FromStream(good);
    EXPECT_EQ(list.GetIds(), (std::vector<std::uint32_t>{0}));
}

TEST_F(LabelPatternTest, FailedPoolLoadLeavesAnEmptyConsistentPool) {
    LabelPattern::AddPattern(pool, "*-a+*");
    LabelPattern::AddPattern(pool, "*-b+*");
    MemoryStream stored;
    pool.ToStream(stored);
    std::string bytes(4096, '\0');
    stored.Seek(0, FROM_BEGIN);
    bytes.resize(stored.Read(bytes.data(), bytes.size()));
    MemoryStream cut = StreamOf(bytes.substr(0, bytes.size() - 3));
    LabelPatternPool loaded(&analyzer);
    EXPECT_THROW(loaded.FromStream(cut), StreamException);
    EXPECT_EQ(loaded.GetSize(), 0u);
    EXPECT_EQ(LabelPattern::AddPattern(loaded, "*-b+*"), 0u);
}

// Random bytes must never crash the readers: they fail with an exception.
TEST_F(LabelPatternTest, RandomBytesAreRefusedWithoutHarm) {
    LabelPattern::AddPattern(pool, "*-a+*");
    MemoryStream stored;
    pool.ToStream(stored);
    std::string good(4096, '\0');
    stored.Seek(0, FROM_BEGIN);
    good.resize(stored.Read(good.data(), good.size()));
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes = good;
        const int flips = 1 + round % 6;
        for (int f = 0; f < flips; ++f) bytes[random() % bytes.size()] = static_cast<char>(random());
        if (round % 3 == 0) bytes.resize(random() % bytes.size());
        MemoryStream stream = StreamOf(bytes);
        LabelPatternPool loaded(&analyzer);
        try {
            loaded.FromStream(stream);
            for (std::uint32_t id = 0; id < loaded.GetSize() + 2; ++id) loaded.Match(id, Label("a^b-a+d=e"));
            LabelPattern::AddPattern(loaded, "*-a+*");
            LabelPattern::AddPattern(loaded, "*-q+*");
        } catch (const std::exception&) {
        }
    }
}

// The public HMM voices' layout writes "@" where ours writes "^" in /H:, so
// "=N@" runs both around p5 and around h2. A pattern that fits both must not
// quietly test the first; one that fits once is placed there.
TEST(LabelPatternPlacement, APatternThatFitsTwoFieldsIsRefusedWithItsReason) {
    std::string voice_layout(kTalkerLabelFormat);
    voice_layout.replace(voice_layout.find("/H:*=*^*"), 8, "/H:*=*@*");
    constexpr std::uint32_t kP5 = 4, kH2 = 44;
    struct Case {
        const std::string* format;
        const char* pattern;
        std::uint32_t field;  // the one field it tests; kInvalidPatternId when refused
    };
    const std::string talker(kTalkerLabelFormat);
    const std::vector<Case> cases = {
        {&voice_layout, "*=3@*", kInvalidPatternId},
        {&voice_layout, "*=x@*", kInvalidPatternId},
        {&voice_layout, "*/H:*=3@*", kH2},
        {&voice_layout, "*+a=3@*", kP5},
        {&talker, "*=3^*", kH2},
        {&talker, "*=3@*", kP5},
        {&talker, "*-a+*", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        LabelAnalyzer analyzer;
        analyzer.SetFormat(*c.format);
        LabelPatternPool pool(&analyzer);
        sorvel_test::CaptureLog();
        const std::uint32_t id = LabelPattern::AddPattern(pool, c.pattern);
        const std::string log = sorvel_test::TakeCapturedLog();
        if (c.field == kInvalidPatternId) {
            EXPECT_EQ(id, kInvalidPatternId);
            EXPECT_NE(log.find(std::string("label pattern \"") + c.pattern + "\" refused: it fits the label format in more than one way"),
                      std::string::npos)
                << log;
            continue;
        }
        ASSERT_NE(id, kInvalidPatternId) << log;
        const std::vector<std::uint32_t>& fields = pool.GetPattern(id).GetIndices();
        ASSERT_FALSE(fields.empty());
        EXPECT_EQ(fields.back(), c.field);
    }
}

}  // namespace
}  // namespace orvane2
