#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "nlp/text/inline_tag.h"
#include "nlp/text/segment_add_info.h"
#include "nlp/text/text_attrs.h"
#include "nlp/util/encoding.h"

using nlp::InlineTag;
using nlp::TextAttrs;

namespace {

struct ParseCase {
    const char* text;
    std::int32_t type;
    std::map<std::int32_t, std::string> attrs;
};

}  // namespace

TEST(TextInlineTag, ParsesNamesAndAttributes) {
    const ParseCase cases[] = {
        {"TOI type=jeita alt=\"か な\"", 7, {{0, "jeita"}, {3, "か な"}}},
        {"EOS_WAIT_LAST on", 12, {{6, ""}}},
        {"EOS_WAIT_LAST on off", 12, {{6, ""}, {7, ""}}},
        {"WAIT msec=300 msec=500", 11, {{4, "300"}}},
        {"WAIT msec= 300", 11, {{4, "300"}}},
        {"toi type=jeita", 0, {}},
        {"Irq", 13, {}},
        {"BOOKMARK id=5 colour=red", 13, {{11, "5"}, {13, "red"}}},
        {"PROMPT text=\"unterminated", 14, {{12, "unterminated"}}},
        {"CONTEXT on=a,b", 8, {{6, "a,b"}}},
        // Outside quotes a quote ends the value; scanning goes on behind it.
        {"TOI type=jeita\"alt=x", 7, {{0, "jeita"}, {3, "x"}}},
        {"BOOKMARK MARK=x\"y\"", 13, {{13, "x"}}},
        {"TOI alt=\"a b\" type=lhp", 7, {{3, "a b"}, {0, "lhp"}}},
    };
    for (const auto& c : cases) {
        const InlineTag tag = InlineTag::Parse(c.text);
        EXPECT_EQ(tag.type, c.type) << c.text;
        EXPECT_EQ(tag.attrs, c.attrs) << c.text;
        EXPECT_EQ(tag.text, c.text);
    }
}

TEST(TextInlineTag, ValidatesContextAndEosWaitLast) {
    const std::pair<const char*, bool> contexts[] = {
        {"CONTEXT on=a,b", true},    {"CONTEXT on", false}, {"CONTEXT revert", true},
        {"CONTEXT off=x", true},     {"CONTEXT", false},    {"CONTEXT on=a off=b", false},
        {"CONTEXT revert=x", false}, {"TOI on=a", false},
    };
    for (const auto& [text, valid] : contexts)
        EXPECT_EQ(InlineTag::Parse(text).IsValidContext(), valid) << text;
    const std::pair<const char*, bool> waits[] = {
        {"EOS_WAIT_LAST on", true},     {"EOS_WAIT_LAST on off", false}, {"EOS_WAIT_LAST", true},
        {"EOS_WAIT_LAST off=1", false}, {"EOS_WAIT_LAST revert", true},  {"WAIT on", false},
    };
    for (const auto& [text, valid] : waits)
        EXPECT_EQ(InlineTag::Parse(text).IsValidEosWaitLast(), valid) << text;
}

TEST(TextInlineTag, ValueVocabularies) {
    EXPECT_EQ(nlp::SelectTextFormat("lhp"), 2);
    EXPECT_EQ(nlp::SelectTextFormat("zu-kana"), 3);
    EXPECT_EQ(nlp::SelectTextFormat("Normal"), 6);
    EXPECT_EQ(nlp::SelectTextFormat(nullptr), 6);
    EXPECT_EQ(nlp::SelectReadMode("spell"), 1);
    EXPECT_EQ(nlp::SelectReadMode(nullptr), 4);
    EXPECT_EQ(nlp::SelectEmptyValue(""), 0);
    EXPECT_EQ(nlp::SelectEmptyValue("x"), 1);
    EXPECT_EQ(nlp::SelectEmptyValue(nullptr), 1);
}

