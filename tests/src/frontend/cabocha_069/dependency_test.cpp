#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "nlp/package/dir_package.h"
#include "nlp/util/encoding.h"
#include "src/frontend/cabocha_069/charset_names.h"
#include "src/frontend/cabocha_069/dependency_parser.h"
#include "src/frontend/cabocha_069/selector.h"
#include "src/frontend/cabocha_069/svm_model.h"
#include "src/frontend/cabocha_069/tree.h"

namespace CaboCha {
namespace {

std::string Sjis(const std::string& utf8) { return nlp::Utf8ToCp932(utf8.data(), utf8.size(), " "); }

std::vector<std::string> ChunkFeatures(const Tree& tree, std::size_t c) {
    std::vector<std::string> out;
    const cabocha_chunk_t* chunk = tree.Chunk(c);
    for (std::size_t i = 0; i < chunk->feature_count; ++i) out.push_back(chunk->features[i]);
    return out;
}

bool Has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

TEST(CabochaSelector, ChoosesHeadAndFunctionAndWritesFeatures) {
    Tree tree;
    tree.charset = CP932;
    const std::string text = Sjis(
        "* 0 -1D\n東京\t名詞,固有名詞,地域,一般,*,*,東京,トウキョウ,トーキョー\nへ\t助詞,格助詞,一般,*,*,*,へ,ヘ,エ\n"
        "* 1 -1D\nが\t助詞,格助詞,一般,*,*,*,が,ガ,ガ\n"
        "* 2 -1D\n「\t記号,括弧開,*,*,*,*,「,「,「\n行く\t動詞,自立,*,*,五段・カ行促音便,基本形,行く,イク,イク\nEOS\n");
    ASSERT_TRUE(tree.Read(text.data(), text.size(), INPUT_CHUNK));
    Selector selector;
    ASSERT_TRUE(selector.open(Param()));
    ASSERT_TRUE(selector.parse(&tree));
    EXPECT_EQ(tree.output_layer, 3);

    const auto f0 = ChunkFeatures(tree, 0);
    EXPECT_EQ(tree.Chunk(0)->head, 0u);
    EXPECT_EQ(tree.Chunk(0)->func, 1u);
    for (const char* expected :
         {"FHS:東京", "FHP0:名詞", "FHP3:一般", "FFS:へ", "FFP1:格助詞", "FCASE:へ", "GCASE:へ", "A:へ",
          "FLS:東京", "FRS:へ", "LF:へ", "RL:東京", "RH:東京", "RF:へ", "FBOS:1"})
        EXPECT_TRUE(Has(f0, Sjis(expected))) << expected;
    EXPECT_FALSE(Has(f0, "FEOS:1"));
    EXPECT_FALSE(Has(f0, Sjis("FFP3:*")));

    EXPECT_EQ(tree.Chunk(1)->head, 0u);
    EXPECT_EQ(tree.Chunk(1)->func, 0u);

    const auto f2 = ChunkFeatures(tree, 2);
    EXPECT_EQ(tree.Chunk(2)->head, 1u);
    EXPECT_EQ(tree.Chunk(2)->func, 1u);  // a function before the head moves to the head
    for (const char* expected : {"GOB:1", "FOB:1", "GOB:「", "FEOS:1", "FHF:基本形", "A:基本形"})
        EXPECT_TRUE(Has(f2, Sjis(expected))) << expected;
    EXPECT_EQ(f2.front(), Sjis("GOB:「"));
}

TEST(CabochaPatternMatcher, AlternativesNegationAndPrefixes) {
    PatternMatcher m;
    ASSERT_TRUE(m.compile("(ab|c|)"));
    EXPECT_TRUE(m.matchExact("ab"));
    EXPECT_TRUE(m.matchExact(""));
    EXPECT_FALSE(m.matchExact("abc"));
    EXPECT_TRUE(m.matchPrefix("abc"));
    ASSERT_TRUE(m.compile("!(x|y)"));
    EXPECT_FALSE(m.matchPrefix("xz"));
    EXPECT_TRUE(m.matchPrefix("z"));
    ASSERT_TRUE(m.compile("()"));
    EXPECT_TRUE(m.matchExact("()"));
}

// Scores a pair by the source and head marks among the feature texts.
class ScriptedModel : public SVMModelInterface {
public:
    bool open(const char*, Kro::IPackage*) override { return true; }
    bool open(const char*) override { return true; }
    bool save(const char*) override { return false; }
    void close() override {}
    int id(const std::string& text) override {
        auto it = ids_.find(text);
        if (it != ids_.end()) return it->second;
        const int next = static_cast<int>(texts_.size());
        ids_[text] = next;
        texts_.push_back(text);
        return next;
    }
    double classify(const std::vector<int>& ids) const override {
        std::set<std::string> texts;
        int src = -1, dst = -1;
        for (int i : ids) {
            const std::string& t = texts_[static_cast<std::size_t>(i)];
            texts.insert(t);
            if (t.rfind("S_", 0) == 0) src = std::stoi(t.substr(2));
            if (t.rfind("D_", 0) == 0) dst = std::stoi(t.substr(2));
        }
        EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
        calls.push_back({src, dst, texts});
        auto it = scores.find({src, dst});
        return it == scores.end() ? -1.0 : it->second;
    }
    void add(double, const std::vector<int>&) override {}

