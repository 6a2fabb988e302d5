#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "nlp/text/text_create_params.h"
#include "nlp/text/text_impl.h"
#include "nlp/util/encoding.h"

using namespace nlp;

namespace {

TextCreateParams Params(int encoding = 0, std::uint64_t limit = 2500, bool ruby = false) {
    TextCreateParams p(static_cast<tts::TextEncoding>(encoding));
    p.sizeLimit = limit;
    p.rubyEnabled = ruby;
    return p;
}

std::vector<std::int32_t> Kinds(const SentenceInput& in) {
    std::vector<std::int32_t> k;
    for (const auto& s : in.state.segments) k.push_back(s.kind);
    return k;
}

// Every unit of the text as {unit text, kinds}, advancing over whole units.
std::vector<std::pair<std::string, std::vector<std::int32_t>>> Units(TextImpl& t) {
    std::vector<std::pair<std::string, std::vector<std::int32_t>>> out;
    for (int guard = 0; !t.IsAtEnd() && guard < 100; ++guard) {
        SentenceInput in = t.GetCurrentInput(nullptr);
        out.emplace_back(in.state.text, Kinds(in));
        AdvanceResult r;
        r.consumed = in.length;
        t.Advance(r);
    }
    return out;
}

using K = std::vector<std::int32_t>;

}  // namespace

TEST(TextSegmentation, UnitsEndAtSentenceEnds) {
    struct Case {
        const char* text;
        std::vector<std::pair<std::string, K>> units;
    };
    const Case cases[] = {
        {"今日は。明日だ。", {{"今日は。", {1, 2}}, {"明日だ。", {1, 2}}}},
        {"です。\nまた", {{"です。\n", {1, 2, 9}}, {"また", {1}}}},
        {"あ。#[[CONCAT]]い。", {{"あ。#[[CONCAT]]い。", {1, 2, 7, 1, 2}}}},
        {"はい、そう??次", {{"はい、そう??", {1, 3, 1, 2, 9}}, {"次", {1}}}},
        {"前#[[EOS]]後", {{"前#[[EOS]]", {1, 6}}, {"後", {1}}}},
        {"前#[[TOI type=jeita]]ab,c.d", {{"前#[[TOI type=jeita]]ab,c.", {1, 5, 1, 3, 1, 2}}, {"d", {1}}}},
        {"前#[[TOI type=bad]]後", {{"前#[[TOI type=bad]]後", {1, 9, 1}}}},
        {"前#[[EOS 後。次", {{"前#[[EOS 後。次", {1, 9}}}},
        {"#[[TOI type=zu-kana]]<S>ア<F> イ<S>ウ",
         {{"#[[TOI type=zu-kana]]", {5, 2}}, {"<S>ア<F> ", {1, 1, 2}}, {"イ", {1, 2}}, {"<S>ウ", {1, 1}}}},
    };
    for (const auto& c : cases) {
        TextImpl t(c.text, std::strlen(c.text), Params());
        EXPECT_EQ(Units(t), c.units) << c.text;
    }
}

TEST(TextSegmentation, LongTextIsCutAtACharacterBoundaryAndContinues) {
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "あ";  // 3000 bytes
    TextImpl t(text.c_str(), text.size(), Params());
    SentenceInput first = t.GetCurrentInput(nullptr);
    EXPECT_EQ(first.length, 2499u);
    EXPECT_TRUE(first.state.cut);
    EXPECT_FALSE(first.state.continues);
    EXPECT_TRUE(first.state.first);
    AdvanceResult r;
    r.consumed = first.length;
    t.Advance(r);
    SentenceInput second = t.GetCurrentInput(nullptr);
    EXPECT_EQ(second.position, 2499u);
    EXPECT_EQ(second.length, 501u);
    EXPECT_TRUE(second.state.continues);
    EXPECT_FALSE(second.state.cut);
    EXPECT_TRUE(second.state.last);
}

