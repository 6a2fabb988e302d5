#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/frontend/mecab/dictionary.h"
#include "engine/frontend/mecab/dictionary_compiler.h"
#include "engine/frontend/mecab/feature_index.h"
#include "engine/frontend/mecab/param.h"
#include "tests/engine/frontend/mecab/support/tiny_dictionary.h"
#include "tests/support/log_capture.h"

namespace {

using namespace orvane2::open_jtalk::MeCab;
namespace fs = std::filesystem;

TEST(Fingerprint, IsStableAndTellsTextsApart) {
    const std::uint64_t a = fingerprint(std::string("U0:noun"));
    EXPECT_EQ(a, fingerprint(std::string("U0:noun")));
    EXPECT_NE(a, fingerprint(std::string("U0:verb")));
    EXPECT_NE(fingerprint(std::string("")), fingerprint(std::string(" ")));
}

class FeatureIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = mecab_test::OutputDir("feature_index");
        ASSERT_TRUE(mecab_test::BuildTinyDictionary(dir_));
        mecab_test::WriteText(dir_ / "feature.def",
                              "# templates\n"
                              "UNIGRAM U0:%F[0]\n"
                              "UNIGRAM U1:%F?[1]\n"
                              "UNIGRAM T:%t\n"
                              "UNIGRAM W:%w\n"
                              "BIGRAM B:%L[0]/%R[0]\n");
        mecab_test::WriteText(dir_ / "rewrite.def",
                              "[unigram rewrite]\n*,* $1,$2\n* $1,*\n"
                              "[left rewrite]\n* $1\n[right rewrite]\n* $1\n");
        mecab_test::WriteText(dir_ / "model.def",
                              "charset: utf-8\n\n"
                              "-2.0\tU0:noun\n"
                              "-0.5\tU1:place\n"
                              "1.0\tU1:*\n"
                              "0.25\tW:猫\n"
                              "0.5\tB:noun/particle\n");
    }
    Param Settings(const std::string& model) const {
        Param p;
        p.set("dicdir", dir_.string());
        p.set("model", model);
        p.set("charset", std::string("utf-8"));
        p.set("dictionary-charset", std::string("utf-8"));
        p.set("cost-factor", std::string("100"));
        p.set("type", std::string("1"));
        return p;
    }
    fs::path dir_;
};

TEST_F(FeatureIndexTest, TextModelIsConvertedAndTemplatesExpand) {
    DecoderFeatureIndex fi;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(fi.open(Settings((dir_ / "model.def").string())));
    EXPECT_NE(
        testing::internal::GetCapturedStdout().find(" is not a binary model. reopen it as text mode..."),
        std::string::npos);
    EXPECT_EQ(fi.size(), 5u);
    EXPECT_DOUBLE_EQ(fi.weight(fi.id("U0:noun")), -2.0);
    EXPECT_EQ(fi.id("U0:verb"), -1);

    mecab_node_t node{};
    node.status = MECAB_NOR_NODE;
    node.surface = "猫";
    node.length = 3;
    std::vector<int> ids;
    fi.buildUnigramFeature(node, "noun,*", &ids);
    // U0:noun and W:猫; U1 is dropped for "*" by the question mark.
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0], fi.id("U0:noun"));
    EXPECT_EQ(ids[1], fi.id("W:猫"));
    EXPECT_EQ(ids[2], -1);
}

TEST_F(FeatureIndexTest, BinaryModelRoundTripAndDamagedSize) {
    const std::string bin = (dir_ / "model.bin").string();
    ASSERT_TRUE(
        DecoderFeatureIndex::compile(Settings(""), (dir_ / "model.def").string().c_str(), bin.c_str()));
    const std::string bytes = mecab_test::ReadBytes(bin);
    ASSERT_EQ(bytes.size(), 36u + 16u * 5u);
    DecoderFeatureIndex fi;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(fi.open(Settings(bin)));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_DOUBLE_EQ(fi.weight(fi.id("B:noun/particle")), 0.5);
    // One byte too many: not a binary model, and as text it has no features.
    mecab_test::WriteText(dir_ / "long.bin", bytes + "x");
    DecoderFeatureIndex damaged;
    testing::internal::CaptureStdout();
    sorvel_test::CaptureLog();
    damaged.open(Settings((dir_ / "long.bin").string()));
    sorvel_test::TakeCapturedLog();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("is not a binary model"), std::string::npos);
    EXPECT_EQ(damaged.id("U0:noun"), -1);
}

TEST_F(FeatureIndexTest, EmptyCostsAreEstimatedFromTheModel) {
    Param p = Settings((dir_ / "model.def").string());
    DictionaryImage image;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(
        Dictionary::compile(p, {"猫,1,1,,noun,common\n東京,1,1,,noun,place\n"}, "dummy", false, &image));
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(image.lexsize, 2u);
    Dictionary d;
    d.open(std::make_unique<DictionaryImage>(std::move(image)));
    struct Case {
        std::string surface;
        int cost;
    };
    // cost = -100 x (sum of weights): 猫 gets U0:noun and W:猫 (-1.75),
    // 東京 gets U0:noun and U1:place (-2.5).
    const Case cases[] = {{"猫", 175}, {"東京", 250}};
    for (const Case& c : cases) {
        const auto r = d.exactMatchSearch(c.surface.data(), c.surface.size());
        ASSERT_NE(r.value, -1);
        EXPECT_EQ(d.token(r)->wcost, c.cost) << c.surface;
    }
}

