#include "engine/label/label_analyzer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/label/analyzed_label.h"
#include "engine/label/label_formats.h"

namespace orvane2 {
namespace {

// Records every reported field in order.
class Recorder : public LabelAnalyzer::IResult {
public:
    void SetField(std::uint64_t index, const std::string& value) override {
        calls.emplace_back(index, value);
    }
    std::vector<std::pair<std::uint64_t, std::string>> calls;
};

// Joins values with the delimiters of a pattern, splitting the pattern on
// runs of '*' independently of the analyzer.
std::string Join(std::string_view pattern, const std::vector<std::string>& values) {
    std::vector<std::string> delimiters(1);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '*') {
            while (i + 1 < pattern.size() && pattern[i + 1] == '*') ++i;
            delimiters.emplace_back();
        } else {
            delimiters.back() += pattern[i];
        }
    }
    std::string line = delimiters[0];
    for (std::size_t i = 0; i < values.size(); ++i) line += values[i] + delimiters.at(i + 1);
    return line;
}

LabelAnalyzer Talker() {
    LabelAnalyzer analyzer;
    analyzer.SetFormat(std::string(kTalkerLabelFormat));
    return analyzer;
}

TEST(LabelFormats, PatternsHaveTheirLengthsAndFieldCounts) {
    struct Case {
        std::string_view pattern;
        std::size_t length;
        std::uint64_t fields;
    };
    for (const Case& c : {Case{kTalkerLabelFormat, 125, 53}, Case{kJapaneseTalkerLabelFormat, 992, 144},
                          Case{kSingerLabelFormat, 255, 118}}) {
        EXPECT_EQ(c.pattern.size(), c.length);
        LabelAnalyzer analyzer;
        analyzer.SetFormat(std::string(c.pattern));
        EXPECT_EQ(analyzer.GetFieldCount(), c.fields);
        EXPECT_EQ(analyzer.GetDelimiters().front(), "");
        EXPECT_EQ(analyzer.GetDelimiters().back(), "");
    }
}

TEST(LabelAnalyzer, TalkerLineSplitsIntoAllFieldsFromLastToFirst) {
    std::vector<std::string> values;
    for (int i = 0; i < 53; ++i) values.push_back("v" + std::to_string(i));
    const LabelAnalyzer analyzer = Talker();
    Recorder recorder;
    ASSERT_TRUE(analyzer.Analyze(Join(kTalkerLabelFormat, values), recorder));
    ASSERT_EQ(recorder.calls.size(), 53u);
    for (std::size_t i = 0; i < 53; ++i) {
        EXPECT_EQ(recorder.calls[i].first, 52 - i);
        EXPECT_EQ(recorder.calls[i].second, values[52 - i]);
    }
}

TEST(LabelAnalyzer, JapaneseLineRoundTripsThroughContext) {
    std::vector<std::string> values;
    for (int i = 0; i < 144; ++i) values.push_back(std::to_string(i * 7));
    LabelAnalyzer analyzer;
    analyzer.SetFormat(std::string(kJapaneseTalkerLabelFormat));
    AnalyzedContext context;
    ASSERT_TRUE(analyzer.Analyze(Join(kJapaneseTalkerLabelFormat, values), context));
    EXPECT_EQ(context.GetFields(), values);
}

TEST(LabelAnalyzer, LinesThatDoNotFitReportNothing) {
    std::vector<std::string> values(53, "a");
    const std::string good = Join(kTalkerLabelFormat, values);
    std::vector<std::string> empty_inside = values;
    empty_inside[10] = "";
    std::vector<std::string> empty_last = values;
    empty_last[52] = "";
    std::string missing_delimiter = good;
    missing_delimiter.erase(missing_delimiter.find("/C:"), 3);

    const LabelAnalyzer analyzer = Talker();
    for (const std::string& line : {Join(kTalkerLabelFormat, empty_inside),
                                    Join(kTalkerLabelFormat, empty_last), missing_delimiter, std::string()}) {
        Recorder recorder;
        EXPECT_FALSE(analyzer.Analyze(line, recorder)) << line;
        EXPECT_TRUE(recorder.calls.empty()) << line;
    }
}

