// The library's own front ends join the registry without pushing out a
// binding that was there first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/api/built_in_front_ends.h"
#include "engine/label/char_range.h"
#include "engine/label/language_analyzer_registry.h"
#include "engine/label/structured_text_analyzer.h"

namespace orvane2 {
namespace {

// A type that exists so that dynamic_cast can tell who made an analyzer: a cast that succeeds
// means the registry still holds the binding this test registered, a null result means another
// front end made the object.
class StandIn : public IStructuredTextAnalyzer {
public:
    bool Analyze(StructuredText&, const std::vector<std::string>*) override { return false; }
    const ICharRange& GetCharRange() const override { return range_; }
    bool Load(const std::string&, const std::string&) { return true; }

private:
    Utf8CharRange range_;
};

TEST(BuiltInFrontEnds, RegisterEnglishAndMandarinButKeepAnEarlierBinding) {
    LanguageAnalyzerRegistry registry;
    registry.Register("zh_CN", BindLanguageAnalyzer<StandIn>());
    RegisterBuiltInFrontEnds(registry);
    // The second call repeats the first on a registry that is already filled, so the checks below
    // also cover registering twice.
    RegisterBuiltInFrontEnds(registry);

    std::optional<LanguageAnalyzerBinding> english = registry.Find("en_US");
    ASSERT_TRUE(english.has_value());
    std::unique_ptr<IStructuredTextAnalyzer> made = english->create();
    EXPECT_EQ(dynamic_cast<StandIn*>(made.get()), nullptr);

    std::optional<LanguageAnalyzerBinding> mandarin = registry.Find("zh_CN");
    ASSERT_TRUE(mandarin.has_value());
    made = mandarin->create();
    // StandIn was bound before RegisterBuiltInFrontEnds ran, so finding it here shows that neither
    // call replaced the zh_CN entry.
    EXPECT_NE(dynamic_cast<StandIn*>(made.get()), nullptr);

    // The counterpart: with no earlier binding, zh_CN must come from the library. Without this
    // part, a registration that skipped Mandarin altogether would pass.
    LanguageAnalyzerRegistry empty;
    RegisterBuiltInFrontEnds(empty);
    ASSERT_TRUE(empty.Find("zh_CN").has_value());
    made = empty.Find("zh_CN")->create();
    EXPECT_EQ(dynamic_cast<StandIn*>(made.get()), nullptr);
}

TEST(BuiltInFrontEnds, RegisterJapaneseForTheFactory) {
    LanguageAnalyzerRegistry registry;
    RegisterBuiltInFrontEnds(registry);
    std::optional<LanguageAnalyzerBinding> japanese = registry.Find("ja_JP");
    ASSERT_TRUE(japanese.has_value());
    std::unique_ptr<IStructuredTextAnalyzer> made = japanese->create();
    EXPECT_NE(made, nullptr);
    // An empty directory loads nothing, which fails the load.
    EXPECT_FALSE(japanese->load(*made, "", ""));
}

}  // namespace
}  // namespace orvane2
