// The SMecab analyzer over a tiny language package: best paths, unknown
// words, user word dictionaries, forced words and long sentences.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "nlp/package/dir_package.h"
#include "nlp/text/segment_add_info.h"
#include "nlp/util/encoding.h"
#include "src/frontend/smecab/smecab.h"
#include "src/frontend/smecab/smecab_dics.h"
#include "src/frontend/smecab/user_word_dic.h"
#include "tests/nlp/support/smecab_fixture.h"

namespace {

using fe_commlangzu::ZuMorph;

// Keeps one loaded dictionary set for the whole suite and builds a new analyzer over it for each
// test, because GoogleTest constructs the fixture object anew every time. User dictionaries bound
// in one test therefore do not reach the next. The analyzer's initialiser dereferences dics_, so
// SetUpTestSuite has to run first, and TearDownTestSuite may free the set only once the last
// fixture object is gone.
class SMecabAnalyzer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The language members go to disk first and are read back through a directory package.
        // That package is a local and ends with this function, so every test relies on the
        // dictionaries working without it after Load.
        const std::string dir = nlp_test::TestDir("smecab_analyzer/lang");
        nlp_test::WriteMembers(dir, nlp_test::LanguageMembers(dir + "/.."));
        Kro::DirPackage package(dir);
        dics_ = new FE_SMecab::SMecabDics();
        ASSERT_TRUE(dics_->Load(&package));
    }
    static void TearDownTestSuite() {
        delete dics_;
        dics_ = nullptr;
    }

    // Runs plain UTF-8 text with no segments or attributes, naming in `names` the user sets the
    // sentence may use. The sentence only points at the text, with its length in bytes, so the
    // text has to live through the call. The full result is copied to `out` on request; otherwise
    // it ends here, which is why the kana test, whose morphemes point into texts held by the
    // result, calls the analyzer itself.
    std::vector<ZuMorph> Analyze(const std::string& text, FE_SMecab::SMecabAnalysisResult* out = nullptr,
                                 std::vector<std::string> names = {}) {
        FE_SMecab::SMecabSentence sentence;
        sentence.text = text.data();
        sentence.length = text.size();
        sentence.dicNames = std::move(names);
        FE_SMecab::SMecabAnalysisResult result;
        std::vector<ZuMorph> morphs;
        analyzer_.AnalyzeSentence(result, sentence, morphs);
        if (out != nullptr) *out = result;
        return morphs;
    }

    // Joins the surfaces into one comparable string, such as 東京|に|行く. Surfaces are held in CP932
    // while the expectations are UTF-8, hence the conversion. The separator depends on the text so
    // far being non-empty, so an empty surface at the front leaves no trace in the output.
    static std::string Surfaces(const std::vector<ZuMorph>& morphs) {
        std::string out;
        for (const auto& m : morphs) {
            if (!out.empty()) out += "|";
            out += nlp::Cp932ToUtf8(m.surface.data(), m.surface.size(), "?");
        }
        return out;
    }
    static std::string Reading(const ZuMorph& m) {
        const std::string r = m.GetRead();
        return nlp::Cp932ToUtf8(r.data(), r.size(), "?");
    }

    // Binds `words` to the analyzer as the user set "u", costs resolved.
    std::unique_ptr<FE_SMecab::UserWordDicSet> BindUserSet(
        const std::string& folder, const std::vector<std::pair<std::string, std::string>>& words) {
        const std::string dir = nlp_test::TestDir("smecab_analyzer/" + folder);
        nlp_test::WriteMembers(dir, nlp_test::BuildSet(dir, "uwdic/smecab/user", words, true));
        Kro::DirPackage package(dir);
        // The returned object owns the set whose address the analyzer is given below, so a caller
        // must hold it for as long as it analyzes. Returning the pointer moves only the ownership;
        // the set stays at the same address. Null means the set did not open, and the tests assert
        // on that before going on.
        auto user = FE_SMecab::OpenUserWordDicSet(&package);
        if (user == nullptr) return nullptr;
        FE_SMecab::UserWordDic::ResolveCosts(user->set, *dics_);
        // The name "u" is what a sentence lists in dicNames to make this set take part; binding it
        // alone does not switch it on.
        analyzer_.SetUserDics({{"u", &user->set}});
        return user;
    }

    static FE_SMecab::SMecabDics* dics_;
    FE_SMecab::SMecab analyzer_{*dics_};
};