TEST(LabelAnalyzer, DelimiterInsideFirstFieldIsCutAtItsFirstOccurrence) {
    std::vector<std::string> values(53, "a");
    values[0] = "b^c";
    const LabelAnalyzer analyzer = Talker();
    AnalyzedContext context;
    ASSERT_TRUE(analyzer.Analyze(Join(kTalkerLabelFormat, values), context));
    EXPECT_EQ(context[0], "b");
    EXPECT_EQ(context[1], "c^a");
}

TEST(LabelAnalyzer, WildcardStandsForWholeFieldsAndReportsThemNot) {
    const LabelAnalyzer analyzer = Talker();
    Recorder star;
    EXPECT_TRUE(analyzer.Analyze("*", star));
    EXPECT_TRUE(star.calls.empty());

    Recorder probe;
    ASSERT_TRUE(analyzer.Analyze("*-k+*", probe));
    ASSERT_EQ(probe.calls.size(), 1u);
    EXPECT_EQ(probe.calls[0].first, 2u);
    EXPECT_EQ(probe.calls[0].second, "k");
}

// A format of 61 fields joined by "-" and a last one after "=", and a label
// of 30 wildcards each followed by "-".
struct ManyDashes {
    ManyDashes() {
        std::string format = "*";
        for (int i = 0; i < 60; ++i) format += "-*";
        analyzer.SetFormat(format + "=*");
        for (int i = 0; i < 30; ++i) wildcards += "*-";
    }
    LabelAnalyzer analyzer;
    std::string wildcards;
};

// A label of many wildcards against a format of many equal delimiters has
// exponentially many ways to place them; the answer must still come at once.
TEST(LabelAnalyzer, ManyWildcardsDoNotMakeTheMatchExplode) {
    const ManyDashes dashes;
    const LabelAnalyzer& analyzer = dashes.analyzer;
    const std::string& label = dashes.wildcards;
    Recorder recorder;
    EXPECT_FALSE(analyzer.Analyze(label + "x", recorder));  // no "=" anywhere
    EXPECT_TRUE(recorder.calls.empty());
    ASSERT_TRUE(analyzer.Analyze(label + "x=y", recorder));
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[0], (std::pair<std::uint64_t, std::string>{61, "y"}));
    EXPECT_EQ(recorder.calls[1], (std::pair<std::uint64_t, std::string>{60, "x"}));
}

// Placing a pattern looks at every way it fits: the many paths of the case
// above all give one placement, so it is taken; a pattern that fits two
// different fields is refused with the fields named.
TEST(LabelAnalyzer, PatternPlacementFindsOneWayThroughManyWildcardsAndRefusesTwo) {
    const ManyDashes dashes;
    const LabelAnalyzer& analyzer = dashes.analyzer;
    const std::string& pattern = dashes.wildcards;
    Recorder recorder;
    std::string reason;
    ASSERT_TRUE(analyzer.AnalyzePattern(pattern + "x=y", recorder, &reason)) << reason;
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[0], (std::pair<std::uint64_t, std::string>{61, "y"}));
    EXPECT_EQ(recorder.calls[1], (std::pair<std::uint64_t, std::string>{60, "x"}));

    Recorder refused;
    EXPECT_FALSE(analyzer.AnalyzePattern("*-x-*", refused, &reason));
    EXPECT_TRUE(refused.calls.empty());
    EXPECT_NE(reason.find("more than one way (fields 1 or 2)"), std::string::npos) << reason;
}

TEST(LabelAnalyzer, OneFieldFormatReportsTheMiddle) {
    LabelAnalyzer analyzer;
    analyzer.SetFormat("<*>");
    struct Case {
        std::string label;
        bool fits;
        std::string value;
    };
    for (const Case& c : {Case{"<abc>", true, "abc"}, Case{"<>", true, ""}, Case{"*", true, "*"},
                          Case{"abc>", false, ""}, Case{"<abc", false, ""}, Case{">", false, ""}}) {
        Recorder recorder;
        EXPECT_EQ(analyzer.Analyze(c.label, recorder), c.fits) << c.label;
        if (c.fits) {
            ASSERT_EQ(recorder.calls.size(), 1u);
            EXPECT_EQ(recorder.calls[0].second, c.value);
        } else {
            EXPECT_TRUE(recorder.calls.empty());
        }
    }
}

