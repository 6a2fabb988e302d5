#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "tests/support/log_capture.h"
#include "engine/frontend/mecab/mecab.h"
#include "tests/engine/frontend/mecab/support/tiny_dictionary.h"

namespace {

using namespace orvane2::open_jtalk::MeCab;

class AnalysisTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new std::string(mecab_test::OutputDir("analysis").string());
        ASSERT_TRUE(mecab_test::BuildTinyDictionary(*dir_));
    }
    static void TearDownTestSuite() { delete dir_; }

    static std::unique_ptr<Model> Open(std::vector<const char*> extra = {}) {
        std::vector<const char*> argv = {"mecab", "-d", dir_->c_str()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return std::unique_ptr<Model>(createModel(static_cast<int>(argv.size()), argv.data()));
    }

    // The best path as "surface/feature's first field" words, without the
    // sentence ends.
    static std::vector<std::string> Words(const mecab_node_t* node) {
        std::vector<std::string> out;
        for (; node != nullptr; node = node->next) {
            if (node->status == MECAB_BOS_NODE || node->status == MECAB_EOS_NODE) continue;
            out.push_back(std::string(node->surface, node->length));
        }
        return out;
    }

    static std::string* dir_;
};

std::string* AnalysisTest::dir_ = nullptr;

TEST_F(AnalysisTest, BestPathPrefersCheaperCompoundAndParticles) {
    auto model = Open();
    ASSERT_NE(model, nullptr) << getGlobalError();
    std::unique_ptr<Tagger> tagger(model->makeTagger());
    ASSERT_NE(tagger, nullptr);
    struct Case {
        const char* text;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"私は猫です", {"私", "は", "猫", "です"}},
        {"東京に行く", {"東京", "に", "行く"}},
        {"日本が東京です", {"日本", "が", "東京", "です"}},
    };
    for (const Case& c : cases) {
        const mecab_node_t* bos = tagger->parseToNodes(c.text);
        ASSERT_NE(bos, nullptr) << tagger->errorText();
        EXPECT_EQ(Words(bos), c.words) << c.text;
    }
}

TEST_F(AnalysisTest, EveryNodeOfTheBestPathCarriesItsFeatureAndFlags) {
    auto model = Open();
    ASSERT_NE(model, nullptr) << getGlobalError();
    std::unique_ptr<Tagger> tagger(model->makeTagger());
    const mecab_node_t* node = tagger->parseToNodes("私は猫");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->status, MECAB_BOS_NODE);
    EXPECT_EQ(node->is_best, 1);
    node = node->next;
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(node->feature, "noun,pronoun,私");
    EXPECT_EQ(node->status, MECAB_NOR_NODE);
    EXPECT_EQ(node->is_best, 1);
    EXPECT_EQ(node->left_id, 1);
    while (node->next != nullptr) node = node->next;
    EXPECT_EQ(node->status, MECAB_EOS_NODE);
}

TEST_F(AnalysisTest, FormattedTextEndsWithEos) {
    auto model = Open();
    ASSERT_NE(model, nullptr);
    std::unique_ptr<Tagger> tagger(model->makeTagger());
    const char* text = tagger->parseText("私は猫");
    ASSERT_NE(text, nullptr) << tagger->errorText();
    EXPECT_STREQ(text, "私\tnoun,pronoun,私\nは\tparticle,topic,は\n猫\tnoun,common,猫\nEOS\n");
}

TEST_F(AnalysisTest, UnknownWordsFollowTheirCategories) {
    auto model = Open();
    ASSERT_NE(model, nullptr);
    std::unique_ptr<Tagger> tagger(model->makeTagger());
    // Katakana and alphabet runs are grouped; blanks before a word are
    // skipped and counted in its real length.
    const mecab_node_t* bos = tagger->parseToNodes("カタカナは  abc");
    ASSERT_NE(bos, nullptr) << tagger->errorText();
    EXPECT_EQ(Words(bos), (std::vector<std::string>{"カタカナ", "は", "abc"}));
    const mecab_node_t* abc = bos->next->next->next;
    EXPECT_EQ(abc->status, MECAB_UNK_NODE);
    EXPECT_STREQ(abc->feature, "unknown,alpha");
    EXPECT_EQ(abc->real_length, 5);
    EXPECT_EQ(abc->length, 3);
}

