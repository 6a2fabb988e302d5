#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nlp/langdata/phrase_mark.h"
#include "nlp/langdata/sentence_work.h"
#include "nlp/text/inline_tag.h"
#include "nlp/util/encoding.h"

namespace fe_commlangzu {
namespace {

std::string Sj(const std::string& utf8) { return nlp::Utf8ToCp932(utf8.data(), utf8.size(), " "); }

std::string Piece(const PhraseMarkPiece& p) { return std::string(p.text, p.length); }

TEST(LangdataPhraseMark, ParseFramedSentenceIntoKanaAndMarkPieces) {
    const std::string text = Sj("<S>アイ|0ウエ<F>");
    PhraseMarkParser parser;
    parser.Parse(text);
    const auto& p = parser.pieces();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(Piece(p[0]), Sj("アイ"));
    EXPECT_EQ(p[0].frameKind, 0);
    EXPECT_EQ(p[0].endMark, 10);
    EXPECT_EQ(p[1].length, 0u);
    EXPECT_EQ(p[1].mark, "|0");
    EXPECT_EQ(p[1].frameKind, 2);
    EXPECT_EQ(Piece(p[2]), Sj("ウエ"));
    EXPECT_EQ(p[2].endMark, 0);
}

TEST(LangdataPhraseMark, UnframedTextAndMarkEndingSentence) {
    PhraseMarkParser parser;
    const std::string plain = Sj("アイ/ウ");
    parser.Parse(plain);
    ASSERT_EQ(parser.pieces().size(), 3u);
    for (const auto& p : parser.pieces()) {
        EXPECT_EQ(p.frameKind, 2);
        EXPECT_EQ(p.endMark, 10);
    }
    const std::string framed = Sj("<D>アイ$1<T>");
    parser.Parse(framed);
    ASSERT_EQ(parser.pieces().size(), 2u);
    EXPECT_EQ(parser.pieces()[0].frameKind, 1);
    EXPECT_EQ(parser.pieces()[1].mark, "$1");
    EXPECT_EQ(parser.pieces()[1].endMark, 9);
    parser.Parse("");
    EXPECT_TRUE(parser.pieces().empty());
}

TEST(LangdataPhraseMark, SplitterKinds) {
    const struct {
        std::string text;
        std::vector<int> kinds;
    } cases[] = {
        {"$2", {3}},
        {"$", {3}},
        {"$x", {3, 11}},
        {"<S>|1_^!DV", {0, 2, 4, 5, 6, 7, 8}},
        {Sj("キャア"), {10, 10}},
        {Sj("キ゜ャ"), {9}},
        {Sj("漢字") + "|", {11, 2}},
        {"<N>/", {1, 2}},
    };
    for (const auto& c : cases) {
        std::vector<int> kinds;
        for (const auto& t : SplitPhraseMarks(c.text)) kinds.push_back(t.kind);
        EXPECT_EQ(kinds, c.kinds) << c.text;
    }
    const std::string kana = Sj("アイ");
    EXPECT_TRUE(IsMoraOnly({kana.data(), kana.size(), {}, 2, 10}));
    const std::string mixed = Sj("ア") + "^";
    EXPECT_FALSE(IsMoraOnly({mixed.data(), mixed.size(), {}, 2, 10}));
}

TEST(LangdataPhraseMark, ReadPauseRecordForms) {
    PauseRecord r;
    ASSERT_TRUE(ReadPauseRecord("$2_2", r));
    EXPECT_EQ(r.markClass, 0);
    EXPECT_EQ(r.level, 2);
    EXPECT_EQ(r.marks, std::vector<int>{2});
    ASSERT_TRUE(ReadPauseRecord("|0", r));
    EXPECT_EQ(r.markClass, 1);
    EXPECT_EQ(r.level, 0);
    EXPECT_TRUE(r.marks.empty());
    ASSERT_TRUE(ReadPauseRecord("/_1_x", r));
    EXPECT_EQ(r.level, 3);
    EXPECT_EQ(r.marks, (std::vector<int>{1, 3}));
    r.level = 7;
    EXPECT_FALSE(ReadPauseRecord("_1", r));
    EXPECT_FALSE(ReadPauseRecord("", r));
    EXPECT_EQ(r.level, 7);
    EXPECT_EQ(PhraseMarkClass("/0"), 2);
    EXPECT_EQ(PhraseMarkClass(""), 3);
}

// Two prosodic words in one sentence; the first word's last morpheme has
// the given boundary type.
struct TwoWords {
    SentenceWork w;
    ZuPWord* first = nullptr;
    TwoWords(std::uint32_t btype) {
        w.AppendSent(ZuSent());
        w.AppendChunk(ZuChunk());
        ZuPWord p;
        p.firstMorph = w.morphs.tail;
        first = w.InsertPWord(p);
        ZuMorph a;
        a.yomi.Build("", Sj("アメ"), "1-2");
        a.btypeId = btype;
        w.AppendMorph(a);
        ZuMorph b;
        b.yomi.Build("", Sj("カサ"), "1-2");
        ZuMorph* bm = w.AppendMorph(b);
        p.firstMorph = bm;
        w.InsertPWord(p);
        first->accent = 1;
        first->moraCount = 2;
    }
};

TEST(LangdataPhraseMark, WordMarkByBoundaryType) {
    const struct {
        std::uint32_t btype;
        const char* mark;
    } cases[] = {{2, "$2_2"}, {22, "$2_2"}, {3, "$1_1"}, {14, "$1_1"}, {15, "$2_1"},
                 {16, "/0"},  {24, "|0"},   {0, "|0"},   {6, "|0"},    {26, "|0"}};
    for (const auto& c : cases) {
        TwoWords t(c.btype);
        EXPECT_EQ(t.first->PhraseMark(), c.mark) << c.btype;
        EXPECT_EQ(t.first->Next()->PhraseMark(), "") << c.btype;
    }
    TwoWords flat(16);
    flat.first->accent = 0;
    EXPECT_EQ(flat.first->PhraseMark(), "/1");
}

TEST(LangdataPhraseMark, BoundaryTagAndKanaMarkDecide) {
    TwoWords t(26);
    nlp::InlineTag tag;
    tag.type = nlp::kTagBound;
    tag.attrs[nlp::kAttrType] = "$0";
    t.first->Next()->firstMorph->tags.push_back(&tag);
    EXPECT_EQ(t.first->PhraseMark(), "$0");

    TwoWords k(25);
    k.first->firstMorph->tagPiece.mark = "/2";
    EXPECT_EQ(k.first->PhraseMark(), "/2");
    k.first->firstMorph->tagPiece.mark = "!";
    EXPECT_EQ(k.first->PhraseMark(), "|0");
}

}  // namespace
}  // namespace fe_commlangzu

namespace fe_commlangzu {
namespace {

TEST(LangdataPhraseMark, MoraTextStartsAtWholeMora) {
    TwoWords t(0);
    ZuMorph* a = t.first->firstMorph;
    a->yomi.At(0)->pron = Sj("キャベツ");
    EXPECT_EQ(t.first->MoraText(0), Sj("キャベツ"));
    EXPECT_EQ(t.first->MoraText(1), Sj("ベツ"));
    EXPECT_EQ(t.first->MoraText(2), Sj("ツ"));
    EXPECT_EQ(t.first->MoraText(3), "");
}

}  // namespace
}  // namespace fe_commlangzu
