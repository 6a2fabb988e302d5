#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nlp/langdata/sentence_work.h"
#include "nlp/langdata/zu_vocabulary.h"
#include "nlp/util/encoding.h"

namespace fe_commlangzu {
namespace {

std::string Sj(const std::string& utf8) { return nlp::Utf8ToCp932(utf8.data(), utf8.size(), " "); }

// Readings stored as written: the ASCII stand-ins for kana keep the text
// forms short, so they bypass the katakana reduction of ZuYomiList::Build.
struct RawReading {
    std::string read, pron, accent;
};
void SetRaw(ZuMorph& m, const std::vector<RawReading>& readings) {
    m.yomi.Resize(static_cast<int>(readings.size()));
    for (std::size_t i = 0; i < readings.size(); ++i) {
        ZuYomi& y = *m.yomi.At(static_cast<int>(i));
        y.read = readings[i].read;
        y.pron = readings[i].pron;
        y.accent.SetAccent(readings[i].accent);
    }
}

ZuMorph Noun(const std::string& surface) {
    ZuMorph m;
    m.surface = surface;
    m.base = surface;
    m.posId = LookupPosId(Sj("名詞-一般"));
    SetRaw(m, {{"r" + surface, "P" + surface, "1-1"}});
    m.yomi.At(0)->accent.SetAccentCon("C1");
    return m;
}

void OneSentence(SentenceWork& w, std::initializer_list<const char*> surfaces) {
    w.AppendSent(ZuSent());
    w.AppendChunk(ZuChunk());
    for (const char* s : surfaces) w.AppendMorph(Noun(s));
}

TEST(LangdataLattice, EmptyRecordWritesOneEosPerSentence) {
    SentenceWork w;
    w.AppendSent(ZuSent());
    w.AppendSent(ZuSent());
    std::string out = "old";
    w.ToLattice(out);
    EXPECT_EQ(out, "EOS\nEOS\n");
}

TEST(LangdataLattice, MorphemeTextHasNineFieldsAndJoinsReadings) {
    ZuMorph m = Noun("a");
    m.ne = "B-X";
    m.ctypeId = 0x0105;  // held by no row
    std::string out;
    m.ToLatticeText(out);
    EXPECT_EQ(out, "a\tra\ta\t" + Sj("名詞-一般") + "\t\t\tPa\taccent=1-1:accent_con=C1\tB-X");
    SetRaw(m, {{"x", "X", "0-1"}, {"y", "Y", "1-1"}});
    out.clear();
    m.ToLatticeText(out);
    EXPECT_NE(out.find("\t{x/y}\t"), std::string::npos);
}

TEST(LangdataLattice, FeatureLinePadsMissingLevels) {
    ZuMorph m = Noun("a");
    std::string out;
    m.ToLatticeLine(out);
    EXPECT_EQ(out, "a\t" + Sj("名詞") + "," + Sj("一般") + ",*,*,,,a,ra,Pa,accent=1-1:accent_con=C1");
    ZuMorph none;
    none.surface = "z";
    out.clear();
    none.ToLatticeLine(out);
    EXPECT_EQ(out, "z\t*,*,*,*,,,,,,");
}

TEST(LangdataLattice, ChunkLineRoundTrips) {
    const struct {
        const char* line;
        int id, letter, link;
        char rel;
    } cases[] = {{"* 2A 5D\n", 2, 0, 5, 'D'},
                 {"* 0 -1\n", 0, -1, -1, 0},
                 {"* 3z 1", 3, 51, 1, 0},
                 {"* 4~ 6O", 4, 52, 6, 'O'},
                 {"*", -1, -1, -1, 0}};
    for (const auto& c : cases) {
        ZuChunk k;
        const std::string line = c.line;
        EXPECT_EQ(k.ParseLink(line), line.size()) << c.line;
        EXPECT_EQ(k.id, c.id) << c.line;
        EXPECT_EQ(k.idLetter, c.letter) << c.line;
        EXPECT_EQ(k.link, c.link) << c.line;
        EXPECT_EQ(k.rel, c.rel) << c.line;
    }
    SentenceWork w;
    OneSentence(w, {"a"});
    ZuChunk* c = w.chunks.head;
    c->id = 2;
    c->idLetter = 0;
    c->link = 5;
    std::string out;
    c->ToLattice(out);
    EXPECT_EQ(out.substr(0, out.find('\n') + 1), "* 2A 5\n");
}

TEST(LangdataLattice, FromLatticeSplitsChunksAndTakesNamedEntities) {
    SentenceWork w;
    OneSentence(w, {"a", "b", "c"});
    OneSentence(w, {"d"});
    std::string parsed;
    for (ZuMorph* m = w.morphs.head; m != nullptr; m = m->Next()) {
        std::string line;
        m->ToLatticeLine(line);
        parsed += line + "\tN-" + m->surface + "\n";
        if (m->surface == "a") parsed = "* 0 1D\n" + parsed;
        if (m->surface == "a") parsed += "* 1 -1O\n";
        if (m->surface == "c") parsed += "EOS\n* 7 -1D\n";
    }
    parsed += "EOS\n";
    w.FromLattice(parsed);
    ASSERT_EQ(w.chunks.count, 4);
    ZuChunk* c0 = w.chunks.head;
    ZuChunk* c1 = c0->Next();
    ZuChunk* c2 = c1->Next();
    EXPECT_EQ(c0->link, 1);
    EXPECT_EQ(c0->rel, 'D');
    EXPECT_EQ(c1->firstMorph->surface, "b");
    EXPECT_EQ(c1->rel, 'O');
    EXPECT_EQ(c2->id, 7);
    EXPECT_EQ(c2->firstMorph->surface, "d");
    for (ZuMorph* m = w.morphs.head; m != nullptr; m = m->Next()) EXPECT_EQ(m->ne, "N-" + m->surface);
    EXPECT_EQ(w.morphs.count, 5);
}

TEST(LangdataLattice, FromLatticeIgnoresBadLinesAndExtraSentences) {
    SentenceWork w;
    OneSentence(w, {"a"});
    w.FromLattice("garbage-without-tab\na\tx\tB\nEOS\nb\tx\tC\nEOS\n");
    EXPECT_EQ(w.morphs.head->ne, "B");
    EXPECT_EQ(w.morphs.count, 2);
}

}  // namespace
}  // namespace fe_commlangzu

