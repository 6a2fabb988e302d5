#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/nlp/bancha/fixtures/rule_package.h"
#include "nlp/bancha/bancut_rc.h"
#include "nlp/langdata/sentence_work.h"
#include "nlp/langdata/zu_lang_elem.h"
#include "nlp/langdata/zu_morph.h"
#include "nlp/langdata/zu_vocabulary.h"

namespace fe_bancha::bancha {
namespace {

using bancha_test::RulePackage;
using fe_commlangzu::SentenceWork;
using fe_commlangzu::ZuChunk;
using fe_commlangzu::ZuMorph;

const std::string kNumPos = "\x96\xBC\x8E\x8C-\x90\x94";  // 名詞-数
const std::string kCounterPos = "\x96\xBC\x8E\x8C-\x90\xDA\x94\xF6-\x8F\x95\x90\x94\x8E\x8C";
const std::string kPosKey = "\x95\x69\x8E\x8C";   // 品詞
const std::string kCondKey = "\x8F\xF0\x8C\x8F";  // 条件
const std::string kCombineKey = "\x8C\x8B\x8D\x87\x8C\x5E";

// Lists: IsNum (number), IsCnt (counter), IsAny (either, through 条件),
// IsAcc (accent combination "C1").
std::string Reqs() {
    return "[REQ]\n<IsNum>\n" + kPosKey + "\t" + kNumPos + "\n<End>\n<IsCnt>\n" + kPosKey + "\t" +
           kCounterPos + "\n<End>\n<IsAny>\n" + kCondKey + "\tIsNum\n" + kCondKey +
           "\tIsCnt\n<End>\n<IsAcc>\n" + kCombineKey + "\tC1\n<End>\n[END]\n";
}

// One sentence in one chunk (id 3) of morphemes with these parts of speech.
void OneChunk(SentenceWork& w, const std::vector<std::string>& pos) {
    w.AppendSent(fe_commlangzu::ZuSent());
    ZuChunk c;
    c.id = 3;
    w.AppendChunk(c);
    for (const std::string& p : pos) {
        ZuMorph m;
        m.surface = "x";
        m.posId = fe_commlangzu::LookupPosId(p);
        w.AppendMorph(m);
    }
}

struct Result {
    std::vector<std::size_t> sizes;
    std::vector<int> letters;
};

Result CutChunk(BancutRC& rc, const std::vector<std::string>& pos) {
    SentenceWork w;
    OneChunk(w, pos);
    ZuChunk* first = w.chunks.head;
    EXPECT_TRUE(rc.Apply(first, w.chunks.tail, w));
    Result r;
    for (ZuChunk* c = first; c != nullptr && !c->IsEnd(); c = c->NextElem()) {
        std::size_t n = 0;
        for (ZuMorph* m = c->firstMorph; m != c->ChildEnd(); m = m->NextElem()) ++n;
        r.sizes.push_back(n);
        r.letters.push_back(c->idLetter);
        if (c != first) {
            EXPECT_EQ(c->id, 3);
            EXPECT_EQ(c->link, -1);
            EXPECT_EQ(c->rel, 'S');
        }
    }
    return r;
}

void Load(BancutRC& rc, RulePackage& p, const std::string& judges) {
    p.Put("bancutrc", Reqs() + "[JUDGE]\n" + judges + "[END]\n");
    ASSERT_TRUE(rc.Load(p.package()));
}

TEST(BanchaBancutRC, CutsBeforeEachCounterAfterANumberWithLetteredIds) {
    RulePackage p("bancut");
    BancutRC rc;
    Load(rc, p, "CUT\tIsCnt(l) & IsNum(prev)  \n");
    const Result r = CutChunk(rc, {kNumPos, kCounterPos, kNumPos, kCounterPos});
    EXPECT_EQ(r.sizes, (std::vector<std::size_t>{1, 2, 1}));
    EXPECT_EQ((std::vector<int>{r.letters[1], r.letters[2]}), (std::vector<int>{0, 1}));
}

TEST(BanchaBancutRC, FirstJudgeThatHoldsDecides) {
    struct Case {
        const char* what;
        std::string judges;
        std::vector<std::size_t> sizes;
    };
    const Case cases[] = {
        {"tie first", "TIE\tIsCnt(l)\nCUT\tIsAny(l)\n", {2}},
        {"cut first", "CUT\tIsAny(l)\nTIE\tIsCnt(l)\n", {1, 1}},
        {"negated test", "CUT\t!IsNum(l)\n", {1, 1}},
        {"negated test fails", "CUT\t!IsCnt(l)\n", {2}},
        {"no next morpheme at the end", "CUT\tIsCnt(l) & !IsNum(n)\n", {2}},
        {"unknown list drops the judge", "CUT\tIsNone(l)\nCUT\tIsCnt(l)\n", {1, 1}},
        {"bad position drops the judge", "CUT\tIsCnt(x)\n", {2}},
        {"accent combination", "CUT\tIsAcc(l)\n", {2}},
    };
    for (const Case& c : cases) {
        RulePackage p("bancutorder");
        BancutRC rc;
        Load(rc, p, c.judges);
        EXPECT_EQ(CutChunk(rc, {kNumPos, kCounterPos}).sizes, c.sizes) << c.what;
    }
}

TEST(BanchaBancutRC, OneMorphemeChunkIsNeverCut) {
    RulePackage p("bancutone");
    BancutRC rc;
    Load(rc, p, "CUT\tIsAny(l)\n");
    EXPECT_EQ(CutChunk(rc, {kCounterPos}).sizes, (std::vector<std::size_t>{1}));
}

TEST(BanchaBancutRC, ReopenedListAppendsAndCyclicListsDoNotRecurseForever) {
    RulePackage p("bancutcycle");
    p.Put("bancutrc", "[REQ]\n<IsA>\n" + kCondKey + "\tIsA\n<End>\n<IsA>\n" + kPosKey + "\t" + kCounterPos +
                          "\n<End>\n[END]\n[JUDGE]\nCUT\tIsA(l)\n[END]\n");
    BancutRC rc;
    ASSERT_TRUE(rc.Load(p.package()));
    ASSERT_EQ(rc.lists.at("IsA")->count(), 2);
    EXPECT_EQ(CutChunk(rc, {kNumPos, kNumPos}).sizes, (std::vector<std::size_t>{2}));
    EXPECT_EQ(CutChunk(rc, {kNumPos, kCounterPos}).sizes, (std::vector<std::size_t>{1, 1}));
}

TEST(BanchaBancutRC, MalformedFilesFailAndReadingsDiffer) {
    struct Case {
        const char* what;
        std::string text;
        bool plainOk;
        bool encipheredOk;
    };
    const Case cases[] = {
        {"item without tab", "[REQ]\n<IsA>\nnotab\n<End>\n[END]\n", false, false},
        {"test without parenthesis", "[JUDGE]\nCUT\tIsA\n[END]\n", false, false},
        {"item outside a list", "[REQ]\n" + kPosKey + "\tx\n[END]\n", true, false},
        {"end inside a section", "[REQ]\n<IsA>\n", false, true},
        {"unknown key is kept", "[REQ]\n<IsA>\nfoo\tbar\n<End>\n[END]\n", true, true},
        {"top-level end keyword", "[END]\n[JUDGE]\nCUT\tIsA\n", true, false},
    };
    for (const Case& c : cases) {
        RulePackage p("bancutbad");
        p.Put("bancutrc", c.text);
        BancutRC plain;
        EXPECT_EQ(plain.Load(p.package()), c.plainOk) << c.what;
        RulePackage e("bancutbadx");
        e.PutEnciphered("bancutrcx", c.text);
        BancutRC enc;
        EXPECT_EQ(enc.Load(e.package()), c.encipheredOk) << c.what;
    }
}

}  // namespace
}  // namespace fe_bancha::bancha