TEST_F(AnalysisTest, GroupedRunLongerThanTheGroupingLimitIsNotOneWord) {
    // ALPHA has length 0: without the whole-run word only the one-character
    // fallback remains; from "b" on the rest of the run fits the limit 3,
    // and in a run of 30 from the sixth character on.
    const std::string run(30, 'a');
    const std::string a(1, 'a');
    const struct {
        const char* limit;
        std::string text;
        std::vector<std::string> words;
    } cases[] = {
        {"3", "abcde", {"a", "bcde"}},
        {"4", "abcde", {"abcde"}},
        {"0", "abcde", {"abcde"}},  // 0 means the default, 24
        {"24", run, {a, a, a, a, a, std::string(25, 'a')}},
    };
    for (const auto& c : cases) {
        auto model = Open({"-M", c.limit});
        ASSERT_NE(model, nullptr) << getGlobalError();
        std::unique_ptr<Tagger> tagger(model->makeTagger());
        const mecab_node_t* bos = tagger->parseToNodes(c.text.c_str());
        ASSERT_NE(bos, nullptr);
        EXPECT_EQ(Words(bos), c.words) << c.limit;
    }
}

TEST_F(AnalysisTest, EmptySentenceGivesOnlyTheSentenceEnds) {
    auto model = Open();
    std::unique_ptr<Tagger> tagger(model->makeTagger());
    const mecab_node_t* bos = tagger->parseToNodes("", 0);
    ASSERT_NE(bos, nullptr);
    ASSERT_NE(bos->next, nullptr);
    EXPECT_EQ(bos->next->status, MECAB_EOS_NODE);
    EXPECT_EQ(bos->next->next, nullptr);
}

// Blanks are skipped into the next word; blanks with no word after them
// before a boundary, the length limit or the sentence end become one
// unknown word of their own, so no later word is lost.
TEST_F(AnalysisTest, BlanksBeforeABoundaryLoseNoLaterWord) {
    auto model = Open();
    std::unique_ptr<Tagger> tagger(model->makeTagger());
    std::unique_ptr<Lattice> lattice(model->makeLattice());
    const std::string many_blanks = "猫" + std::string(70000, ' ') + "私";
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::size_t> boundaries;
        const char* feature;  // over 猫 at [7, 10), when given
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"blank absorbed by the next word", "東京 猫", {}, nullptr, {"東京", "猫"}},
        {"boundary after a blank", "東京 猫", {7}, nullptr, {"東京", " ", "猫"}},
        {"boundary after a blank in a longer text",
         "私は 東京に",
         {7},
         nullptr,
         {"私", "は", " ", "東京", "に"}},
        {"feature span after a blank", "東京 猫", {}, "noun,common", {"東京", " ", "猫"}},
        {"leading blank before a boundary", " 猫", {1}, nullptr, {" ", "猫"}},
        {"two blanks before a boundary", "猫  私", {5}, nullptr, {"猫", "  ", "私"}},
        {"trailing blanks", "猫  ", {}, nullptr, {"猫", "  "}},
        {"blanks beyond the length limit", many_blanks, {}, nullptr, {"猫", std::string(65535, ' '), "私"}},
    };
    for (const Case& c : cases) {
        lattice->setText(c.text.data(), c.text.size());
        for (std::size_t b : c.boundaries) lattice->setBoundary(b, MECAB_TOKEN_BOUNDARY);
        if (c.feature != nullptr) lattice->setFeatureSpan(7, 10, c.feature);
        ASSERT_TRUE(tagger->parseLattice(lattice.get())) << c.what << ": " << lattice->errorText();
        EXPECT_EQ(Words(lattice->firstNode()), c.words) << c.what;
        // The words and the blanks skipped into them tile the text.
        std::size_t covered = 0;
        for (const mecab_node_t* n = lattice->firstNode()->next; n != nullptr && n->status != MECAB_EOS_NODE;
             n = n->next)
            covered += n->real_length;
        EXPECT_EQ(covered, c.text.size()) << c.what;
        if (c.feature != nullptr) {
            const mecab_node_t* last = lattice->firstNode();
            while (last->next->status != MECAB_EOS_NODE) last = last->next;
            EXPECT_STREQ(last->feature, "noun,common,猫") << c.what;
        }
        lattice->clear();
    }
}