    struct Call {
        int src, dst;
        std::set<std::string> texts;
    };
    std::map<std::pair<int, int>, double> scores;
    mutable std::vector<Call> calls;

private:
    std::map<std::string, int> ids_;
    std::vector<std::string> texts_;
};

std::string Chunks(const std::vector<std::string>& features) {
    std::string text;
    for (std::size_t i = 0; i < features.size(); ++i)
        text += "* " + std::to_string(i) + " -1D 0/0 0 " + features[i] + "\nw" + std::to_string(i) + "\tN\n";
    return text + "EOS\n";
}

struct Parsed {
    std::vector<int> links;
    std::vector<float> scores;
    std::vector<ScriptedModel::Call> calls;
};

Parsed Parse(const std::vector<std::string>& features, const std::map<std::pair<int, int>, double>& scores) {
    Tree tree;
    const std::string text = Chunks(features);
    EXPECT_TRUE(tree.Read(text.data(), text.size(), INPUT_SELECTION));
    auto model = std::make_unique<ScriptedModel>();
    model->scores = scores;
    ScriptedModel* raw = model.get();
    DependencyParser parser;
    parser.set_model(std::move(model));
    EXPECT_TRUE(parser.parse(&tree));
    EXPECT_EQ(tree.output_layer, 4);
    Parsed out;
    for (std::size_t i = 0; i < tree.ChunkSize(); ++i) {
        out.links.push_back(tree.Chunk(i)->link);
        out.scores.push_back(tree.Chunk(i)->score);
    }
    out.calls = raw->calls;
    return out;
}

TEST(CabochaDependencyParser, TwoChunksLinkWithoutAsking) {
    const Parsed p = Parse({"F_0", "F_1"}, {});
    EXPECT_EQ(p.links, (std::vector<int>{1, -1}));
    EXPECT_FLOAT_EQ(p.scores[0], 0.0f);
    EXPECT_TRUE(p.calls.empty());
}

TEST(CabochaDependencyParser, UnattachedChunksFallToTheLastChunk) {
    const Parsed p = Parse({"F_0", "F_1", "F_2,R_r2", "F_3"}, {});
    EXPECT_EQ(p.links, (std::vector<int>{3, 3, 3, -1}));
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(p.scores[static_cast<std::size_t>(i)], -1.0f);
    ASSERT_EQ(p.calls.size(), 2u);  // (0,1) and (1,2); the last chunk is never asked
    EXPECT_EQ(p.calls[0].src, 0);
    EXPECT_EQ(p.calls[0].dst, 1);
    EXPECT_TRUE(p.calls[0].texts.count("DIST:1"));
    EXPECT_TRUE(p.calls[0].texts.count("GNB:1"));
    EXPECT_TRUE(p.calls[0].texts.count("R_r2"));  // right context of the chunk after dst
}

TEST(CabochaDependencyParser, FeaturesOfAPairAfterAttachments) {
    // 1 -> 2 and 2 -> 3 attach; then 0 is asked against 3 across both.
    const Parsed p = Parse({"F_0,L_l0", "F_1,GOB:1,A_c1,G_x", "F_2,GCB:1,A_c2", "F_3", "F_4,R_r4"},
                           {{{1, 2}, 2.0}, {{2, 3}, 3.0}, {{0, 3}, 0.5}});
    EXPECT_EQ(p.links, (std::vector<int>{3, 2, 3, 4, -1}));
    EXPECT_FLOAT_EQ(p.scores[0], 0.5f);
    EXPECT_FLOAT_EQ(p.scores[1], 2.0f);
    EXPECT_FLOAT_EQ(p.scores[2], 3.0f);
    EXPECT_FLOAT_EQ(p.scores[3], 0.5f);  // the last classified score
    const ScriptedModel::Call* last = nullptr;
    for (const auto& c : p.calls)
        if (c.src == 0 && c.dst == 3) last = &c;
    ASSERT_NE(last, nullptr);
    for (const char* t : {"DIST:2-5", "GBB:1", "G_x", "D_3", "A_c2", "R_r4"})
        EXPECT_TRUE(last->texts.count(t)) << t;
    EXPECT_FALSE(last->texts.count("GOB:1"));
    EXPECT_FALSE(last->texts.count("A_c1"));  // 1 is a child of 2, not of 3
    const ScriptedModel::Call* second = nullptr;
    for (const auto& c : p.calls)
        if (c.src == 2 && c.dst == 3) second = &c;
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->texts.count("a_c1"));  // child of the source
    EXPECT_TRUE(second->texts.count("L_l0") == 0);
}

TEST(CabochaDependencyParser, ParsingWithoutAModelFailsInsteadOfGuessing) {
    Tree tree;
    const std::string text = Chunks({"F_0", "F_1", "F_2"});
    ASSERT_TRUE(tree.Read(text.data(), text.size(), INPUT_SELECTION));
    DependencyParser parser;
    EXPECT_FALSE(parser.parse(&tree));
    Tree one;
    const std::string single = Chunks({"F_0"});
    ASSERT_TRUE(one.Read(single.data(), single.size(), INPUT_SELECTION));
    EXPECT_TRUE(parser.parse(&one));
    EXPECT_EQ(one.Chunk(0)->link, -1);
}

TEST(CabochaDependencyParser, OpenChecksTheModelsCharsetAndPosset) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(SORVEL_TEST_OUTPUT_DIR) / "cabocha_dep";
    fs::create_directories(dir);
    const auto write = [&](const char* name, const char* text) { std::ofstream(dir / name) << text; };
    write("good.txt", "charset: SJIS\nposset: ipa\n\n1 DIST:1\n\n1 1\n");
    write("euc.txt", "charset: EUC-JP\nposset: ipa\n\n1 DIST:1\n\n1 1\n");
    write("juman.txt", "charset: SJIS\nposset: JUMAN\n\n1 DIST:1\n\n1 1\n");
    write("nopos.txt", "charset: SJIS\n\n1 DIST:1\n\n1 1\n");
    Kro::DirPackage package(dir.string());
    struct Case {
        const char* model;
        bool ok;
        const char* entry;
    };
    const Case cases[] = {
        {"good.txt", true, "dictionary file is broken: good.txt"},
        {"euc.txt", false, "model charset and dependency parser's charset are different: EUC-JP != CP932"},
        {"juman.txt", false, "model posset and dependency parser's posset are different: JUMAN != IPA"},
        {"nopos.txt", false, "posset is not defined"},
        {"absent.txt", false, "[!failed] no such file or directory: absent.txt"},
    };
    for (const Case& c : cases) {
        Param param;
        param.set("parser-model", c.model);
        DependencyParser parser;
        parser.set_charset(CP932);
        EXPECT_EQ(parser.open(param, &package), c.ok) << c.model;
        EXPECT_NE(std::string(parser.what()).find(c.entry), std::string::npos)
            << c.model << ": " << parser.what();
    }
}