namespace fe_commlangzu {
namespace {

TEST(LangdataXml, ChunkAndTokensWithPauseAttributes) {
    SentenceWork w;
    w.AppendSent(ZuSent());
    w.AppendChunk(ZuChunk());
    ZuPWord p;
    p.firstMorph = w.morphs.tail;
    w.InsertPWord(p);
    ZuMorph a = Noun("a");
    a.btypeId = 2;  // "$2_2" after the first word
    SetRaw(a, {{"x", "X", "1-1"}, {"y", "Y", "0-1"}});
    a.yomi.Select(1);
    w.AppendMorph(a);
    p.firstMorph = w.morphs.tail;
    w.InsertPWord(p);
    w.AppendMorph(Noun("b"));
    w.chunks.head->id = 0;
    w.chunks.head->link = -1;
    std::string out;
    w.ToXml(out);
    const std::string pos = Sj("名詞-一般");
    const std::string expect =
        "<sentence>\n <chunk id=\"0\" link=\"-1\" rel=\" \">\n"
        "  <tok read=\"y\" base=\"a\" pos=\"" +
        pos + "\" ctype=\"\" cform=\"\" pron=\"Y\" btype=\"" + Sj("節境界") +
        "\" info=\"accent=0-1:accent_con=\" ne=\"\" pwend=\"1\" bpauinx=\"2\">a</tok>\n"
        "  <tok read=\"rb\" base=\"b\" pos=\"" +
        pos +
        "\" ctype=\"\" cform=\"\" pron=\"Pb\" info=\"accent=1-1:accent_con=C1\" ne=\"\">b</tok>\n"
        " </chunk>\n</sentence>\n";
    EXPECT_EQ(out, expect);
}

TEST(LangdataXml, RecordWithoutMorphemesWritesNothing) {
    SentenceWork w;
    w.AppendSent(ZuSent());
    std::string out = "x";
    w.ToXml(out);
    EXPECT_EQ(out, "");
}

TEST(LangdataXml, AttachedMorphemesJoinTexts) {
    SentenceWork w;
    OneSentence(w, {"a", "b"});
    w.MergeMorphRun(w.morphs.head, nullptr);
    std::string out;
    w.ToXml(out);
    EXPECT_NE(out.find("read=\"rarb\" base=\"ab\""), std::string::npos) << out;
    EXPECT_NE(out.find("info=\"accent=1-1,1-1:accent_con=C1\""), std::string::npos) << out;
    EXPECT_NE(out.find(">ab</tok>"), std::string::npos) << out;
}

}  // namespace
}  // namespace fe_commlangzu