FE_SMecab::SMecabDics* SMecabAnalyzer::dics_ = nullptr;

TEST_F(SMecabAnalyzer, CheapestPathOfDictionaryWords) {
    struct Case {
        std::string text;
        std::string surfaces;
    };
    const Case cases[] = {
        {"東京に行く", "東京|に|行く"},
        {"京都へ行く", "京都|へ|行く"},
        {"東京都", "東|京都"},  // 4800 against 5300 for 東京|都
        {"東", "東"},
    };
    // The end offset counts bytes of the UTF-8 input, not characters: 東京に行く has five characters
    // and must end at 15.
    for (const Case& c : cases) {
        FE_SMecab::SMecabAnalysisResult result;
        const auto morphs = Analyze(c.text, &result);
        EXPECT_EQ(Surfaces(morphs), c.surfaces) << c.text;
        EXPECT_EQ(result.status, 0) << c.text;
        EXPECT_EQ(result.endOffset, static_cast<std::int64_t>(c.text.size())) << c.text;
    }
}

TEST_F(SMecabAnalyzer, MorphemesCarryTheirRecords) {
    // Source positions are bytes of the UTF-8 input. 京都 takes two characters of three bytes, so it
    // covers 0 to 6 and へ starts at 6.
    const auto morphs = Analyze("京都へ行く");
    ASSERT_EQ(morphs.size(), 3u);
    EXPECT_EQ(morphs[0].posId, 0x01010300u);  // 名詞-固有名詞-地域-一般
    EXPECT_EQ(Reading(morphs[0]), "キョウト");
    const std::string pron = morphs[0].GetPron();
    EXPECT_EQ(nlp::Cp932ToUtf8(pron.data(), pron.size(), "?"), "キョート");
    EXPECT_EQ(morphs[0].GetAccentFeature(), "accent=1-3:accent_con=C1");
    EXPECT_EQ(morphs[0].srcOffset, 0);
    EXPECT_EQ(morphs[0].srcLength, 6);
    EXPECT_EQ(morphs[1].posId, 0x08000000u);
    // The accent feature is compared in raw CP932. The four escaped bytes are 名詞, the condition
    // under which へ takes F1.
    EXPECT_EQ(morphs[1].GetAccentFeature(), "accent=*:accent_con=\x96\xBC\x8E\x8C%F1");
    EXPECT_EQ(morphs[1].srcOffset, 6);
    EXPECT_EQ(morphs[2].posId, 0x03000000u);
    EXPECT_EQ(morphs[2].ctypeId, 0x0401u);
    EXPECT_EQ(morphs[2].cformId, 0x0100u);
    EXPECT_EQ(nlp::Cp932ToUtf8(morphs[2].base.data(), morphs[2].base.size(), "?"), "行く");
}

TEST_F(SMecabAnalyzer, UnknownWordsAndNormalisedInput) {
    // Katakana groups into one unknown word; half-width input is normalised
    // and keeps its source text.
    const auto morphs = Analyze("東京にｶﾀｶﾅ");
    ASSERT_EQ(morphs.size(), 3u);
    EXPECT_EQ(Surfaces(morphs), "東京|に|カタカナ");
    EXPECT_EQ(morphs[2].posId, 0x0D030000u);
    EXPECT_TRUE(morphs[2].srcTextDiffers);
    // Four half-width katakana at three UTF-8 bytes each make 12. The surface holds the normalised
    // full-width form, so only the source span still describes what the caller wrote.
    EXPECT_EQ(morphs[2].srcLength, 12);
    EXPECT_FALSE(morphs[0].srcTextDiffers);
    // Hiragana has no group bit: unknown words of at most two characters.
    const auto hira = Analyze("あいう");
    EXPECT_EQ(hira.size(), 2u);
}

