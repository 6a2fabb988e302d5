#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "nlp/langdata/accent_phrase_accent.h"
#include "nlp/langdata/zu_vocabulary.h"
#include "nlp/util/encoding.h"

namespace fe_commlangzu {
namespace {

std::string Sj(const std::string& utf8) { return nlp::Utf8ToCp932(utf8.data(), utf8.size(), " "); }

struct M {
    const char* pos;
    const char* pron;  // empty: no reading
    int nucleus;
    const char* con;
    const char* base = "";
    const char* cform = "";
    const char* ctype = "";
};

// A prosodic word over a morpheme run ending in the list's end element.
class Word {
public:
    explicit Word(const std::vector<M>& ms) {
        for (const M& x : ms) {
            auto m = std::make_unique<ZuMorph>();
            m->posId = LookupPosId(Sj(x.pos));
            m->cformId = LookupCformId(Sj(x.cform));
            m->ctypeId = LookupCtypeId(Sj(x.ctype));
            m->base = Sj(x.base);
            m->surface = m->base;
            if (*x.pron != '\0') {
                m->yomi.Resize(1);
                SetYomiAccent(*m->yomi.At(0), Sj(x.pron), Sj(x.pron), -1, x.nucleus, -1, Sj(x.con));
            }
            morphs_.push_back(std::move(m));
        }
        morphs_.push_back(std::make_unique<ZuMorph>());
        for (std::size_t i = 0; i + 1 < morphs_.size(); ++i) {
            morphs_[i]->next = morphs_[i + 1].get();
            morphs_[i + 1]->prev = morphs_[i].get();
        }
        word.firstMorph = morphs_.front().get();
    }
    ZuPWord word;

private:
    std::vector<std::unique_ptr<ZuMorph>> morphs_;
};

struct Expect {
    int accType, accent, morae;
};

Expect WordAccent(const std::vector<M>& ms, int kansai = 0) {
    Word w(ms);
    OutputTextMaker maker;
    maker.kansai = kansai;
    EXPECT_TRUE(AccentPhraseAccent(maker, nullptr, w.word));
    return {w.word.accType, w.word.accent, w.word.moraCount};
}

TEST(ProsodyAccent, SingleNounsGetStartToneAndNucleus) {
    const struct {
        const char* pron;
        int nucleus;
        Expect e;
    } cases[] = {
        {"キ", 1, {0, 1, 1}},        // one mora accented on it
        {"サクラ", 0, {2, 0, 3}},    // flat
        {"イノチ", 1, {0, 1, 3}},    // head-high
        {"オトコ", 3, {2, 3, 3}},    // accent on the last mora
        {"ラーメン", 2, {0, 1, 4}},  // a long-vowel mora cannot carry the nucleus
        {"コーン", 3, {0, 1, 3}},    // nor a moraic nasal; the move repeats
        {"キャベツ", 1, {0, 1, 3}},  // small kana join the mora before
    };
    for (const auto& c : cases) {
        const Expect got = WordAccent({{"名詞-一般", c.pron, c.nucleus, ""}});
        EXPECT_EQ(got.accType, c.e.accType) << c.pron;
        EXPECT_EQ(got.accent, c.e.accent) << c.pron;
        EXPECT_EQ(got.morae, c.e.morae) << c.pron;
    }
}

TEST(ProsodyAccent, PrefixRulesBeforeNouns) {
    const struct {
        const char* con;
        const char* noun;
        int nucleus;
        int accent;
    } cases[] = {
        {"P1", "サケ", 0, 0},  // flat noun keeps the word flat
        {"P1", "カシ", 1, 2},  // accented noun keeps its nucleus, shifted
        {"P1", "ミズ", 2, 0},  // accent on the noun's last mora counts as kept
        {"P2", "サケ", 0, 2},  // kept shape: accent on the noun's first mora
        {"P3", "カシ", 1, 1},  // the prefix's own accent stays
        {"P4", "カシ", 1, 1}, {"P4", "サケ", 0, 2},
    };
    for (const auto& c : cases) {
        const Expect got =
            WordAccent({{"接頭詞-名詞接続", "オ", 1, c.con}, {"名詞-一般", c.noun, c.nucleus, ""}});
        EXPECT_EQ(got.accent, c.accent) << c.con << " " << c.noun;
        EXPECT_EQ(got.morae, 3);
    }
}

TEST(ProsodyAccent, SuffixJoinKindsAfterNoun) {
    const struct {
        const char* noun;
        int nucleus;
        const char* con;
        int suffixNucleus;
        int accent;
    } cases[] = {
        {"ミナト", 0, "C2", 0, 4},                               // accent on the suffix's first mora
        {"ミナト", 2, "C2", 0, 4},   {"ミナト", 0, "C1", 1, 4},  // the suffix keeps its own nucleus
        {"ミナト", 0, "C1@2", 0, 5},                             // or the one the rule names
        {"ミナト", 0, "C3", 0, 3},                               // on the noun's last mora
        {"ニホン", 0, "C3", 0, 2},                               // moved off a moraic nasal
        {"ミナト", 2, "C4", 0, 0},                               // flat
        {"ミナト", 0, "S3", 1, 4},   {"ミナト", 0, "S3", 0, 0},
    };
    for (const auto& c : cases) {
        const Expect got = WordAccent(
            {{"名詞-一般", c.noun, c.nucleus, ""}, {"名詞-接尾-一般", "クミ", c.suffixNucleus, c.con}});
        EXPECT_EQ(got.accent, c.accent) << c.noun << " " << c.con;
        EXPECT_EQ(got.morae, 5);
    }
}

// Only the rule the connection text chooses can give the "@" value; an "@"
// of another entry, or of a branch not taken, leaves the word's own nucleus.
TEST(ProsodyAccent, AtValueComesFromTheChosenRuleOnly) {
    const struct {
        const char* con;
        int accent;
    } cases[] = {
        {"名詞%C1", 7},
        {"名詞%C1,動詞%F2@0", 7},
        {"動詞%F2@0,名詞%C1", 7},
        {"名詞%C1@2", 5},
        {"名詞%C1@2,動詞%F2@0", 5},
        {"名詞%C1@2eq3elseC1", 5},  // the preceding noun has three morae
        {"名詞%C1@2eq4elseC1", 7},
    };
    for (const auto& c : cases) {
        const Expect got =
            WordAccent({{"名詞-一般", "カガク", 1, ""}, {"名詞-一般", "ハクブツカン", 4, c.con}});
        EXPECT_EQ(got.accent, c.accent) << c.con;
        EXPECT_EQ(got.morae, 9) << c.con;
    }
}

TEST(ProsodyAccent, GroupRulesOfParticlesAndAuxiliaries) {
    const struct {
        const char* noun;
        int nucleus;
        const char* con;
        int accent;
    } cases[] = {
        {"サクラ", 0, "名詞%F1", 0},   {"イノチ", 1, "名詞%F1", 1},   {"サクラ", 0, "名詞%F2@1", 4},
        {"イノチ", 1, "名詞%F2@1", 1}, {"サクラ", 0, "名詞%F3@1", 0}, {"イノチ", 1, "名詞%F3@1", 4},
        {"サクラ", 0, "名詞%F4@2", 5}, {"イノチ", 1, "名詞%F5", 0},   {"オトコ", 3, "名詞%F6", 0},
        {"イノチ", 1, "名詞%F6", 1},   {"イノチ", 1, "名詞%K3@1", 4}, {"サクラ", 0, "名詞%K3@1", 0},
    };
    for (const auto& c : cases) {
        const Expect got =
            WordAccent({{"名詞-一般", c.noun, c.nucleus, ""}, {"助詞-係助詞", "ダケ", 0, c.con}});
        EXPECT_EQ(got.accent, c.accent) << c.noun << " " << c.con;
    }
    // A verb looks up the verb entry first.
    const Expect verb =
        WordAccent({{"動詞-自立", "カキ", 1, "", "書く", "連用形", "五段・カ行イ音便"},
                    {"助動詞", "マス", 1, "名詞%F1,動詞%F4@1", "ます", "基本形", "特殊・マス"}});
    EXPECT_EQ(verb.accent, 3);
    EXPECT_EQ(verb.morae, 4);
}

TEST(ProsodyAccent, NucleusNeverPassesTheWordEnd) {
    const Expect got = WordAccent({{"名詞-一般", "サクラ", 0, ""}, {"助詞-係助詞", "ガ", 0, "名詞%F4@7"}});
    EXPECT_EQ(got.morae, 4);
    EXPECT_LE(got.accent, 4);
}

TEST(ProsodyAccent, UnpronouncedLeadIsSkipped) {
    const Expect got = WordAccent({{"記号-一般", "", 0, ""}, {"名詞-一般", "キ", 1, ""}});
    EXPECT_EQ(got.accType, 0);
    EXPECT_EQ(got.accent, 1);
    EXPECT_EQ(got.morae, 1);
    const Expect empty = WordAccent({{"記号-一般", "", 0, ""}});
    EXPECT_EQ(empty.accent, 0);
    EXPECT_EQ(empty.morae, 0);
}

TEST(ProsodyAccent, IchidanVerbFormLosesOneMora) {
    // 一段 in 連用形 with a nucleus past its first mora moves one left, unless
    // the base is one of the kept words.
    const Expect plain = WordAccent({{"動詞-自立", "タベ", 2, "", "食べる", "連用形", "一段"}});
    EXPECT_EQ(plain.accent, 1);
    const Expect kept = WordAccent({{"動詞-自立", "トビデ", 3, "", "飛び出る", "連用形", "一段"}});
    EXPECT_EQ(kept.accent, 3);
    const Expect dep = WordAccent({{"動詞-非自立", "クレ", 2, "", "くれる", "連用形", "一段・クレル"}});
    EXPECT_EQ(dep.accent, 2);
}

TEST(ProsodyAccent, LexicalTests) {
    const struct {
        const char* base;
        const char* pron;
        bool miru;
    } miru[] = {
        {"やってみる", "ヤッテミル", true}, {"見る", "ミル", false},        {"試みる", "ココロミル", false},
        {"染みる", "シミル", false},        {"してみる", "シテミル", true}, {"食べる", "タベル", false},
    };
    for (const auto& c : miru) {
        Word w({{"動詞-非自立", c.pron, 0, "", c.base}});
        EXPECT_EQ(IsMiruAuxiliary(*w.word.firstMorph), c.miru) << c.base;
    }
    const struct {
        const char* base;
        const char* pron;
        const char* cform;
        bool folded;
    } adj[] = {
        {"高い", "タカク", "連用テ接続", true},      {"少ない", "スクナク", "連用テ接続", true},
        {"危ない", "アブナク", "連用テ接続", false}, {"良い", "ヨク", "連用テ接続", false},
        {"尊い", "トウトク", "連用テ接続", false},   {"濃い", "コカッタ", "連用タ接続", false},
        {"高い", "タカカッタ", "連用タ接続", true},  {"高い", "タカカッタ", "基本形", true},
    };
    for (const auto& c : adj) {
        Word w({{"形容詞-自立", c.pron, 2, "", c.base, c.cform, "形容詞・アウオ段"}});
        EXPECT_EQ(IsFoldedAdjectiveForm(*w.word.firstMorph, true), c.folded) << c.base << " " << c.pron;
        EXPECT_FALSE(IsFoldedAdjectiveForm(*w.word.firstMorph, false));
    }
}

}  // namespace
}  // namespace fe_commlangzu