TEST(LabelAnalyzer, WithoutFormatEveryLineFitsAndNothingIsReported) {
    LabelAnalyzer analyzer;
    for (const char* line : {"", "a^b", "*"}) {
        Recorder recorder;
        EXPECT_TRUE(analyzer.Analyze(line, recorder));
        EXPECT_TRUE(recorder.calls.empty());
    }
    analyzer.SetFormat(std::string(kTalkerLabelFormat));
    analyzer.SetFormat("");
    EXPECT_TRUE(analyzer.GetDelimiters().empty());
}

TEST(LabelAnalyzer, PatternWithoutWildcardNeverMatches) {
    LabelAnalyzer analyzer;
    analyzer.SetFormat("abc");
    Recorder recorder;
    EXPECT_EQ(analyzer.GetDelimiters().size(), 1u);
    EXPECT_FALSE(analyzer.Analyze("abc", recorder));
}

TEST(LabelAnalyzer, RunOfWildcardsIsOneField) {
    LabelAnalyzer analyzer;
    analyzer.SetFormat("**-***");
    EXPECT_EQ(analyzer.GetFieldCount(), 2u);
    AnalyzedContext context;
    ASSERT_TRUE(analyzer.Analyze("a-b", context));
    EXPECT_EQ(context.GetFields(), (std::vector<std::string>{"a", "b"}));
}

TEST(LabelContextExtractor, FindsTheFieldBetweenTwoDelimiters) {
    const LabelAnalyzer talker = Talker();
    LabelAnalyzer japanese;
    japanese.SetFormat(std::string(kJapaneseTalkerLabelFormat));
    EXPECT_EQ(LabelContextExtractor(talker, "-", "+").GetIndex(), 2);
    EXPECT_EQ(LabelContextExtractor(talker, "+", "=").GetIndex(), 3);
    EXPECT_EQ(LabelContextExtractor(talker, "/J:", "+").GetIndex(), 50);
    EXPECT_EQ(LabelContextExtractor(talker, "%", "~").GetIndex(), -1);
    EXPECT_EQ(LabelContextExtractor(japanese, "-", "+").GetIndex(), 2);
    EXPECT_EQ(LabelContextExtractor(japanese, "/SC13:ja_JP:", "/SC14:ja_JP:").GetIndex(), 37);
    EXPECT_EQ(LabelContextExtractor(LabelAnalyzer(), "-", "+").GetIndex(), -1);
}

TEST(AnalyzedContext, SetFieldGrowsTheListWithEmptyFields) {
    AnalyzedContext context;
    context.SetField(5, "v");
    ASSERT_EQ(context.GetSize(), 6u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(context[i], "");
    EXPECT_EQ(context[5], "v");
    context.SetField(1, "w");
    EXPECT_EQ(context.GetSize(), 6u);
    EXPECT_EQ(context[1], "w");
}

TEST(AnalyzedLabel, KeepsCopiesInOrderWithTheirTimes) {
    AnalyzedLabel label;
    AnalyzedContext context;
    context.SetField(0, "a");
    label.PushBack(context, LabelTime(1.0, 2.0));
    context.SetField(0, "b");
    label.PushBack(context, LabelTime());
    ASSERT_EQ(label.GetSize(), 2u);
    EXPECT_EQ(label.GetContext(0)[0], "a");
    EXPECT_EQ(label.GetContext(1)[0], "b");
    EXPECT_EQ(label.GetStartTime(0), 1.0);
    EXPECT_EQ(label.GetEndTime(0), 2.0);
    EXPECT_EQ(label.GetStartTime(1), -1.0);
    EXPECT_EQ(label.GetEndTime(1), -1.0);
    label.Clear();
    EXPECT_EQ(label.GetSize(), 0u);
}

}  // namespace
}  // namespace orvane2