TEST_F(SMecabAnalyzer, LatticeTextListsEveryCandidate) {
    // The dump describes the lattice left by the latest analysis, so this call has to come first
    // even though its morphemes are not used.
    Analyze("東京に");
    std::string dump;
    analyzer_.DumpLattice(dump);
    const std::string text = nlp::Cp932ToUtf8(dump.data(), dump.size(), "?");
    // 東, 東京, the unknown words of the kanji class at both characters, に.
    EXPECT_NE(text.find("東京\tトウキョウ\tトウキョウ\t東京\t1000\t1000\n"), std::string::npos) << text;
    EXPECT_NE(text.find("東\tヒガシ"), std::string::npos) << text;
    // The last two columns are the word's own cost and the total of the best path up to it. 東京
    // starts the sentence with 1000 and 1000; に costs 500 and stands at 1550, so the step from 東京
    // into に adds the remaining 50.
    EXPECT_NE(text.find("に\tニ\tニ\tに\t500\t1550\n"), std::string::npos) << text;
}

TEST_F(SMecabAnalyzer, EqualTotalsKeepThePredecessorWithTheSmallerOwnCost) {
    FE_SMecab::SMecabNodePool pool;
    FE_SMecab::SMecabBinding binding;
    binding.dics = dics_;
    FE_SMecab::SMecabPathFinder finder;
    // The path finder is driven directly here, with hand-made nodes, so that both totals can be
    // set exactly equal. The connection costs still come from the suite's dictionaries through the
    // binding.
    finder.Bind(&pool, &binding);
    // Into a noun: 100 + 800 after a noun equals 850 + 50 after a particle.
    FE_SMecab::SMecabNode cheap, dear, q;
    cheap.posId = 1;
    cheap.pathCost = 100;
    dear.posId = 2;
    dear.pathCost = 850;
    q.posId = 1;
    q.wordCost = 7;
    // Both orders of the candidate list are tried, since a tie settled by list position would pass
    // in one order and fail in the other. The same q is used twice, so Connect also has to
    // overwrite the predecessor and cost left by the first round.
    for (bool cheapFirst : {true, false}) {
        FE_SMecab::SMecabNode& first = cheapFirst ? cheap : dear;
        FE_SMecab::SMecabNode& second = cheapFirst ? dear : cheap;
        first.endNext = &second;
        second.endNext = nullptr;
        ASSERT_TRUE(finder.Connect(&first, &q));
        EXPECT_EQ(q.prev, &cheap);
        // Either predecessor gives 900, and q's own cost of 7 is added on top. The tie goes to the
        // node whose path cost is 100 rather than 850.
        EXPECT_EQ(q.pathCost, 907);
    }
    // With no node ending at the position there is nothing to connect to, and Connect reports that
    // instead of leaving a result.
    EXPECT_FALSE(finder.Connect(nullptr, &q));
}

TEST_F(SMecabAnalyzer, SpacesOnlyStillGiveOneMorpheme) {
    // The second text is two ideographic spaces (U+3000) in UTF-8. Both kinds of blank input must
    // yield a morpheme with an empty surface, so a caller can count on a non-empty list.
    for (const std::string text : {"   ", "\xE3\x80\x80\xE3\x80\x80"}) {
        const auto morphs = Analyze(text);
        ASSERT_EQ(morphs.size(), 1u);
        EXPECT_TRUE(morphs[0].surface.empty());
    }
}

TEST_F(SMecabAnalyzer, LongSentencesRunInSeveralWindows) {
    std::string text;
    // 1600 repeats of three characters make 4800, beyond the 2,500 characters of a single window,
    // so the analysis has to carry on across at least one border.
    for (int i = 0; i < 1600; ++i) text += "東京に";
    FE_SMecab::SMecabAnalysisResult result;
    const auto morphs = Analyze(text, &result);
    EXPECT_EQ(result.status, 0);
    ASSERT_EQ(morphs.size(), 3200u);
    std::int64_t covered = 0;
    // Each morpheme must start where the one before it ended. A word lost or read twice at a
    // window border would break this running sum even if the total count came out right.
    for (const auto& m : morphs) {
        EXPECT_EQ(m.srcOffset, covered);
        covered += m.srcLength;
    }
    EXPECT_EQ(covered, static_cast<std::int64_t>(text.size()));
}