TEST_F(AnalysisTest, BoundaryConstraintSplitsACompound) {
    auto model = Open();
    std::unique_ptr<Tagger> tagger(model->makeTagger());
    std::unique_ptr<Lattice> lattice(model->makeLattice());
    const std::string text = "東京に行く";
    lattice->setText(text.c_str());
    lattice->setBoundary(3, MECAB_TOKEN_BOUNDARY);  // between 東 and 京
    ASSERT_TRUE(tagger->parseLattice(lattice.get())) << lattice->errorText();
    EXPECT_EQ(Words(lattice->firstNode()), (std::vector<std::string>{"東", "京", "に", "行く"}));
    lattice->clear();
}

TEST_F(AnalysisTest, FeatureSpanKeepsOnlyMatchingWords) {
    auto model = Open();
    std::unique_ptr<Tagger> tagger(model->makeTagger());
    std::unique_ptr<Lattice> lattice(model->makeLattice());
    const std::string text = "東京に行く";
    struct Case {
        const char* feature;
        std::vector<std::string> words;
        const char* first_feature;
    };
    const Case cases[] = {
        {"noun,place", {"東京", "に", "行く"}, "noun,place,東京"},
        {"*", {"東京", "に", "行く"}, "noun,place,東京"},
        // No dictionary word fits: one unknown word over the span.
        {"verb", {"東京", "に", "行く"}, nullptr},
    };
    for (const Case& c : cases) {
        lattice->setText(text.c_str());
        lattice->setFeatureSpan(0, 6, c.feature);
        ASSERT_TRUE(tagger->parseLattice(lattice.get())) << lattice->errorText();
        EXPECT_EQ(Words(lattice->firstNode()), c.words) << c.feature;
        const mecab_node_t* first = lattice->firstNode()->next;
        if (c.first_feature != nullptr) {
            EXPECT_STREQ(first->feature, c.first_feature);
        } else {
            EXPECT_EQ(first->status, MECAB_UNK_NODE);
        }
        lattice->clear();
    }
}

TEST_F(AnalysisTest, FeatureSpanEdgeCases) {
    auto model = Open();
    std::unique_ptr<Lattice> lattice(model->makeLattice());
    lattice->setText("abc");
    lattice->setFeatureSpan(1, 1, "x");
    EXPECT_FALSE(lattice->hasConstraints());
    lattice->setFeatureSpan(1, 10, "x");
    EXPECT_EQ(lattice->boundaryAt(1), MECAB_TOKEN_BOUNDARY);
    EXPECT_EQ(lattice->boundaryAt(2), MECAB_INSIDE_TOKEN);
    EXPECT_EQ(lattice->boundaryAt(3), MECAB_TOKEN_BOUNDARY);
    EXPECT_STREQ(lattice->featureAt(1), "x");
    EXPECT_EQ(lattice->featureAt(1000), nullptr);
    EXPECT_EQ(lattice->boundaryAt(1000), 0);
}

TEST_F(AnalysisTest, PartialInputFixesTokensAndFeatures) {
    auto model = Open({"-p"});
    ASSERT_NE(model, nullptr);
    std::unique_ptr<Tagger> tagger(model->makeTagger());
    EXPECT_TRUE(tagger->isPartial());
    const std::string input = "東\n京\tnoun\nに行く\nEOS\n";
    const mecab_node_t* bos = tagger->parseToNodes(input.c_str());
    ASSERT_NE(bos, nullptr) << tagger->errorText();
    EXPECT_EQ(Words(bos), (std::vector<std::string>{"東", "京", "に", "行く"}));
}

