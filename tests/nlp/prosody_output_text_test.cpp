#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nlp/langdata/output_text.h"
#include "nlp/langdata/phrase_mark.h"
#include "nlp/langdata/zu_vocabulary.h"
#include "nlp/text/inline_tag.h"
#include "nlp/util/encoding.h"

namespace fe_commlangzu {
namespace {

std::string Sj(const std::string& utf8) { return nlp::Utf8ToCp932(utf8.data(), utf8.size(), " "); }

struct M {
    const char* pos;
    const char* pron;
    int nucleus = 0;
    const char* con = "";
    const char* base = "";
};

struct Work {
    SentenceWork work;
    std::vector<ZuMorph*> morphs;
    explicit Work(const std::vector<M>& ms) {
        work.AppendSent(ZuSent());
        work.AppendChunk(ZuChunk());
        for (const M& x : ms) {
            ZuMorph m;
            m.posId = LookupPosId(Sj(x.pos));
            m.base = Sj(x.base);
            m.surface = m.base;
            if (*x.pron != '\0') {
                m.yomi.Resize(1);
                SetYomiAccent(*m.yomi.At(0), Sj(x.pron), Sj(x.pron), -1, x.nucleus, -1, Sj(x.con));
            }
            morphs.push_back(work.AppendMorph(m));
        }
    }
    std::string Make(const char* extra = nullptr) {
        OutputTextMaker maker;
        maker.work = &work;
        return MakeOutputText(maker, extra);
    }
};

TEST(ProsodyOutputText, WordsAccentMarksAndSentenceFrame) {
    Work w({{"名詞-一般", "サクラ", 0}, {"助詞-格助詞-一般", "ガ", 0, "名詞%F1", "が"},
            {"名詞-一般", "イノチ", 1}, {"記号-句点", "", 0, "", "。"}});
    const std::string out = w.Make();
    const ZuPWord* first = w.work.sents.head->firstPWord;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(out, "<S>" + Sj("サクラガ") + PhraseMark(*first) + Sj("イ") + "!" + Sj("ノチ") + "<F>");
}

TEST(ProsodyOutputText, EndMarkFromLastMorpheme) {
    const struct {
        M last;
        const char* mark;
    } cases[] = {
        {{"記号-読点", "", 0, "", "、"}, "<C>"},
        {{"記号-一般", "", 0, "", "？"}, "<R>"},
        {{"記号-一般", "", 0, "", "！"}, "<F>"},
        {{"名詞-一般", "ハナ", 0, "", "花"}, "<N>"},
        {{"動詞-自立", "サク", 0, "", "咲く"}, "<F>"},
    };
    for (const auto& c : cases) {
        Work w({{"名詞-一般", "サクラ", 0}, c.last});
        const std::string out = w.Make();
        ASSERT_GE(out.size(), 3u);
        EXPECT_EQ(out.substr(out.size() - 3), c.mark) << c.mark;
    }
}

TEST(ProsodyOutputText, EosTagWinsOverPunctuationAndEndTags) {
    Work w({{"名詞-一般", "サクラ", 0}, {"記号-句点", "", 0, "", "。"}});
    nlp::InlineTag tag;
    tag.type = nlp::kTagEos;
    tag.attrs[nlp::kAttrType] = "R";
    w.morphs[1]->tags.push_back(&tag);
    w.morphs[0]->btypeId = 27;  // sentence-end tag F
    const std::string out = w.Make();
    EXPECT_EQ(out.substr(out.size() - 3), "<R>");
}

TEST(ProsodyOutputText, SentenceEndTagTypeSetsMark) {
    Work w({{"名詞-一般", "サクラ", 0}, {"名詞-一般", "サクラ", 0}});
    w.morphs[1]->btypeId = 30;  // H
    const std::string out = w.Make("[x]");
    EXPECT_EQ(out.substr(0, 6), "<S>[x]");
    EXPECT_EQ(out.substr(out.size() - 3), "<H>");
}

TEST(ProsodyOutputText, ReadingRepairs) {
    Work w({{"動詞-自立", "イウ", 0, "", "言う"}, {"名詞-一般", "クヮシ", 0}, {"未知語", ""}});
    w.morphs[2]->surface = Sj("ぬ");
    FixReadings(*w.work.sents.head);
    EXPECT_EQ(w.morphs[0]->GetPron(), Sj("ユー"));
    EXPECT_EQ(w.morphs[1]->GetPron(), Sj("クァシ"));
    EXPECT_EQ(w.morphs[2]->GetPron(), Sj("ヌ"));
}

TEST(ProsodyOutputText, AttachedChainIsSplicedBack) {
    Work w({{"名詞-一般", "トウ", 0, "", "東"}, {"助詞-格助詞-一般", "ガ", 0, "", "が"}});
    ZuMorph* m = w.morphs[0];
    m->btypeId = 5;
    auto* a = new ZuMorph();
    auto* b = new ZuMorph();
    a->surface = Sj("京");
    b->surface = Sj("都");
    a->next = b;
    b->prev = a;
    m->attachedHead = a;
    m->attachedTail = b;
    const int before = w.work.morphs.count;
    EXPECT_EQ(SpliceAttached(w.work, m), b);
    EXPECT_EQ(m->surface, Sj("東京都"));
    EXPECT_TRUE(a->surface.empty());
    EXPECT_EQ(m->NextElem(), a);
    EXPECT_EQ(b->NextElem(), w.morphs[1]);
    EXPECT_EQ(w.morphs[1]->PrevElem(), b);
    EXPECT_EQ(m->btypeId, 21u);
    EXPECT_EQ(a->btypeId, 21u);
    EXPECT_EQ(b->btypeId, 5u);
    EXPECT_EQ(w.work.morphs.count, before + 2);
    EXPECT_EQ(m->attachedHead, nullptr);
}

TEST(ProsodyOutputText, SentenceWithoutPronouncedWordKeepsMarks) {
    Work w(std::vector<M>{M{"記号-一般", ""}});
    EXPECT_EQ(w.Make(), "<S><F>");
}

}  // namespace
}  // namespace fe_commlangzu

namespace fe_commlangzu {
namespace {

TEST(ProsodyOutputText, SentencesKeepTheirOwnWords) {
    SentenceWork work;
    const auto add = [&](const char* pos, const char* pron, int nucleus, const char* base) {
        ZuMorph m;
        m.posId = LookupPosId(Sj(pos));
        m.base = Sj(base);
        if (*pron != '\0') {
            m.yomi.Resize(1);
            SetYomiAccent(*m.yomi.At(0), Sj(pron), Sj(pron), -1, nucleus, -1, "");
        }
        work.AppendMorph(m);
    };
    work.AppendSent(ZuSent());
    work.AppendChunk(ZuChunk());
    add("名詞-一般", "サクラ", 0, "桜");
    add("記号-句点", "", 0, "。");
    work.AppendSent(ZuSent());
    work.AppendChunk(ZuChunk());
    add("名詞-一般", "イノチ", 1, "命");
    add("記号-一般", "", 0, "？");
    OutputTextMaker maker;
    maker.work = &work;
    EXPECT_EQ(MakeOutputText(maker, nullptr), "<S>" + Sj("サクラ") + "<F><S>" + Sj("イ") + "!" + Sj("ノチ") + "<R>");
    const ZuPWord* first = work.sents.head->firstPWord;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->moraCount, 3);
    EXPECT_EQ(first->accent, 0);
}

}  // namespace
}  // namespace fe_commlangzu