// Replacement readings fill at most 500 places of a window; the rest of the
// sentence goes on in the next window, each replacement read once.
TEST_F(SMecabAnalyzer, The501stReplacementEndsTheWindow) {
    std::string text;
    std::vector<nlp::TextSegment> segments;
    // Each round adds a keyword segment for the first three bytes and an input segment for the
    // last three. The keyword's offset is taken before the text grows, the other's after, so round
    // i covers 6i to 6i+3 and 6i+3 to 6i+6. Keyword segments thus sit at the even indexes, which
    // the final check uses.
    for (std::size_t i = 0; i < 600; ++i) {
        segments.emplace_back(
            nlp::kSegKeyword, text.size(), 3,
            std::make_unique<fe_commlangzu::TextAddInfo>("か", fe_commlangzu::TextAddInfo::kConverted));
        text += "ＴＹ";  // 3 of its 6 bytes replaced, the rest read
        segments.emplace_back(
            nlp::kSegText, text.size() - 3, 3,
            std::make_unique<fe_commlangzu::TextAddInfo>("", fe_commlangzu::TextAddInfo::kInput));
    }
    const nlp::TextAttrs attrs;
    FE_SMecab::SMecabSentence sentence;
    sentence.text = text.data();
    sentence.length = text.size();
    // The sentence keeps only pointers to the segments and attributes, so these locals have to
    // outlive the AnalyzeSentence call.
    sentence.segments = &segments;
    sentence.startAttrs = &attrs;
    sentence.defaultAttrs = &attrs;
    // Counts the replacement places of every window.
    struct Windows : FE_SMecab::ISmecabLogger {
        // Called with the log text of a window; each line ending in the searched pattern counts as
        // one replacement place. Searching again from at + 1 moves past the hit just found, and
        // npos ends the loop.
        void Write(const std::string& log) override {
            std::size_t n = 0;
            for (std::size_t at = log.find("\t6\t-1\n"); at != std::string::npos;
                 at = log.find("\t6\t-1\n", at + 1))
                ++n;
            places.push_back(n);
        }
        std::vector<std::size_t> places;
    } windows;
    FE_SMecab::SMecabAnalysisResult result;
    std::vector<ZuMorph> morphs;
    analyzer_.AnalyzeSentence(result, sentence, morphs, nullptr, nullptr, &windows);
    EXPECT_EQ(result.status, 0);
    // 600 replacements split into a full window of 500 and a second one with the 100 left over.
    EXPECT_EQ(windows.places, (std::vector<std::size_t>{500, 100}));
    std::vector<std::int64_t> replaced;
    for (const ZuMorph& m : morphs) {
        // A negative segment index marks a morpheme that does not come from a replacement, such as
        // the ones read from the untouched half of each pair.
        if (m.srcSegment < 0) continue;
        replaced.push_back(m.srcSegment);
        EXPECT_EQ(Reading(m), "カ");
    }
    ASSERT_EQ(replaced.size(), 600u);
    // Replacement i comes from segment 2i. Checking the exact sequence 0, 2, 4 and so on shows
    // that none was skipped, repeated or moved at the window border.
    for (std::size_t i = 0; i < replaced.size(); ++i)
        EXPECT_EQ(replaced[i], static_cast<std::int64_t>(2 * i));
}

