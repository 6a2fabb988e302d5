#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nlp/langdata/analysis_elements.h"
#include "nlp/langdata/sentence_work.h"
#include "nlp/text/inline_tag.h"
#include "nlp/util/encoding.h"

namespace fe_commlangzu {
namespace {

std::string Sj(const std::string& utf8) { return nlp::Utf8ToCp932(utf8.data(), utf8.size(), " "); }

// One sentence; word i holds one morpheme spanning `width` bytes at i*width
// with boundary type btypes[i].
void Words(SentenceWork& w, const std::vector<std::uint32_t>& btypes, std::int64_t width) {
    w.AppendSent(ZuSent());
    w.AppendChunk(ZuChunk());
    for (std::size_t i = 0; i < btypes.size(); ++i) {
        ZuMorph m;
        m.yomi.Build("", Sj("アメ"), "1-2");
        m.btypeId = btypes[i];
        m.srcOffset = static_cast<std::int64_t>(i) * width;
        m.srcLength = width;
        ZuPWord p;
        p.firstMorph = w.morphs.tail;
        ASSERT_NE(w.InsertPWord(p), nullptr);
        ZuMorph* made = w.AppendMorph(m);
        ASSERT_EQ(made->pword, w.pwords.Last());
    }
}

TEST(LangdataAnalysisElements, PhrasesEndAtDollarMarksAccentPhrasesAtAnyMark) {
    SentenceWork w;
    Words(w, {2, 16, 0}, 2);  // "$2_2" after word 0, "/1" after word 1
    AnalysisInput in;
    in.utf8 = "aabbcc";
    in.text = in.utf8.data();
    in.length = in.utf8.size();
    std::vector<PhraseAnalysisElmImpl> phrases;
    ASSERT_EQ(BuildPhraseElements(phrases, in, *w.sents.head), 2u);
    EXPECT_EQ(std::string(phrases[0].begin, phrases[0].length), "aa");
    EXPECT_EQ(std::string(phrases[1].begin, phrases[1].length), "bbcc");
    std::vector<AccentAnalysisElmImpl> accents;
    ASSERT_EQ(BuildAccentElements(accents, in, *w.sents.head), 3u);
    EXPECT_FALSE(accents[0].endsAtPhraseMark);
    EXPECT_TRUE(accents[1].endsAtPhraseMark);
    EXPECT_EQ(std::string(accents[2].begin, accents[2].length), "cc");
}

TEST(LangdataAnalysisElements, NoDollarMarkGivesOneSentencePhrase) {
    SentenceWork w;
    Words(w, {0, 0}, 1);
    AnalysisInput in;
    in.utf8 = "xy";
    in.text = in.utf8.data();
    in.length = 2;
    std::vector<PhraseAnalysisElmImpl> phrases;
    ASSERT_EQ(BuildPhraseElements(phrases, in, *w.sents.head), 1u);
    EXPECT_EQ(phrases[0].length, 2);
    EXPECT_FALSE(phrases[0].replaced);
}

TEST(LangdataAnalysisElements, Cp932InputGetsCp932Offsets) {
    SentenceWork w;
    Words(w, {2, 0, 0}, 3);
    AnalysisInput in;
    in.utf8 = "あいう";
    const std::string sj = Sj(in.utf8);
    in.text = sj.data();
    in.length = sj.size();
    in.encoding = 1;
    std::vector<PhraseAnalysisElmImpl> phrases;
    ASSERT_EQ(BuildPhraseElements(phrases, in, *w.sents.head), 2u);
    EXPECT_EQ(phrases[1].begin - sj.data(), 2);
    EXPECT_EQ(phrases[1].length, 4);
}

TEST(LangdataAnalysisElements, ReplacedSpanTableAndMissingSpan) {
    SentenceWork w;
    Words(w, {0}, 1);
    w.morphs.head->srcSegment = 0;
    AnalysisInput in;
    in.utf8 = "hello";
    in.text = in.utf8.data();
    in.length = 5;
    in.replacedSpans = {{1, 3}};
    std::vector<PhraseAnalysisElmImpl> phrases;
    BuildPhraseElements(phrases, in, *w.sents.head);
    ASSERT_EQ(phrases.size(), 1u);
    EXPECT_TRUE(phrases[0].replaced);
    EXPECT_EQ(std::string(phrases[0].begin, phrases[0].length), "ell");
    w.morphs.head->srcSegment = 4;  // outside the table
    BuildPhraseElements(phrases, in, *w.sents.head);
    EXPECT_EQ(phrases[0].length, 0);
}

// Input "[t]ab[u]cd": a tag of 3 bytes in front of each word.
TEST(LangdataAnalysisElements, TagsOpenTheSpanAndEndAWordWithoutOne) {
    nlp::InlineTag t, u;
    const struct {
        bool firstHoldsT, lastHasSpan, lastHoldsU;
        std::string stretch;
    } cases[] = {
        {false, true, false, "ab[u]cd"},
        {true, true, false, "[t]ab[u]cd"},
        {true, false, true, "[t]ab[u]"},  // the last word ends with its tag
        {false, false, false, ""},        // no end at all: no span
    };
    for (const auto& c : cases) {
        SentenceWork w;
        Words(w, {0, 0}, 2);
        ZuMorph* a = w.morphs.head;
        ZuMorph* b = a->NextElem();
        a->srcOffset = 3;
        b->srcOffset = c.lastHasSpan ? 8 : -1;
        b->srcLength = c.lastHasSpan ? 2 : -1;
        if (c.firstHoldsT) a->tags.push_back(&t);
        if (c.lastHoldsU) b->tags.push_back(&u);
        AnalysisInput in;
        in.utf8 = "[t]ab[u]cd";
        in.text = in.utf8.data();
        in.length = in.utf8.size();
        in.tagSpans = {{&t, {0, 3}}, {&u, {5, 3}}};
        std::vector<PhraseAnalysisElmImpl> phrases;
        ASSERT_EQ(BuildPhraseElements(phrases, in, *w.sents.head), 1u);
        EXPECT_EQ(std::string(phrases[0].begin != nullptr ? phrases[0].begin : "", phrases[0].length),
                  c.stretch)
            << c.stretch;
    }
}

TEST(LangdataAnalysisElements, CharacterWalkingStopsAtBadBytes) {
    const std::string u =
        "a\xE3\x81\x82"
        "b";
    EXPECT_EQ(CountChars(4, u.data(), u.size(), 0), 2u);
    EXPECT_EQ(CountChars(3, u.data(), u.size(), 0), 1u);
    EXPECT_EQ(AdvanceChars(2, u.data(), u.size(), 0), u.data() + 4);
    const std::string bad =
        "a\x80"
        "b";
    EXPECT_EQ(CountChars(3, bad.data(), bad.size(), 0), 1u);
    const std::string sj =
        "a\x82\xA0"
        "b";
    EXPECT_EQ(CountChars(4, sj.data(), sj.size(), 1), 3u);
    EXPECT_EQ(AdvanceChars(9, sj.data(), sj.size(), 1), sj.data() + 4);
    const std::string cut = "a\x82";
    EXPECT_EQ(AdvanceChars(2, cut.data(), cut.size(), 1), cut.data() + 1);
    EXPECT_EQ(CountChars(4, sj.data(), sj.size(), 7), 0u);
}

TEST(LangdataAnalysisElements, KanaMoraCount) {
    const struct {
        const char* utf8;
        int morae;
    } cases[] = {{"キャ", 1}, {"ァア", 2}, {"ア。", 1}, {"キ゜ャア", 2}, {"", 0}};
    for (const auto& c : cases) {
        const std::string t = Sj(c.utf8);
        EXPECT_EQ(CountKanaMora(t.data(), t.size()), c.morae) << c.utf8;
    }
    EXPECT_EQ(CountKanaMora(nullptr, 4), 0);
}

}  // namespace
}  // namespace fe_commlangzu