TEST(TextInlineTag, NameListsAreSortedUniqueWithTheEmptyName) {
    EXPECT_EQ(nlp::NormalizeNameList({"b", "a", "b"}), (std::vector<std::string>{"", "a", "b"}));
    EXPECT_EQ(nlp::NormalizeNameList({"", "z", ""}), (std::vector<std::string>{"", "z"}));
    EXPECT_EQ(nlp::SplitNameList(",a,,b,"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(nlp::SplitNameList("").empty());
}

TEST(TextSegmentAnnotation, ReencodingTextOfTheInputStaysEmpty) {
    fe_commlangzu::TextAddInfo own("x", fe_commlangzu::TextAddInfo::kInput);
    auto r = own.Reencode(1, 0);
    EXPECT_TRUE(static_cast<fe_commlangzu::TextAddInfo&>(*r).text.empty());
    fe_commlangzu::TextAddInfo conv("abc", 0);
    EXPECT_EQ(static_cast<fe_commlangzu::TextAddInfo&>(*conv.Reencode(0, 0)).text, "abc");
    EXPECT_TRUE(static_cast<fe_commlangzu::TextAddInfo&>(*conv.Reencode(2, 0)).text.empty());
}

TEST(TextSegmentAnnotation, RubyOffsetsFollowTheCharacters) {
    const std::string utf8 = "｜漢字《かんじ》です";
    fe_commlangzu::RubyAddInfo ruby;
    ruby.index = 3;
    ruby.text = nlp::Utf8ToCp932(utf8.data(), utf8.size(), " ");
    ruby.baseStart = 2;
    ruby.baseLength = 4;
    ruby.readingStart = 8;
    ruby.readingLength = 6;
    auto r = ruby.Reencode(1, 0);
    const auto& u = static_cast<fe_commlangzu::RubyAddInfo&>(*r);
    EXPECT_EQ(u.text, utf8);
    EXPECT_EQ(u.index, 3);
    EXPECT_EQ(u.text.substr(u.baseStart, u.baseLength), "漢字");
    EXPECT_EQ(u.baseLength, 6u);
    EXPECT_EQ(u.text.substr(u.readingStart, u.readingLength), "かんじ");
}

TEST(TextSegmentAnnotation, TagIsReparsedAndClonesAreIndependent) {
    std::unique_ptr<fe_commlangzu::SegmentAddInfo> copy;
    {
        fe_commlangzu::TagAddInfo tag(InlineTag::Parse("TOI type=jeita alt=かな"));
        copy = tag.Clone();
    }
    const auto& t = static_cast<fe_commlangzu::TagAddInfo&>(*copy).tag;
    EXPECT_EQ(t.type, 7);
    EXPECT_STREQ(t.GetAttr(3), "かな");
    auto cp = copy->Reencode(0, 1);
    const auto& c = static_cast<fe_commlangzu::TagAddInfo&>(*cp).tag;
    EXPECT_EQ(c.type, 7);
    EXPECT_EQ(std::string(c.GetAttr(3)), nlp::Utf8ToCp932("かな", 6, " "));
}

namespace {

TextAttrs Apply(TextAttrs attrs, const char* tag, const TextAttrs& defaults, bool expectApplied = true) {
    EXPECT_EQ(TextAttrs::ApplyTag(attrs, InlineTag::Parse(tag), defaults), expectApplied) << tag;
    return attrs;
}

}  // namespace

TEST(TextAttrsApplyTag, TextFormatTags) {
    TextAttrs defaults;
    defaults.format = 3;
    defaults.altText = "d";
    defaults.hasAlt = true;
    TextAttrs a = Apply(defaults, "TOI type=jeita alt=x", defaults);
    EXPECT_EQ(a.format, 2);
    EXPECT_EQ(a.altText, "x");
    EXPECT_TRUE(a.hasAlt);
    EXPECT_EQ(Apply(a, "TOI type=lhp", defaults).format, 1);
    a = Apply(a, "TOI type=default", defaults);
    EXPECT_EQ(a.format, 3);
    EXPECT_EQ(a.altText, "");
    EXPECT_FALSE(a.hasAlt);
    const TextAttrs rejected = Apply(defaults, "TOI type=bogus", defaults, false);
    EXPECT_EQ(rejected.format, 3);
    EXPECT_TRUE(rejected.hasAlt);
}

TEST(TextAttrsApplyTag, ContextsReadModeAndWaits) {
    const TextAttrs defaults;
    TextAttrs a = Apply(defaults, "CONTEXT on=x,a", defaults);
    EXPECT_EQ(a.contexts, (std::vector<std::string>{"", "a", "x"}));
    a = Apply(a, "CONTEXT off=x", defaults);
    EXPECT_EQ(a.contexts, (std::vector<std::string>{"", "a"}));
    EXPECT_EQ(Apply(a, "CONTEXT revert", defaults).contexts, defaults.contexts);
    Apply(a, "CONTEXT on", defaults, false);

    EXPECT_EQ(Apply(defaults, "READPTN type=spell", defaults).readMode, 1);
    Apply(defaults, "READPTN", defaults, false);

    EXPECT_EQ(Apply(defaults, "WAIT msec=500", defaults).eosWaitLast, 1);
    TextAttrs off = defaults;
    off.eosWaitLast = 1;
    EXPECT_EQ(Apply(off, "WAIT msec=500 wait_last", defaults).eosWaitLast, 0);
    Apply(defaults, "WAIT", defaults, false);
    Apply(defaults, "WAIT msec=5 wait_last=1", defaults, false);
    EXPECT_EQ(Apply(off, "EOS_WAIT_LAST", defaults).eosWaitLast, 1);
    EXPECT_EQ(Apply(off, "EOS_WAIT_LAST revert", defaults).eosWaitLast, 0);
}

TEST(TextAttrsApplyTag, RevertRestoresEverythingButTheCreationFlag) {
    TextAttrs defaults;
    defaults.creationFlag = true;
    TextAttrs a = defaults;
    for (const char* t :
         {"TOI type=zu-kana alt=q", "READPTN type=spell", "CONTEXT on=k", "EOS_WAIT_LAST off"})
        a = Apply(a, t, defaults);
    a.creationFlag = false;
    a = Apply(a, "REVERT", defaults);
    EXPECT_EQ(a.format, 0);
    EXPECT_FALSE(a.hasAlt);
    EXPECT_EQ(a.readMode, 0);
    EXPECT_EQ(a.contexts, defaults.contexts);
    EXPECT_EQ(a.eosWaitLast, 0);
    EXPECT_FALSE(a.creationFlag);
}