// Phonetic input reaches the analyzer as kana text: one morpheme per piece
// of it, kana of boundary type 24 and marks of type 25, each holding its
// piece; no mark is read as a word.
TEST_F(SMecabAnalyzer, KanaTextBecomesKanaMorphemes) {
    const std::string text = "ｱ'ｲ ｳ.";  // the caller's JEITA text
    std::vector<nlp::TextSegment> segments;
    // One segment spans the whole input and supplies the converted kana text, so the analyzer
    // works from that text rather than from the caller's. This is also why every morpheme below
    // reports segment 0.
    segments.emplace_back(nlp::kSegText, 0, text.size(),
                          std::make_unique<fe_commlangzu::TextAddInfo>(
                              "<S>ア!イ$2_2ウ(Spd SPEED=5)<F>", fe_commlangzu::TextAddInfo::kConverted));
    const nlp::TextAttrs attrs;
    FE_SMecab::SMecabSentence sentence;
    sentence.text = text.data();
    sentence.length = text.size();
    sentence.segments = &segments;
    sentence.startAttrs = &attrs;
    sentence.defaultAttrs = &attrs;
    FE_SMecab::SMecabAnalysisResult result;
    std::vector<ZuMorph> morphs;
    analyzer_.AnalyzeSentence(result, sentence, morphs, nullptr, nullptr, nullptr);
    EXPECT_EQ(result.status, 0);
    // The converted text gives five pieces: three kana and two marks. The <S>, (Spd SPEED=5) and
    // <F> tags produce no morphemes of their own. The frame value differs only on the first piece
    // and the end value only on the last.
    const struct {
        const char* kana;  // empty for a mark
        const char* mark;
        std::uint32_t btype;
        int frame, end;
    } expected[] = {
        {"ア", "", 24, 0, 10},   {"", "!", 25, 2, 10}, {"イ", "", 24, 2, 10},
        {"", "$2_2", 25, 2, 10}, {"ウ", "", 24, 2, 0},
    };
    ASSERT_EQ(morphs.size(), std::size(expected));
    for (std::size_t i = 0; i < morphs.size(); ++i) {
        const ZuMorph& m = morphs[i];
        const auto& e = expected[i];
        // A mark has an empty kana text, but its pointer must still be set. The check has to stop
        // the test, because the conversion on the next line reads through that pointer.
        ASSERT_NE(m.tagPiece.text, nullptr) << i;
        EXPECT_EQ(nlp::Cp932ToUtf8(m.tagPiece.text, m.tagPiece.length, "?"), e.kana) << i;
        EXPECT_EQ(m.tagPiece.mark, e.mark) << i;
        EXPECT_EQ(m.btypeId, e.btype) << i;
        EXPECT_EQ(m.tagPiece.frameKind, e.frame) << i;
        EXPECT_EQ(m.tagPiece.endMark, e.end) << i;
        EXPECT_EQ(m.srcSegment, 0) << i;
        EXPECT_EQ(Reading(m), e.kana) << i;
    }
    // The pieces point into texts the result keeps.
    EXPECT_FALSE(result.kanaTexts.empty());
}

TEST_F(SMecabAnalyzer, UserWordsHideSystemWordsOnlyWhereNamed) {
    const auto user = BindUserSet(
        "user",
        {{"東京", "1,1,1500,名詞,一般,*,*,*,*,東京,ヒガシキョウ,ヒガシキョウ,accent=0-5:accent_con=C1"},
         {"京に", "2,2,-32768,名詞,一般,*,*,*,*,京に,キョウニ,キョウニ,accent=0-3:accent_con=C1"}});
    ASSERT_NE(user, nullptr);

    // The same input is analyzed twice with the same bound set, and only the names listed in the
    // sentence differ. With "u" the user's reading replaces the system one; with a name that is
    // not bound, the system reading returns.
    auto morphs = Analyze("東京", nullptr, {"u"});
    ASSERT_EQ(morphs.size(), 1u);
    EXPECT_EQ(Reading(morphs[0]), "ヒガシキョウ");
    morphs = Analyze("東京", nullptr, {"other"});
    EXPECT_EQ(Reading(morphs[0]), "トウキョウ");
    // The forced word wins against any ordinary path.
    morphs = Analyze("東京に行く", nullptr, {"u"});
    EXPECT_EQ(Surfaces(morphs), "東|京に|行く");
}

