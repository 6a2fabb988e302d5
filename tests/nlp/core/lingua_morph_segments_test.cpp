// Morphological analysis over a unit's segments through the nlp:: interface:
// rubies read by the dictionary when it agrees and by their reading when it
// does not, words across inline tags, user dictionaries switched inside a
// sentence, and the analyzer's logs.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "nlp/api/nlp.h"
#include "nlp/config/nlp_log.h"
#include "tests/nlp/support/language_package.h"

namespace {

using nlp_test::NlpPtr;
using nlp_test::TextPtr;

// The test words and one with two readings.
nlp_test::Members Package(const std::string& scratch) {
    auto words = nlp_test::SystemWords();
    words.emplace_back("日本",
                       "1,1,1000,名詞,固有名詞,地域,国,*,*,日本,{ニホン/ニッポン},{ニホン/ニッポン},"
                       "{accent=2-3:accent_con=C1/accent=3-4:accent_con=C1}");
    nlp_test::Members members = nlp_test::MorphAlphabetMembers(scratch);
    for (auto& set : nlp_test::BuildSet(scratch, "smecab/sys", words, false))
        for (auto& m : members)
            if (m.first == set.first) m.second = set.second;
    return members;
}

class MorphSegments : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = nlp_test::RunningTestDir("morph_segments");
        nlp_test::WriteMembers(base_ + "/lang", Package(base_));
        nlp::Initialize();
        ASSERT_TRUE(nlp_test::RegisterPackage(base_, base_ + "/lang", "ja", "0x0c"));
    }
    void TearDown() override {
        nlp::SetNlpLogSink(nullptr, nullptr);
        nlp::Terminate();
    }

    static TextPtr Text(const char* text) {
        return TextPtr(nlp::CreateText(text, static_cast<tts::TextEncoding>(0), 2500, tts::Toi{},
                                       tts::ReadPtn{}, "", static_cast<tts::EosWaitLast>(0), "#[[", "]]",
                                       true, "｜", "《", "》", false));
    }
    static std::vector<std::string> Sentences(nlp::INLP& nlp, const char* input) {
        TextPtr text = Text(input);
        std::vector<std::string> out;
        for (int guard = 0; !text->IsAtEnd() && guard < 20; ++guard)
            out.push_back(nlp.Analyze(text.get(), false));
        return out;
    }

    // The keyword dictionaries of the tests: "ＴＹＯ" reads "ちよだ".
    static nlp::IUserKeywordDics* Keywords() {
        nlp::IUserKeywordDics* keywords = nlp::CreateUserKeywordDics();
        keywords->Create("kw", "");
        keywords->AddEntry("kw", "ＴＹＯ", "ちよだ", 0);
        return keywords;
    }

    std::string base_;
};