namespace fe_bancha::bancha {
namespace {

TEST(BanchaBancutRC, DiagnosticsNeverPrintTheRuleTextAndABadTestIsToleratedPerMorpheme) {
    // An enciphered file with a bad [REQ] line and a judge that names an
    // unknown list: the load and every cut stay silent on standard error.
    RulePackage p("bancutquiet");
    p.PutEnciphered("bancutrcx", "[REQ]\n<IsNum>\nsecret line without a tab\n<End>\n[END]\n");
    ::testing::internal::CaptureStderr();
    BancutRC bad;
    EXPECT_FALSE(bad.Load(p.package()));
    p.PutEnciphered("bancutrcx", Reqs() + "[JUDGE]\nCUT\tIsMissing(l)\n[END]\n");
    BancutRC rc;
    EXPECT_TRUE(rc.Load(p.package()));
    const Result r = CutChunk(rc, {kNumPos, kCounterPos, kCounterPos});
    EXPECT_EQ(r.sizes, (std::vector<std::size_t>{3}));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(BanchaBancutRC, APlainFilesUnknownListIsNamedOnStandardErrorAtEveryJudgedMorpheme) {
    RulePackage p("bancutloud");
    p.Put("bancutrc", Reqs() + "[JUDGE]\nCUT\tIsMissing(l)\n[END]\n");
    BancutRC rc;
    ASSERT_TRUE(rc.Load(p.package()));
    ::testing::internal::CaptureStderr();
    const Result r = CutChunk(rc, {kNumPos, kCounterPos, kCounterPos});
    EXPECT_EQ(r.sizes, (std::vector<std::size_t>{3}));
    // The first morpheme of a chunk is never judged.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Error IsPos Pattern IsMissing\nError IsPos Pattern IsMissing\n");
}

}  // namespace
}  // namespace fe_bancha::bancha