TEST(CabochaParam, ResourceLinesKeepBlanksBeforeKeysAndAcceptTrailingBlanks) {
    Param param;
    std::istringstream in("# comment\n;x\n\noutput-layer = 3  \r\n  ne=1\nposset=\tJuman\n");
    ASSERT_TRUE(param.load(in));
    EXPECT_EQ(param.getInt("output-layer"), 3);
    EXPECT_EQ(param.getInt("ne"), 0);
    EXPECT_EQ(param.getInt("  ne"), 1);
    EXPECT_EQ(param.getString("posset"), "Juman");
    EXPECT_EQ(param.getInt("posset"), 0);
    std::istringstream bad("novalue\n");
    EXPECT_FALSE(param.load(bad));
    EXPECT_NE(std::string(param.what()).find("format error: novalue"), std::string::npos);
}

TEST(CabochaParam, SetupGivesTheProgramNameHelpVersionAndTheTwoDefaults) {
    const std::vector<Option>& options = ParserOptions();
    std::string names;
    for (const Option& o : options) names += std::string(o.name) + "/" + o.short_name + " ";
    EXPECT_EQ(names,
              "output-format/f input-layer/I output-layer/O ne/n parser-model/m chunker-model/M ne-model/N "
              "posset/P charset/t charset-file/T rcfile/r output/o version/v help/h ");
    Param param;
    param.setup("cabocha", options);
    EXPECT_EQ(param.program_name(), "cabocha");
    EXPECT_STREQ(param.version(), "cabocha of 0.69\n");
    EXPECT_EQ(param.getString("posset"), "IPA");
    EXPECT_EQ(param.getString("charset"), "SHIFT-JIS");
    for (const char* absent : {"output-format", "input-layer", "output-layer", "ne", "parser-model", "help"})
        EXPECT_EQ(param.getString(absent), "") << absent;
    EXPECT_TRUE(param.rest_args().empty());

    const std::string help = param.help();
    EXPECT_EQ(help.rfind("CaboCha (Yet Another Japanese Dependency Structure Analyzer)\n", 0), 0u);
    EXPECT_NE(
        help.find("\n\nUsage: cabocha [options] files\n -f, --output-format=TYPE   set output format style\n"
                  "\t\t\t    0 - tree(default)\n"),
        std::string::npos)
        << help;
    const auto at28 = [](const std::string& head) { return head + std::string(28 - head.size(), ' '); };
    EXPECT_NE(help.find("\n" + at28(" -v, --version") + "show the version and exit\n" + at28(" -h, --help") +
                        "show this help and exit\n\n"),
              std::string::npos)
        << help;
    EXPECT_EQ(help.substr(help.size() - 2), "\n\n");
    // Every option line has its help text after 28 columns, where the
    // continuation lines ("\t\t\t    ") start too.
    std::size_t lines = 0;
    for (std::size_t at = help.find("\n -"); at != std::string::npos; at = help.find("\n -", at + 1)) {
        const std::string line = help.substr(at + 1, help.find('\n', at + 1) - at - 1);
        ASSERT_GT(line.size(), 29u) << line;
        EXPECT_EQ(line.substr(26, 2), "  ") << line;
        EXPECT_NE(line[28], ' ') << line;
        ++lines;
    }
    EXPECT_EQ(lines, options.size());
}

}  // namespace
}  // namespace CaboCha