TEST_F(FeatureIndexTest, EstimatedCostIsClampedTo32767) {
    mecab_test::WriteText(dir_ / "big.def", "charset: utf-8\n\n-1000\tU0:noun\n");
    Param p = Settings((dir_ / "big.def").string());
    DictionaryImage image;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(Dictionary::compile(p, {"x,1,1,,noun,a\n"}, "dummy", false, &image));
    testing::internal::GetCapturedStdout();
    Token t;
    std::memcpy(&t, image.tokens.get(), sizeof t);
    EXPECT_EQ(t.wcost, 32767);
}

TEST_F(FeatureIndexTest, SystemDictionaryEntryWithoutCostIsReportedAndEstimated) {
    Param p = Settings((dir_ / "model.def").string());
    p.set("type", std::string("0"));
    DictionaryImage image;
    testing::internal::CaptureStdout();
    sorvel_test::CaptureLog();
    ASSERT_TRUE(Dictionary::compile(p, {"猫,1,1,,noun,common\n"}, "dummy", false, &image));
    testing::internal::GetCapturedStdout();
    EXPECT_NE(sorvel_test::TakeCapturedLog().find("cost field should not be empty in sys/unk dic."),
              std::string::npos);
    EXPECT_EQ(image.lexsize, 1u);
}

TEST_F(FeatureIndexTest, WithoutAModelEntriesLackingCostsFailTheBuild) {
    Param p = Settings((dir_ / "absent.model").string());
    DictionaryImage image;
    testing::internal::CaptureStdout();
    sorvel_test::CaptureLog();
    const bool ok = Dictionary::compile(p, {"猫,1,1,,noun\n犬,1,1,5,noun\n"}, "dummy", false, &image);
    testing::internal::GetCapturedStdout();
    const std::string err = sorvel_test::TakeCapturedLog();
    EXPECT_FALSE(ok);
    EXPECT_NE(err.find("cannot open feature index"), std::string::npos) << err;
    EXPECT_NE(err.find("1 of 2 rows cannot be compiled"), std::string::npos) << err;
}

TEST_F(FeatureIndexTest, AssignCostsRewritesIdsAndCosts) {
    mecab_test::WriteText(dir_ / "left-id.def", "0 BOS/EOS\n1 noun\n2 particle\n3 verb\n4 aux\n");
    mecab_test::WriteText(dir_ / "right-id.def", "0 BOS/EOS\n1 noun\n2 particle\n3 verb\n4 aux\n");
    mecab_test::WriteText(dir_ / "user.csv", " x ,0,0,0,noun,common\n\"a,b\",9,9,9,noun,place\n");
    const std::string d = dir_.string();
    const std::string out = (dir_ / "assigned.csv").string();
    const std::string model = (dir_ / "model.def").string();
    const std::string csv = (dir_ / "user.csv").string();
    const std::string uarg = "-u" + out;
    const char* argv2[8] = {
        "mecab-dict-index", "-d",       d.c_str(), "-m", model.c_str(), "--assign-user-dictionary-costs",
        uarg.c_str(),       csv.c_str()};
    testing::internal::CaptureStdout();
    ASSERT_EQ(DictionaryIndexMain(8, argv2, nullptr), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("reading " + csv + " ... "), std::string::npos);
    // cost-factor comes from the resource defaults (800).
    EXPECT_EQ(mecab_test::ReadBytes(out), "x ,1,1,1600,noun,common\n\"a,b\",1,1,2000,noun,place\n");
}

TEST_F(FeatureIndexTest, AssignCostsWithoutMatrixFilesUsesTheMinimalMatrix) {
    fs::remove(dir_ / "matrix.def");
    fs::remove(dir_ / "matrix.bin");
    mecab_test::WriteText(dir_ / "left-id.def", "0 noun\n5 verb\n");
    mecab_test::WriteText(dir_ / "right-id.def", "0 noun\n5 verb\n");
    const std::string d = dir_.string();
    const std::string out = (dir_ / "assigned.csv").string();
    const std::string model = (dir_ / "model.def").string();
    const std::string csv = (dir_ / "user.csv").string();
    const std::string uarg = "-u" + out;
    const auto run = [&](const std::string& rows) {
        mecab_test::WriteText(csv, rows);
        const char* argv[8] = {"mecab-dict-index", "-d", d.c_str(),    "-m",
                               model.c_str(),      "-a", uarg.c_str(), csv.c_str()};
        testing::internal::CaptureStdout();
        sorvel_test::CaptureLog();
        const int rc = DictionaryIndexMain(8, argv, nullptr);
        testing::internal::GetCapturedStdout();
        return std::make_pair(rc, sorvel_test::TakeCapturedLog());
    };
    const auto [rc, err] = run("猫,9,9,9,noun,common\n");
    EXPECT_EQ(rc, 0) << err;
    EXPECT_EQ(mecab_test::ReadBytes(out).rfind("猫,0,0,", 0), 0u) << mecab_test::ReadBytes(out);
    // Only id 0 fits the 1 x 1 matrix; the refusal names the file and line.
    const auto [rc2, err2] = run("猫,0,0,0,noun,common\n走る,0,0,0,verb,go\n");
    EXPECT_EQ(rc2, -1);
    EXPECT_NE(err2.find("invalid ids are found lid=5 rid=5 (" + csv + " line 2)"), std::string::npos) << err2;
}

}  // namespace