TEST(TextSegmentation, ZeroLimitIgnoresTheWholeText) {
    TextImpl t("abc", 3, Params(0, 0));
    SentenceInput in = t.GetCurrentInput(nullptr);
    EXPECT_EQ(Kinds(in), K{9});
    EXPECT_EQ(in.length, 3u);
}

TEST(TextSegmentation, TheTextEndsBeforeItsFirstInvalidCharacter) {
    const struct {
        std::string text;
        int encoding;
        std::size_t length;
    } cases[] = {
        {"ab\xC0\xAFzz", 0, 2},       // overlong slash
        {"\xE3\x81", 0, 0},           // a character cut at the end
        {"\xF4\x90\x80\x80x", 0, 0},  // beyond U+10FFFF
        {"\x82\xA0\x82\x20x", 1, 2},  // a lead byte with a bad trail byte
        {"ok", 0, 2},
        {"\xFF\xFE", 7, 2},  // another encoding keeps every byte
    };
    for (const auto& c : cases) {
        TextImpl t(c.text.c_str(), c.text.size(), Params(c.encoding));
        EXPECT_EQ(t.GetLength(), c.length) << c.text;
        EXPECT_EQ(t.GetText(), c.text.c_str());  // the caller's bytes, never a copy
    }
    const std::string text = "あ。\xFFい。";
    TextImpl t(text.c_str(), text.size(), Params());
    EXPECT_EQ(Units(t), (std::vector<std::pair<std::string, K>>{{"あ。", {1, 2}}}));
}

TEST(TextSegmentation, AUnitHoldsOneWholeCharacterEvenUnderATinyLimit) {
    for (std::uint64_t limit : {1u, 2u}) {
        const std::string text = "東京。";
        TextImpl t(text.c_str(), text.size(), Params(0, limit));
        EXPECT_EQ(Units(t), (std::vector<std::pair<std::string, K>>{{"東", {1}}, {"京。", {1, 2}}})) << limit;
    }
}

TEST(TextSegmentation, Cp932UnitsAreHandedOutInUtf8) {
    const std::string utf8 = "日本。語";
    const std::string sjis = Utf8ToCp932(utf8.data(), utf8.size(), " ");
    TextImpl t(sjis.c_str(), sjis.size(), Params(1));
    SentenceInput in = t.GetCurrentInput(nullptr);
    EXPECT_EQ(in.length, 6u);
    EXPECT_EQ(in.state.text, "日本。");
    ASSERT_EQ(Kinds(in), (K{1, 2}));
    EXPECT_EQ(in.state.segments[1].start, 6u);
    EXPECT_EQ(in.state.segments[1].length, 3u);
}

TEST(TextSegmentation, RubyIsReadAgainByItsReadingAfterADecision) {
    const char* text = "｜漢字《かんじ》です。";
    TextImpl t(text, std::strlen(text), Params(0, 2500, true));
    SentenceInput in = t.GetCurrentInput(nullptr);
    ASSERT_EQ(Kinds(in), (K{8, 1, 2}));
    const auto& ruby = static_cast<const fe_commlangzu::RubyAddInfo&>(*in.state.segments[0].info);
    EXPECT_EQ(ruby.text.substr(ruby.baseStart, ruby.baseLength), "漢字");
    EXPECT_EQ(ruby.text.substr(ruby.readingStart, ruby.readingLength), "かんじ");
    AdvanceResult r;
    r.rubyDecisions = {{0, 1}};
    t.Advance(r);
    EXPECT_EQ(t.GetPosition(), 0u);
    in = t.GetCurrentInput(nullptr);
    ASSERT_EQ(Kinds(in), (K{9, 1, 9, 1, 2}));
    const auto& reading = in.state.segments[1];
    EXPECT_EQ(in.state.text.substr(reading.start, reading.length), "かんじ");
    // Without ruby notation the marks are plain text.
    TextImpl plain(text, std::strlen(text), Params());
    EXPECT_EQ(Kinds(plain.GetCurrentInput(nullptr)), (K{1, 2}));
}