TEST_F(AnalysisTest, UserDictionaryTextIsSearchedAfterTheSystemDictionary) {
    const std::string csv = "猫です,1,1,100,noun,user,猫です\n";
    auto model = Open({"-u", csv.c_str(), "-@", "s"});
    ASSERT_NE(model, nullptr) << getGlobalError();
    const mecab_dictionary_info_t* info = model->dictionaryInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->type, 0);
    ASSERT_NE(info->next, nullptr);
    EXPECT_EQ(info->next->type, 1);
    EXPECT_STREQ(info->next->filename, "dummy");
    EXPECT_EQ(info->next->size, 1u);
    std::unique_ptr<Tagger> tagger(model->makeTagger());
    const mecab_node_t* bos = tagger->parseToNodes("私は猫です");
    ASSERT_NE(bos, nullptr);
    EXPECT_EQ(Words(bos), (std::vector<std::string>{"私", "は", "猫です"}));
}

TEST_F(AnalysisTest, UserDictionaryFilesCompileOneDictionaryEach) {
    const auto dir = mecab_test::OutputDir("userfiles");
    std::filesystem::create_directories(dir);
    mecab_test::WriteText(dir / "a.csv", "猫です,1,1,100,noun,user-a,猫です\n");
    mecab_test::WriteText(dir / "b.csv", "私は,1,1,100,noun,user-b,私は\n");
    const std::string list = (dir / "a.csv").string() + "," + (dir / "b.csv").string();
    auto model = Open({"-u", list.c_str()});
    ASSERT_NE(model, nullptr) << getGlobalError();
    int count = 0;
    for (const mecab_dictionary_info_t* i = model->dictionaryInfo(); i != nullptr; i = i->next) ++count;
    EXPECT_EQ(count, 3);
    std::unique_ptr<Tagger> tagger(model->makeTagger());
    const mecab_node_t* bos = tagger->parseToNodes("私は猫です");
    ASSERT_NE(bos, nullptr);
    EXPECT_EQ(Words(bos), (std::vector<std::string>{"私は", "猫です"}));
    EXPECT_STREQ(bos->next->feature, "noun,user-b,私は");
}

TEST_F(AnalysisTest, UserDictionaryWithIdsOutsideTheMatrixFailsTheModel) {
    const std::string csv = "猫です,9,9,100,noun,user\n";
    sorvel_test::CaptureLog();
    auto model = Open({"-u", csv.c_str(), "-@", "s"});
    const std::string err = sorvel_test::TakeCapturedLog();
    EXPECT_EQ(model, nullptr);
    EXPECT_NE(err.find("invalid ids are found lid=9 rid=9 (line 1)"), std::string::npos) << err;
    EXPECT_NE(std::string(getGlobalError()).find("cannot compile the user dictionary text of userdic"),
              std::string::npos)
        << getGlobalError();
    // A file is named.
    const auto file = mecab_test::OutputDir("userfiles") / "bad.csv";
    std::filesystem::create_directories(file.parent_path());
    mecab_test::WriteText(file, csv);
    sorvel_test::CaptureLog();
    EXPECT_EQ(Open({"-u", file.c_str()}), nullptr);
    const std::string file_err = sorvel_test::TakeCapturedLog();
    EXPECT_NE(file_err.find("invalid ids are found lid=9 rid=9 (" + file.string() + " line 1)"),
              std::string::npos)
        << file_err;
    EXPECT_NE(std::string(getGlobalError()).find("cannot compile the user dictionary " + file.string()),
              std::string::npos)
        << getGlobalError();
}

TEST_F(AnalysisTest, UserDictionaryRowsWithoutAWordAreDroppedAndTheRestServe) {
    const std::string csv = ",1,1,100,noun,empty\n猫です,1,1,100,noun,user,猫です\n";
    sorvel_test::CaptureLog();
    auto model = Open({"-u", csv.c_str(), "-@", "s"});
    const std::string err = sorvel_test::TakeCapturedLog();
    ASSERT_NE(model, nullptr) << getGlobalError();
    EXPECT_NE(err.find("empty word is found, discard this line (line 1)"), std::string::npos) << err;
    EXPECT_EQ(model->dictionaryInfo()->next->size, 1u);
    std::unique_ptr<Tagger> tagger(model->makeTagger());
    EXPECT_EQ(Words(tagger->parseToNodes("私は猫です")), (std::vector<std::string>{"私", "は", "猫です"}));
}