namespace fe_commlangzu {
namespace {

TEST(ProsodyAccentKansai, StartToneFollowsNucleus) {
    const struct {
        const char* pron;
        int nucleus;
        Expect e;
    } cases[] = {
        {"サクラ", 0, {3, 0, 3}},  // flat: high up to the end
        {"イノチ", 1, {1, 1, 3}},  // head-high stays
        {"オトコ", 3, {3, 3, 3}},
        {"ハナビ", 2, {2, 2, 3}},
    };
    for (const auto& c : cases) {
        const Expect got = WordAccent({{"名詞-一般", c.pron, c.nucleus, ""}}, 1);
        EXPECT_EQ(got.accType, c.e.accType) << c.pron;
        EXPECT_EQ(got.accent, c.e.accent) << c.pron;
        EXPECT_EQ(got.morae, c.e.morae) << c.pron;
    }
}

TEST(ProsodyAccentKansai, ImperativeAtWordStartTakesFixedNucleus) {
    Word w({{"動詞-自立", "カケ", 0, "", "書く", "命令ｅ", "五段・カ行イ音便"}});
    w.word.firstMorph->pword = &w.word;
    OutputTextMaker maker;
    maker.kansai = 1;
    AccentPhraseAccent(maker, nullptr, w.word);
    EXPECT_EQ(w.word.accent, 1);
    // The standard rules leave the flat imperative flat.
    maker.kansai = 0;
    AccentPhraseAccent(maker, nullptr, w.word);
    EXPECT_EQ(w.word.accent, 0);
}

}  // namespace
}  // namespace fe_commlangzu