TEST(TextSegmentation, PartialAdvanceAppliesOnlyTheConsumedTags) {
    const char* text = "ab#[[READPTN type=spell]]cd#[[TOI type=jeita]]ef";
    TextImpl t(text, std::strlen(text), Params());
    SentenceInput in = t.GetCurrentInput(nullptr);
    ASSERT_EQ(in.length, std::strlen(text));
    AdvanceResult r;
    r.consumed = 27;  // up to the end of "cd"
    t.Advance(r);
    EXPECT_EQ(t.GetPosition(), 27u);
    EXPECT_EQ(t.GetReadMode()->mode, 1u);
    EXPECT_EQ(t.GetToi()->format, 0);
    in = t.GetCurrentInput(nullptr);
    EXPECT_TRUE(in.state.continues);
    EXPECT_EQ(Kinds(in), (K{5, 1}));
    r.consumed = in.length;
    t.Advance(r);
    EXPECT_TRUE(t.IsAtEnd());
    EXPECT_EQ(t.GetToi()->format, 2);
}

TEST(TextSegmentation, SkipRegionStopsAtTheNextFormatTag) {
    const char* text = "x#[[TOI type=jeita]]abc. def#[[REVERT]]tail";
    TextImpl t(text, std::strlen(text), Params());
    SentenceInput in = t.GetCurrentInput(nullptr);
    AdvanceResult r;
    r.consumed = in.length;
    r.skipRegion = true;
    t.Advance(r);
    EXPECT_EQ(std::string(text + t.GetPosition()), "#[[REVERT]]tail");
    EXPECT_EQ(t.GetToi()->format, 0);
}

TEST(TextSegmentation, ReportsItsMarksAndDefaults) {
    TextCreateParams p = Params();
    p.tagOpenMarks = {"<<", "#[["};
    p.contexts = {"b", "a"};
    p.toi.format = 3;
    TextImpl t("<<EOS]]a", 8, p);
    EXPECT_EQ(t.GetTagOpenMarkCount(), 2u);
    EXPECT_STREQ(t.GetTagOpenMark(0), "<<");
    EXPECT_EQ(t.GetTagOpenMark(5), nullptr);
    EXPECT_EQ(*t.GetDefaultContexts(), (std::vector<std::string>{"", "a", "b"}));
    EXPECT_EQ(t.GetDefaultToi()->format, 3);
    EXPECT_EQ(Kinds(t.GetCurrentInput(nullptr)), (K{6}));
}

TEST(TextSegmentation, HostileBytesAlwaysFinish) {
    // Fragments that open, close and nest marks in awkward ways.
    const char* pieces[] = {"#[[",
                            "]]",
                            "TOI type=jeita",
                            "TOI type=zu-kana alt=x",
                            "REVERT",
                            "<S>",
                            "<F>",
                            "｜",
                            "《",
                            "》",
                            "。",
                            "\n",
                            "\xE3\x81",
                            "\x82",
                            "\xFF",
                            "ｱ",
                            "@9",
                            "CONCAT",
                            " "};
    std::uint32_t seed = 12345;
    for (int round = 0; round < 300; ++round) {
        std::string text;
        for (int i = 0; i < 20; ++i) {
            seed = seed * 1103515245u + 12345u;
            text += pieces[(seed >> 16) % (sizeof pieces / sizeof pieces[0])];
        }
        for (int encoding : {0, 1}) {
            for (std::uint64_t limit : {0u, 7u, 2500u}) {
                TextImpl t(text.c_str(), text.size(), Params(encoding, limit, true));
                int units = 0;
                while (!t.IsAtEnd() && units < 1000) {
                    SentenceInput in = t.GetCurrentInput(nullptr);
                    AdvanceResult r;
                    r.consumed = in.length;
                    r.skipRegion = in.state.skipRegion != 0;
                    const std::size_t before = t.GetPosition();
                    t.Advance(r);
                    ASSERT_GT(t.GetPosition(), before) << text;
                    ++units;
                }
                EXPECT_TRUE(t.IsAtEnd()) << text;
            }
        }
    }
}