TEST_F(AnalysisTest, NBestEnumeratesPathsInCostOrder) {
    auto model = Open();
    std::unique_ptr<Tagger> tagger(model->makeTagger());
    ASSERT_TRUE(tagger->startNBest("東京"));
    std::vector<std::vector<std::string>> results;
    std::vector<int> costs;
    while (const mecab_node_t* bos = tagger->nextNodes()) {
        results.push_back(Words(bos));
        const mecab_node_t* n = bos;
        int total = 0;
        for (const mecab_node_t* p = n; p->next != nullptr; p = p->next)
            total += model->connectionCost(p->right_id, p->next->left_id) + p->next->word_cost;
        costs.push_back(total);
        if (results.size() > 20) break;
    }
    ASSERT_GE(results.size(), 2u);
    EXPECT_EQ(results[0], (std::vector<std::string>{"東京"}));
    EXPECT_EQ(results[1], (std::vector<std::string>{"東", "京"}));
    for (std::size_t i = 1; i < costs.size(); ++i) EXPECT_LE(costs[i - 1], costs[i]);
    EXPECT_STREQ(tagger->errorText(), "no more results");
}

TEST_F(AnalysisTest, NBestSizeIsLimited) {
    auto model = Open();
    std::unique_ptr<Tagger> tagger(model->makeTagger());
    EXPECT_EQ(tagger->parseNBestText(0, "猫"), nullptr);
    EXPECT_STREQ(tagger->errorText(), "nbest size must be 1 <= nbest <= 512");
    EXPECT_EQ(tagger->parseNBestText(513, "猫"), nullptr);
    const char* text = tagger->parseNBestText(512, "猫");
    ASSERT_NE(text, nullptr) << tagger->errorText();
    const std::string first = "猫\tnoun,common,猫\nEOS\n";
    EXPECT_EQ(std::string(text).substr(0, first.size()), first);
}

TEST_F(AnalysisTest, FormattingALatticeThatWasNeverAnalysedFails) {
    auto model = Open({"-O", "wakati"});
    std::unique_ptr<Lattice> lattice(model->makeLattice());
    lattice->setText("猫");
    EXPECT_EQ(lattice->formatText(), nullptr);
    EXPECT_STREQ(lattice->errorText(), "lattice is not analyzed");
}

TEST_F(AnalysisTest, NextResultNeedsTheNBestRequest) {
    auto model = Open();
    std::unique_ptr<Lattice> lattice(model->makeLattice());
    lattice->setText("猫");
    EXPECT_FALSE(lattice->nextResult());
    EXPECT_STREQ(lattice->errorText(), "MECAB_NBEST request type is not set");
}

TEST_F(AnalysisTest, LatticeLevelSetsRequestBits) {
    auto model = Open();
    std::unique_ptr<Tagger> tagger(model->makeTagger());
    tagger->setRequestType(MECAB_ONE_BEST);
    tagger->setLatticeLevel(3);
    EXPECT_EQ(tagger->requestType(), MECAB_ONE_BEST);
    tagger->setLatticeLevel(1);
    EXPECT_EQ(tagger->latticeLevel(), 1);
    tagger->setLatticeLevel(2);
    EXPECT_EQ(tagger->latticeLevel(), 2);
}

TEST_F(AnalysisTest, MarginalProbabilitiesOfTheOnlyPathAreOne) {
    auto model = Open({"-m"});
    std::unique_ptr<Tagger> tagger(model->makeTagger());
    const mecab_node_t* bos = tagger->parseToNodes("東京");
    ASSERT_NE(bos, nullptr);
    const mecab_node_t* word = bos->next;
    EXPECT_GT(word->probability, 0.5f);
    EXPECT_LE(word->probability, 1.0001f);
}

