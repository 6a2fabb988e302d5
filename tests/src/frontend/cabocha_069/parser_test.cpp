#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "nlp/package/dir_package.h"
#include "src/frontend/cabocha_069/charset_names.h"
#include "src/frontend/cabocha_069/mmap.h"
#include "src/frontend/cabocha_069/parser.h"
#include "src/frontend/cabocha_069/tree.h"

namespace CaboCha {
namespace {

namespace fs = std::filesystem;

struct PackageDir {
    explicit PackageDir(const std::string& name)
        : dir(fs::path(SORVEL_TEST_OUTPUT_DIR) / "cabocha_parser" / name) {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void write(const char* member, const std::string& text) const {
        std::ofstream(dir / member, std::ios::binary) << text;
    }
    fs::path dir;
};

TEST(CabochaParserFrame, ResourceFileSetsLayersFormatsAndSets) {
    struct Case {
        const char* rc;
        const char* charsetFile;  // null: none
        int format, inputLayer, charset, posset;
    };
    const Case cases[] = {
        {"output-layer=3\n", nullptr, FORMAT_LATTICE, 0, CP932, IPA},
        {"output-layer=4\naction-mode=1\noutput-format=3\n", nullptr, FORMAT_NONE, 0, CP932, IPA},
        {"output-layer=4\noutput-format=3\nposset=Juman\n", nullptr, FORMAT_XML, 0, CP932, JUMAN},
        {"output-layer=4\nposset=foo\ncharset=utf-8\n", nullptr, FORMAT_TREE, 0, UTF8, IPA},
        {"output-layer=4\ncharset-file=cs\ncharset=EUC\n", "\r\n", FORMAT_TREE, 0, EUC_JP, IPA},
        {"output-layer=4\ncharset-file=cs\ncharset=EUC\n", "utf8\r\n", FORMAT_TREE, 0, UTF8, IPA},
        {"input-layer=3  \noutput-layer=3\n", nullptr, FORMAT_LATTICE, 3, CP932, IPA},
        {"  input-layer=3\n", nullptr, FORMAT_LATTICE, 0, CP932, IPA},
    };
    for (const Case& c : cases) {
        PackageDir pkg("layers");
        pkg.write("cabochamrc", c.rc);
        if (c.charsetFile) pkg.write("cs", c.charsetFile);
        Kro::DirPackage package(pkg.dir.string());
        auto parser = CreateCaboChaParser(&package);
        ASSERT_NE(parser, nullptr) << c.rc;
        EXPECT_EQ(parser->output_format(), c.format) << c.rc;
        EXPECT_EQ(parser->input_layer(), c.inputLayer) << c.rc;
        EXPECT_EQ(parser->charset(), c.charset) << c.rc;
        EXPECT_EQ(parser->posset(), c.posset) << c.rc;
        EXPECT_EQ(parser->analyzer_count(), 0u) << c.rc;
    }
}

TEST(CabochaParserFrame, BrokenOrMissingResourceFile) {
    PackageDir pkg("broken");
    Kro::DirPackage package(pkg.dir.string());
    auto empty = CreateCaboChaParser(&package);
    ASSERT_NE(empty, nullptr);  // no resource file: every layer 0, empty chain
    EXPECT_EQ(empty->parse(static_cast<Tree*>(nullptr)), nullptr);
    EXPECT_STREQ(empty->what(), "");
    EXPECT_EQ(empty->parse(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_STREQ(empty->what(), "NULL pointer is given");

    pkg.write("cabochamrc", "output-layer=4\nno equals sign\n");
    EXPECT_EQ(CreateCaboChaParser(&package), nullptr);
    pkg.write("cabochamrc", "input-layer=2\noutput-layer=4\nparser-model=absent\n");
    EXPECT_EQ(CreateCaboChaParser(&package), nullptr);
}

// A directory package whose resource file lacks a model line, or names a
// folder or a missing member, is refused with the member's name, as its tar
// form is.
TEST(CabochaParserFrame, DamagedDirectoryPackagesAreRefusedWithAReason) {
    const struct {
        const char* rc;
        const char* reason;
    } cases[] = {
        {"input-layer=2\noutput-layer=4\n", "no member named: "},
        {"input-layer=1\noutput-layer=4\nparser-model=dep.txt\n", "no member named: "},
        {"input-layer=2\noutput-layer=4\nparser-model=models\n", "a folder, not a member: models"},
        {"input-layer=1\noutput-layer=4\nchunker-model=models\nparser-model=dep.txt\n",
         "a folder, not a member: models"},
        {"input-layer=2\noutput-layer=4\nparser-model=absent\n", "open failed: absent"},
        {"input-layer=2\noutput-layer=4\nparser-model=.\n", "a folder, not a member: ."},
    };
    for (const auto& c : cases) {
        PackageDir pkg("damaged");
        fs::create_directories(pkg.dir / "models");
        pkg.write("cabochamrc", c.rc);
        pkg.write("dep.txt", "charset: UTF8\nposset: IPA\n\n0 DIST:1\n\n1 0\n");
        Kro::DirPackage package(pkg.dir.string());
        EXPECT_EQ(CreateCaboChaParser(&package), nullptr) << c.rc;

        Mmap member;
        member.setPackage(&package);
        const std::string name = std::string(c.reason).substr(std::string(c.reason).find(": ") + 2);
        EXPECT_FALSE(member.open(name.c_str())) << c.rc;
        EXPECT_NE(std::string(member.what()).find(c.reason), std::string::npos)
            << c.rc << ": " << member.what();
    }
}

TEST(CabochaParserFrame, ChunkedInputIsSelectedAndParsed) {
    PackageDir pkg("full");
    pkg.write("cabochamrc",
              "input-layer=2\noutput-layer=4\noutput-format=1\nparser-model=dep.txt\ncharset=UTF8\n");
    pkg.write("dep.txt", "charset: UTF8\nposset: IPA\n\n0 DIST:1\n\n1 0\n");
    Kro::DirPackage package(pkg.dir.string());
    auto parser = CreateCaboChaParser(&package);
    ASSERT_NE(parser, nullptr) << (parser ? "" : "no parser");
    EXPECT_EQ(parser->analyzer_count(), 2u);
    const std::string input = "* 0 -1D\na\tN,x\n* 1 -1D\nb\tN,y\n* 2 -1D\nc\tV,z\nEOS\n";
    const char* text = parser->parseToText(input.c_str());
    ASSERT_NE(text, nullptr) << parser->what();
    EXPECT_STREQ(
        text,
        "* 0 1D 0/0 4.000000\na\tN,x\n* 1 2D 0/0 4.000000\nb\tN,y\n* 2 -1D 0/0 0.000000\nc\tV,z\nEOS\n");

    char small[8];
    EXPECT_EQ(parser->parseToText(input.c_str(), input.size(), small, sizeof small), nullptr);
    EXPECT_EQ(parser->parseToText("* x\n"), nullptr);
    EXPECT_NE(std::string(parser->what()).find("format error: [* x\n] "), std::string::npos);
}

// Two labels; "x" starts a chunk, "y" continues one.
const char kChunkModel[] =
    "version: 100\ncost-factor: 1\nmaxid: 4\nxsize: 2\n\nB\nI\n\nU00:%x[0,0]\n\n0 U00:x\n2 U00:y\n\n"
    "1\n0\n0\n1\n";

TEST(CabochaParserFrame, TaggedInputIsChunkedSelectedAndParsed) {
    PackageDir pkg("tagged");
    pkg.write("cabochamrc",
              "input-layer=1\noutput-layer=4\noutput-format=1\nchunker-model=chunk.txt\n"
              "parser-model=dep.txt\ncharset=UTF8\n");
    pkg.write("chunk.txt", kChunkModel);
    pkg.write("dep.txt", "charset: UTF8\nposset: IPA\n\n0 DIST:1\n\n-1 0\n");
    Kro::DirPackage package(pkg.dir.string());
    auto parser = CreateCaboChaParser(&package);
    ASSERT_NE(parser, nullptr);
    EXPECT_EQ(parser->analyzer_count(), 3u);
    Tree* tree = parser->parse("x\tN\ny\tN\ny\tN\nx\tN\ny\tN\nEOS\n");
    ASSERT_NE(tree, nullptr) << parser->what();
    ASSERT_EQ(tree->ChunkSize(), 2u);
    EXPECT_EQ(tree->Chunk(0)->token_count, 3u);
    EXPECT_EQ(tree->Chunk(1)->first_token, 3u);
    EXPECT_EQ(tree->Chunk(1)->token_count, 2u);
    EXPECT_EQ(tree->Chunk(0)->link, 1);
    EXPECT_EQ(tree->Token(3)->chunk, tree->Chunk(1));

    pkg.write("cabochamrc", "input-layer=1\noutput-layer=2\nchunker-model=absent\n");
    EXPECT_EQ(CreateCaboChaParser(&package), nullptr);
    // A named-entity model that does not load fails every parse, not the load.
    pkg.write("cabochamrc",
              "input-layer=1\noutput-layer=2\nchunker-model=chunk.txt\nne=1\nne-model=absent\n");
    auto withNe = CreateCaboChaParser(&package);
    ASSERT_NE(withNe, nullptr);
    EXPECT_EQ(withNe->analyzer_count(), 2u);
    EXPECT_EQ(withNe->parse("x\tN\nEOS\n"), nullptr);
    EXPECT_NE(std::string(withNe->what()).find("[model_]"), std::string::npos);
}

}  // namespace
}  // namespace CaboCha

#include "src/frontend/cabocha_069/parser_resource.h"

namespace CaboCha {
namespace {

TEST(CabochaParserResource, DictionaryLoadMakesTheParserFromItsPackage) {
    PackageDir pkg("resource");
    pkg.write("cabochamrc", "input-layer=2\noutput-layer=4\nparser-model=dep.txt\ncharset=UTF8\n");
    pkg.write("dep.txt", "charset: UTF8\nposset: IPA\n\n0 DIST:1\n\n1 0\n");
    auto package = std::make_shared<Kro::DirPackage>(pkg.dir.string());
    auto resource = nlp::stages::CreateDependencyParser(package);
    ASSERT_NE(resource, nullptr);
    const auto* parser = dynamic_cast<ParserResource*>(resource.get());
    ASSERT_NE(parser, nullptr);
    Tree tree;
    const std::string input = "* 0 -1D\na\tN\n* 1 -1D\nb\tN\n* 2 -1D\nc\tN\nEOS\n";
    ASSERT_TRUE(tree.Read(input.data(), input.size(), INPUT_CHUNK));
    ASSERT_NE(parser->parser().parse(&tree), nullptr);
    EXPECT_EQ(tree.Chunk(0)->link, 1);
    EXPECT_EQ(tree.Chunk(1)->link, 2);

    pkg.write("dep.txt", "broken\n");
    EXPECT_EQ(nlp::stages::CreateDependencyParser(package), nullptr);
    EXPECT_EQ(nlp::stages::CreateDependencyParser(nullptr), nullptr);
}

}  // namespace
}  // namespace CaboCha