TEST_F(SMecabAnalyzer, AOneTokenUserSetUsesItsResolvedCost) {
    const auto user = BindUserSet(
        "one",
        {{"東京", "1,1,2000,名詞,一般,*,*,*,*,東京,ヒガシキョウ,ヒガシキョウ,accent=0-5:accent_con=C1"}});
    ASSERT_NE(user, nullptr);
    // The resolved cost does not appear in the morpheme list, so it is read from the lattice dump
    // of this analysis.
    Analyze("東京", nullptr, {"u"});
    std::string dump;
    analyzer_.DumpLattice(dump);
    const std::string text = nlp::Cp932ToUtf8(dump.data(), dump.size(), "?");
    // Level 2000 against the fallback base 9000: 6000, not the level itself.
    EXPECT_NE(text.find("東京\tヒガシキョウ\tヒガシキョウ\t東京\t6000\t"), std::string::npos) << text;
}

}  // namespace

namespace {

TEST_F(SMecabAnalyzer, FullNodeStoreEndsTheSearchAndAnalysisGoesOn) {
    // Nine candidates at every katakana position: the store of 7,500 nodes
    // fills long before the window of 2,500 characters ends.
    std::vector<std::pair<std::string, std::string>> words;
    // Seven different ids are needed because the builder drops a second record with the same key
    // and id. Together with the unknown single character and the katakana group word they make the
    // nine candidates, so 7,500 nodes last for roughly 830 characters.
    for (int id = 1; id <= 7; ++id)
        words.emplace_back("ア", std::to_string(id) + "," + std::to_string(id) +
                                     ",2000,名詞,一般,*,*,*,*,ア,ア,ア,accent=1-1:accent_con=C1");
    const std::string dir = nlp_test::TestDir("smecab_analyzer/full");
    nlp_test::WriteMembers(dir, nlp_test::BuildSet(dir, "uwdic/smecab/user", words, true));
    Kro::DirPackage package(dir);
    auto user = FE_SMecab::OpenUserWordDicSet(&package);
    ASSERT_NE(user, nullptr);
    analyzer_.SetUserDics({{"u", &user->set}});
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "ア";
    FE_SMecab::SMecabAnalysisResult result;
    const auto morphs = Analyze(text, &result, {"u"});
    EXPECT_EQ(result.status, 0);
    std::int64_t covered = 0;
    // The assertion stops at the first gap; later morphemes would all be shifted by it and report
    // the same fault again.
    for (const auto& m : morphs) {
        ASSERT_EQ(m.srcOffset, covered);
        covered += m.srcLength;
    }
    EXPECT_EQ(covered, static_cast<std::int64_t>(text.size()));
}

TEST_F(SMecabAnalyzer, ARestartAfterAFullStoreGivesTheResultOfALargeStore) {
    // The user word アイウ is the cheapest reading of a run of アイウ; the
    // words イウア and ウアイ cross every boundary between two of them.
    // Each position gets eight nodes (seven tokens, one unknown character)
    // until the last 24 characters, where the katakana group word adds one.
    // So a store of 2 + 8m nodes (BOS, EOS) fills after m characters, and
    // with m a multiple of three each restart falls on a boundary of the
    // best path, while the crossing words of the stopped search end on the
    // positions after it that the restart reuses. The last 24 characters
    // fit one search.
    std::vector<std::pair<std::string, std::string>> words;
    // The words are arranged so that exactly one key matches at each position: アイウ on a boundary,
    // イウア one character later and ウアイ after that. Each key has seven tokens, which with the
    // unknown character gives the eight nodes per position.
    for (int id = 1; id <= 7; ++id) {
        const std::string ids = std::to_string(id) + "," + std::to_string(id);
        words.emplace_back("アイウ",
                           ids + ",1,名詞,一般,*,*,*,*,アイウ,アイウ,アイウ,accent=1-3:accent_con=C1");
        // The crossing words read ワ, a reading the expected text never contains, so choosing one
        // of them shows up at once in the comparison of readings.
        for (const char* crossing : {"イウア", "ウアイ"})
            words.emplace_back(crossing, ids + ",2500,名詞,一般,*,*,*,*,ワ,ワ,ワ,accent=1-1:accent_con=C1");
    }
    const auto user = BindUserSet("restart", words);
    ASSERT_NE(user, nullptr);
    const auto readings = [](const std::vector<ZuMorph>& morphs) {
        std::string out;
        for (const auto& m : morphs) out += Reading(m) + "|";
        return out;
    };
    // For m = 27 the small store holds 2 + 8 * 27 = 218 nodes and fills after 27 characters, which
    // is nine whole アイウ. The text has 35 repeats, or 105 characters, so the search has to restart
    // several times. The values 30 and 36 move the restarts to other places.
    for (std::size_t m : {27u, 30u, 36u}) {
        std::string text, expected;
        for (std::size_t i = 0; i < m + 8; ++i) {
            text += "アイウ";
            expected += "アイウ|";
        }
        // The fixture's analyzer, with its default store, runs first and confirms the expected
        // reading. A later mismatch then points to the restarts and not to the word costs.
        FE_SMecab::SMecabAnalysisResult large;
        EXPECT_EQ(readings(Analyze(text, &large, {"u"})), expected);
        EXPECT_EQ(large.status, 0);

        // The second constructor argument is the size of the node store. Bindings belong to an
        // analyzer, so the user set has to be bound again here, while `user` still owns it.
        FE_SMecab::SMecab small(*dics_, 2 + 8 * m);
        small.SetUserDics({{"u", &user->set}});
        FE_SMecab::SMecabSentence sentence;
        sentence.text = text.data();
        sentence.length = text.size();
        sentence.dicNames = {"u"};
        FE_SMecab::SMecabAnalysisResult result;
        std::vector<ZuMorph> morphs;
        small.AnalyzeSentence(result, sentence, morphs);
        EXPECT_EQ(result.status, 0) << m;
        std::int64_t covered = 0;
        for (const auto& morph : morphs) {
            EXPECT_EQ(morph.srcOffset, covered) << m;
            covered += morph.srcLength;
        }
        EXPECT_EQ(covered, static_cast<std::int64_t>(text.size())) << m;
        EXPECT_EQ(readings(morphs), expected) << m;
    }
}

TEST(SMecabHostileSets, CorruptedBodiesNeverCrashLoadingOrAnalysis) {
    const std::string scratch = nlp_test::TestDir("smecab_analyzer/hostile");
    const auto clean = nlp_test::LanguageMembers(scratch);
    // The fixed seed makes every run draw the same sequence, so a failing round can be repeated.
    std::mt19937 random(12345);
    int loaded = 0;
    for (int round = 0; round < 300; ++round) {
        // Each round starts from an undamaged copy; otherwise the damage would pile up until
        // hardly any set loaded.
        auto members = clean;
        for (auto& [name, bytes] : members) {
            const bool set = name.rfind("smecab/sys.", 0) == 0;
            if (!set || bytes.size() <= 64) continue;
            const int flips = static_cast<int>(random() % 4);
            for (int f = 0; f < flips; ++f) {
                // Positions run from 46 to the last byte, so the first 46 bytes of a member stay
                // as written. The size check above keeps the divisor positive: a member of 65
                // bytes, the smallest accepted, leaves 19 positions.
                const std::size_t at = 46 + random() % (bytes.size() - 46);
                bytes[at] = static_cast<char>(random());
            }
        }
        const std::string dir = scratch + "/round";
        std::filesystem::remove_all(dir);
        nlp_test::WriteMembers(dir, members);
        Kro::DirPackage package(dir);
        FE_SMecab::SMecabDics dics;
        // Refusing a damaged set is a valid outcome, so the round simply ends. A set that does
        // load must still give at least one morpheme for each text below.
        if (!dics.Load(&package)) continue;
        ++loaded;
        FE_SMecab::SMecab analyzer(dics);
        for (const std::string text : {"東京に行く", "京都へ行く東京都", "ア東"}) {
            FE_SMecab::SMecabSentence sentence;
            sentence.text = text.data();
            sentence.length = text.size();
            FE_SMecab::SMecabAnalysisResult result;
            std::vector<fe_commlangzu::ZuMorph> morphs;
            analyzer.AnalyzeSentence(result, sentence, morphs);
            EXPECT_FALSE(morphs.empty());
        }
    }
    // Without this check the test would also pass if every set were refused and nothing was ever
    // analyzed.
    EXPECT_GT(loaded, 0);
}

}  // namespace