TEST_F(AnalysisTest, AllMorphsChainsEveryCandidate) {
    auto model = Open({"-a"});
    std::unique_ptr<Tagger> tagger(model->makeTagger());
    const mecab_node_t* bos = tagger->parseToNodes("東京");
    ASSERT_NE(bos, nullptr);
    std::vector<std::string> all = Words(bos);
    EXPECT_NE(std::find(all.begin(), all.end(), "東"), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), "東京"), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), "京"), all.end());
}

TEST_F(AnalysisTest, FormattingIntoASmallBufferReportsOverflow) {
    auto model = Open();
    std::unique_ptr<Tagger> tagger(model->makeTagger());
    const std::string expected = "猫\tnoun,common,猫\nEOS\n";
    std::vector<char> exact(expected.size() + 1);
    EXPECT_STREQ(tagger->parseTextInto("猫", 3, exact.data(), exact.size()), expected.c_str());
    std::vector<char> small(expected.size());
    EXPECT_EQ(tagger->parseTextInto("猫", 3, small.data(), small.size()), nullptr);
    EXPECT_STREQ(tagger->errorText(), "output buffer overflow");
}

TEST_F(AnalysisTest, SetTokensStopsAtTheFirstLineWithoutATab) {
    auto model = Open();
    std::unique_ptr<Lattice> lattice(model->makeLattice());
    ASSERT_TRUE(lattice->setTokens("猫\tnoun\nです\taux\nbroken\nに\tparticle\nEOS\n"));
    EXPECT_EQ(Words(lattice->firstNode()), (std::vector<std::string>{"猫", "です"}));
    EXPECT_EQ(lattice->sentenceLength(), 9u);
}

TEST_F(AnalysisTest, LongTextGivesCandidatesOfAtMost65535Bytes) {
    auto model = Open();
    std::unique_ptr<Lattice> lattice(model->makeLattice());
    const std::string text(70000, 'a');
    lattice->setText(text.data(), text.size());
    mecab_node_t* node = model->lookupPrefix(text.data(), text.data() + text.size(), lattice.get());
    ASSERT_NE(node, nullptr);
    for (; node != nullptr; node = node->begin_link) EXPECT_LE(node->length, 65535);
}

TEST_F(AnalysisTest, ModelWithoutDictionaryFailsWithItsReason) {
    const char* argv[] = {"mecab", "-d", "/nonexistent/mecab"};
    EXPECT_EQ(createModel(3, argv), nullptr);
    EXPECT_NE(std::string(getGlobalError()).find("unkdic_.open"), std::string::npos) << getGlobalError();
    const char* bad[] = {"mecab", "--bogus"};
    EXPECT_EQ(createModel(2, bad), nullptr);
    EXPECT_STREQ(getGlobalError(), "unrecognized option `--bogus`");
}

TEST_F(AnalysisTest, ReplaceWithTakesOverTheOtherModel) {
    auto model = Open();
    EXPECT_FALSE(model->replaceWith(nullptr));
    EXPECT_STREQ(getGlobalError(), "Invalid model is passed");
    Model* other = Open({"-u", "猫です,1,1,100,noun,user\n", "-@", "s"}).release();
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(model->replaceWith(other));
    ASSERT_NE(model->dictionaryInfo()->next, nullptr);
}