TEST_F(MorphSegments, RubiesAreReadByTheDictionaryOnlyWhereItAgrees) {
    NlpPtr nlp(nlp::CreateNLP("ja", nullptr, nullptr));
    ASSERT_NE(nlp, nullptr);
    const struct {
        const char* text;
        const char* sentence;
    } cases[] = {
        // The dictionary's reading agrees: its words, accents and all.
        {"｜東京《とうきょう》に行く", "<S>トウキョウニ|0イク<F>"},
        {"｜東京《トウキョウ》に行く", "<S>トウキョウニ|0イク<F>"},
        // Of two readings the ruby chooses one.
        {"日本に行く", "<S>ニホ!ンニ|0イク<F>"},
        {"｜日本《にっぽん》に行く", "<S>ニッポ!ンニ|0イク<F>"},
        // No path reads the ruby: the ruby's reading is read instead, and
        // only that ruby's.
        {"｜東京《ひがし》に行く", "<S>ヒガ!シニ|0イク<F>"},
        {"｜東京《とうきょう》に｜京都《ひがし》へ行く", "<S>トウキョウニ|0ヒガ!シヘ|0イク<F>"},
        // Two words inside one ruby read it together.
        {"｜東京都《ひがしきょうと》", "<S>ヒガシ|0キョ!ート<N>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sentences(*nlp, c.text), std::vector<std::string>{c.sentence}) << c.text;
}

TEST_F(MorphSegments, WordsSpanInlineTagsAndTagsStandAfterThem) {
    NlpPtr nlp(nlp::CreateNLP("ja", nullptr, nullptr));
    ASSERT_NE(nlp, nullptr);
    EXPECT_EQ(Sentences(*nlp, "東#[[READPTN type=normal]]京に行く"),
              std::vector<std::string>{"<S>トウキョウニ|0イク<F>"});
    // A tag inside a word stands after the word.
    EXPECT_EQ(Sentences(*nlp, "東#[[WAIT msec=200]]京に行く"),
              Sentences(*nlp, "東京#[[WAIT msec=200]]に行く"));
}

TEST_F(MorphSegments, ATagSwitchesTheUserDictionaryInsideASentence) {
    nlp::IUserWordDics* dics = nlp_test::YamadaUserWords(base_ + "/udic", "mine");
    ASSERT_NE(dics, nullptr);
    NlpPtr nlp(nlp::CreateNLP("ja", dics, nullptr));
    ASSERT_NE(nlp, nullptr);
    const auto out = Sentences(*nlp, "山田に#[[CONTEXT on=mine]]山田に#[[CONTEXT off=mine]]山田に行く");
    ASSERT_EQ(out.size(), 1u);
    // Only the middle one is the user's word.
    EXPECT_NE(out[0].find("ニ|0ヤマダニ|0"), std::string::npos) << out[0];
    EXPECT_EQ(out[0].find("ヤマダ"), out[0].rfind("ヤマダ")) << out[0];
    nlp.reset();
    nlp::DestroyUserWordDics(dics);
}

// The analyser keeps its analyzer from call to call: every sentence reads as
// it does with an analyser made for it alone.
TEST_F(MorphSegments, AKeptAnalyzerGivesWhatAFreshOneGives) {
    nlp::IUserWordDics* dics = nlp_test::YamadaUserWords(base_ + "/udic", "mine");
    ASSERT_NE(dics, nullptr);
    std::string input;
    for (int i = 0; i < 6; ++i)
        input +=
            "｜東京《ひがし》に山田、#[[CONTEXT on=mine]]山田に｜日本《にっぽん》#[[CONTEXT off=mine]]へ。東京都に行く。"
            "ＡＢＣの東#[[READPTN type=spell]]京都へ。";
    NlpPtr kept(nlp::CreateNLP("ja", dics, nullptr));
    ASSERT_NE(kept, nullptr);
    TextPtr a = Text(input.c_str());
    TextPtr b = Text(input.c_str());
    int sentences = 0;
    while (!a->IsAtEnd() && sentences < 100) {
        NlpPtr fresh(nlp::CreateNLP("ja", dics, nullptr));
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(kept->Analyze(a.get(), false), fresh->Analyze(b.get(), false)) << sentences;
        EXPECT_EQ(a->GetPosition(), b->GetPosition());
        ++sentences;
    }
    EXPECT_EQ(sentences, 18);
    kept.reset();
    nlp::DestroyUserWordDics(dics);
}

// A unit cut at the size limit is a sentence that goes on: its end mark
// says so.
TEST_F(MorphSegments, AUnitCutAtTheSizeLimitEndsAsGoingOn) {
    NlpPtr nlp(nlp::CreateNLP("ja", nullptr, nullptr));
    ASSERT_NE(nlp, nullptr);
    TextPtr text(nlp::CreateText("東京に行く京都へ行く", static_cast<tts::TextEncoding>(0), 15, tts::Toi{},
                                 tts::ReadPtn{}, "", static_cast<tts::EosWaitLast>(0), "#[[", "]]", false, "",
                                 "", "", false));
    std::vector<std::string> out;
    while (!text->IsAtEnd() && out.size() < 5) out.push_back(nlp->Analyze(text.get(), false));
    EXPECT_EQ(out, (std::vector<std::string>{"<S>トウキョウニ|0イク<C>", "<S>キョ!ートエ|0イク<F>"}));
}

// A tag longer than the unit's room stands as a unit of its own, and its
// setting holds for the units after it: the JEITA text is read as JEITA
// (its "." ends the sentence, not spoken as ＊), the kana text as kana text
// ("|0" is no number).
TEST_F(MorphSegments, ATagLongerThanTheRoomStillSetsTheTextAfterIt) {
    NlpPtr nlp(nlp::CreateNLP("ja", nullptr, nullptr));
    ASSERT_NE(nlp, nullptr);
    std::string alt;
    for (int i = 0; i < 900; ++i) alt += "あ";
    const std::string jeita = "#[[TOI type=jeita alt=\"" + alt + "\"]]ｱｲ ｳｴ.";
    const struct {
        std::string input;
        std::size_t limit;
        const char* phonetic;
    } cases[] = {
        {jeita, 2500, "<S><C><S>アイ|0ウエ<F>"},
        {"#[[TOI type=zu-kana]]アイ|0ウ<F>", 7, "<S><C><S>アイ<C><S>0ウ<F>"},
        {"アイ#[[TOI type=zu-kana]]アイ|0ウ<F>", 7, "<S>ア!イ<C><S><C><S>アイ<C><S>0ウ<F>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nlp_test::PhoneticText(*nlp, c.input.c_str(), "", c.limit), c.phonetic) << c.input;
}

// Random mixtures of tags, rubies, keywords and text end, and every sentence
// moves the text on.
TEST_F(MorphSegments, HostileMixturesOfTagsAndRubiesAlwaysEnd) {
    nlp::IUserKeywordDics* keywords = Keywords();
    NlpPtr nlp(nlp::CreateNLP("ja", nullptr, keywords));
    ASSERT_NE(nlp, nullptr);
    ASSERT_TRUE(nlp->SetParam("DUMP", "1027"));
    const char* pieces[] = {"東",          "京", "都",     "に",  "ア", "ＴＹＯ",       "｜",
                            "《",          "》", "ひがし", "#[[", "]]", "CONTEXT on=x", "READPTN type=spell",
                            "WAIT msec=5", "、", "。",     " ",   "ａ", "\xE3\x80\x80"};
    std::mt19937 random(2024);
    for (int round = 0; round < 200; ++round) {
        std::string input;
        const int n = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < n; ++i) input += pieces[random() % (sizeof pieces / sizeof *pieces)];
        TextPtr text = Text(input.c_str());
        int guard = 0;
        for (std::size_t last = 0; !text->IsAtEnd() && guard < 200; ++guard) {
            nlp->Analyze(text.get(), false);
            ASSERT_GT(text->GetPosition(), last) << input;
            last = text->GetPosition();
        }
        EXPECT_TRUE(text->IsAtEnd()) << input;
    }
    nlp.reset();
    nlp::DestroyUserKeywordDics(keywords);
}

std::vector<std::string>* g_logs = nullptr;
void Collect(const char* text, std::size_t length, void*) {
    if (g_logs != nullptr) g_logs->emplace_back(text, length);
}

TEST_F(MorphSegments, DumpBitsSendTheAnalyzerLogsToTheLibraryLog) {
    std::vector<std::string> logs;
    g_logs = &logs;
    nlp::SetNlpLogSink(&Collect, nullptr);
    nlp::IUserKeywordDics* keywords = Keywords();
    NlpPtr nlp(nlp::CreateNLP("ja", nullptr, keywords));
    ASSERT_NE(nlp, nullptr);
    const char* input = "東京#[[READPTN type=normal]]にＴＹＯ";
    const auto plain = Sentences(*nlp, input);
    EXPECT_TRUE(logs.empty());
    ASSERT_TRUE(nlp->SetParam("DUMP", "1027"));  // 0x01, 0x02, 0x400
    EXPECT_EQ(Sentences(*nlp, input), plain);
    ASSERT_EQ(logs.size(), 3u);
    const std::string sj = nlp_test::Cp932("東");
    // Positions: text, kind, source offset; the tag stands at its place.
    EXPECT_NE(logs[0].find(sj + "\t0\t0\n"), std::string::npos) << logs[0];
    EXPECT_NE(logs[0].find("\t5\t6\n"), std::string::npos) << logs[0];
    EXPECT_NE(logs[0].find("\t6\t-1\n"), std::string::npos) << logs[0];
    // The replacement reading with its position.
    EXPECT_NE(logs[1].find(nlp_test::Cp932("ちよだ")), std::string::npos) << logs[1];
    // The lattice: every candidate with its readings and costs.
    EXPECT_NE(logs[2].find(nlp_test::Cp932("東京\tトウキョウ\tトウキョウ\t東京\t1000\t1000")),
              std::string::npos)
        << logs[2];
    nlp.reset();
    nlp::DestroyUserKeywordDics(keywords);
    g_logs = nullptr;
}

}  // namespace