// Readers that meet a swap while they enter keep their share of the lock
// word: swaps under a steady load of analyses all end, and every analysis
// reads a whole model.
TEST_F(AnalysisTest, SwapsUnderConcurrentAnalysesAllFinish) {
    auto model = Open();
    ASSERT_NE(model, nullptr);
    std::vector<Model*> spares;
    for (int i = 0; i < 1500; ++i) spares.push_back(Open().release());
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r) {
        readers.emplace_back([&] {
            std::unique_ptr<Tagger> tagger(model->makeTagger());
            while (!stop.load()) {
                const mecab_node_t* bos = tagger->parseToNodes("私は猫です");
                if (bos == nullptr || Words(bos) != std::vector<std::string>{"私", "は", "猫", "です"})
                    ++wrong;
            }
        });
    }
    // A swap that never ends would hang the suite: give up loudly instead.
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
        for (int waited = 0; waited < 200 && !done.load(); ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!done.load()) {
            std::fprintf(stderr, "a model swap did not finish within 20 s\n");
            std::abort();
        }
    });
    for (Model* spare : spares) ASSERT_TRUE(model->replaceWith(spare));
    done = true;
    stop = true;
    for (auto& t : readers) t.join();
    watchdog.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(AnalysisTest, OutputFormatsAndUnknownFeature) {
    struct Case {
        std::vector<const char*> args;
        const char* text;
        const char* output;
    };
    const Case cases[] = {
        {{"-O", "wakati"}, "私は猫", "私 は 猫 \n"},
        {{"-O", "none"}, "私は猫", ""},
        {{"-F", "%m(%c)|", "-E", "!\n"}, "私は", "私(3000)|は(500)|!\n"},
        {{"-x", "guess"}, "abc", "abc\tguess\nEOS\n"},
        {{"-U", "?%m\\t", "-E", ""}, "abc猫", "?abc\t猫\tnoun,common,猫\n"},
    };
    for (const Case& c : cases) {
        auto model = Open(c.args);
        ASSERT_NE(model, nullptr) << getGlobalError();
        std::unique_ptr<Tagger> tagger(model->makeTagger());
        const char* out = tagger->parseText(c.text);
        ASSERT_NE(out, nullptr) << tagger->errorText();
        EXPECT_STREQ(out, c.output) << c.args[1];
    }
}

}  // namespace

namespace {

using namespace orvane2::open_jtalk::MeCab;

// The rule: the analyzer's settings come from its arguments only; dicrc
// gives it none (the public IPADIC's dicrc holds only what the defaults
// already are, besides cost-factor, which analysis does not use).
TEST(AnalysisWithResourceFile, TheAnalyzerTakesNoSettingFromDicrc) {
    const std::string dir = mecab_test::OutputDir("analysis_dicrc").string();
    ASSERT_TRUE(mecab_test::BuildTinyDictionary(dir));
    mecab_test::WriteText(std::filesystem::path(dir) / "dicrc",
                          "bos-feature = BOS/EOS,start\nunk-feature = unknown,guessed\n"
                          "node-format = [%m]\neos-format = END\\n\n");
    const char* argv[] = {"mecab", "-d", dir.c_str()};
    std::unique_ptr<Model> model(createModel(3, argv));
    ASSERT_NE(model, nullptr) << getGlobalError();
    std::unique_ptr<Tagger> tagger(model->makeTagger());
    const mecab_node_t* bos = tagger->parseToNodes("猫xyz");
    ASSERT_NE(bos, nullptr);
    EXPECT_STREQ(bos->feature, "BOS/EOS,*,*,*,*,*,*,*,*");
    const mecab_node_t* unk = bos->next->next;
    ASSERT_EQ(unk->status, MECAB_UNK_NODE);
    EXPECT_STREQ(unk->feature, "unknown,alpha");
    EXPECT_STREQ(tagger->parseText("猫"), "猫\tnoun,common,猫\nEOS\n");
    // The arguments still set them.
    const char* argv2[] = {"mecab", "-d", dir.c_str(), "-x", "unknown,given"};
    std::unique_ptr<Model> model2(createModel(5, argv2));
    std::unique_ptr<Tagger> tagger2(model2->makeTagger());
    EXPECT_STREQ(tagger2->parseToNodes("猫xyz")->next->next->feature, "unknown,given");
}

}  // namespace

namespace {

TEST(AnalysisWithResourceFile, MissingSystemDictionaryNamesTheReason) {
    const std::filesystem::path dir = mecab_test::OutputDir("analysis_nosys");
    ASSERT_TRUE(mecab_test::BuildTinyDictionary(dir));
    std::filesystem::remove(dir / "sys.dic");
    const std::string d = dir.string();
    const char* argv[] = {"mecab", "-d", d.c_str()};
    std::unique_ptr<orvane2::open_jtalk::MeCab::Model> model(
        orvane2::open_jtalk::MeCab::createModel(3, argv));
    EXPECT_EQ(model, nullptr);
    const std::string error = orvane2::open_jtalk::MeCab::getGlobalError();
    EXPECT_NE(error.find("no such file or directory: "), std::string::npos) << error;
}

}  // namespace
