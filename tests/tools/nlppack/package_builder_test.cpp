// The language-package builder: its compilers give the bytes the library
// reads (the same as the test fixtures' writers), faults are named by file
// and line, and the sample package it builds loads and analyses.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <array>
#include <cstdint>

#include "nlp/api/nlp.h"
#include "nlp/package/dir_package.h"
#include "src/frontend/smecab/smecab_dics.h"
#include "tests/nlp/support/language_package.h"
#include "tests/support/failing_sink.h"
#include "tools/nlppack/package_source.h"
#include "tools/nlppack/package_writer.h"

namespace {

namespace fs = std::filesystem;

// The name is relative to the sample source folder and includes any subfolder, as in
// "smecab/char.def".
std::string Source(const std::string& name) {
    return nlp_test::ReadFileBytes(std::string(NLPPACK_SAMPLE_SOURCE) + "/" + name);
}

// One error list collects the faults of all three compilers and is checked once at the end; the
// byte comparisons before it show which format differs.
TEST(PackageBuilder, CompilesTheSampleSourcesToTheLibrarysFormats) {
    std::vector<std::string> errors;
    EXPECT_EQ(nlppack::CompileMatrix("matrix.def", Source("smecab/matrix.def"), errors),
              nlp_test::MatrixBin());
    EXPECT_EQ(nlppack::CompileCharClasses("char.def", Source("smecab/char.def"), errors),
              nlp_test::CharBin());
    const std::string scratch = nlp_test::TestDir("nlppack/compile");
    const nlppack::Members built = nlppack::CompileWordList("sys.csv", Source("smecab/sys.csv"), "smecab/sys",
                                                            scratch + "/tool", errors);
    EXPECT_EQ(built, nlp_test::BuildSet(scratch, "smecab/sys", nlp_test::SystemWords(), false));
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST(PackageBuilder, NamesEveryFaultByFileAndLine) {
    const struct {
        const char* kind;
        const char* text;
        const char* error;
    } cases[] = {
        {"matrix", "", "m: no size line"},
        {"matrix", "2 x\n", "m:1: expected \"PRECEDING FOLLOWING\""},
        {"matrix", "2 2\n# comment\n1 2 5\n", "m:3: expected \"PRECEDING_ID FOLLOWING_ID COST\""},
        {"matrix", "2 2\n1 1 40000\n", "m:2: expected"},
        {"char", "0x20 SPACE\n", "m:1: a range before any class"},
        {"char", "DEFAULT 0 0 1\n0x20 SPACE\n", "m:2: unknown class SPACE"},
        {"char", "DEFAULT 0 0 1\n0x30..0x20 DEFAULT\n", "m:2: expected \"0xFROM[..0xTO]"},
        {"char", "DEFAULT 0 0 1\n0x10000 DEFAULT\n", "m:2: expected"},
        {"char", "DEFAULT 2 0 1\n", "m:1: expected \"NAME INVOKE(0/1)"},
        {"char", "DEFAULT 0 0 1\nDEFAULT 0 0 1\n", "m:2: class DEFAULT repeated"},
        {"words", "東京\n", "m:1: expected \"KEY,RECORD\""},
        {"words", "東京,1,1,1000\n", "m:1: "},
        {"words", "# nothing\n", "m: no word"},
        {"words",
         "# a form the conjugation-form table lacks\n"
         "行っ,3,3,5000,動詞,自立,*,*,五段・カ行促音便ユク,基本形-促音便,行く,イッ,イッ,accent=0-2:accent_con=C1\n",
         "m:2: cform can not be found in the table. (conjugation form \"基本形-促音便\")"},
        {"words", "語,1,1,1000,名詞,謎,*,*,*,*,語,ゴ,ゴ,accent=1-1:accent_con=C1\n",
         "m:1: pos can not be found in the table. (part of speech \"名詞-謎\")"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> errors;
        // A std::string makes the comparisons below compare text; two const char* would compare
        // addresses.
        const std::string kind = c.kind;
        if (kind == "matrix")
            nlppack::CompileMatrix("m", c.text, errors);
        else if (kind == "char")
            nlppack::CompileCharClasses("m", c.text, errors);
        else
            nlppack::CompileWordList("m", c.text, "w", nlp_test::TestDir("nlppack/faults") + "/w", errors);
        // This must be an ASSERT: the next line reads the first error, which an empty list does
        // not have.
        ASSERT_FALSE(errors.empty()) << c.text;
        // rfind with position 0 matches only at the start, so each expected text is a prefix and
        // the rest of the message may change freely. Only the first error is compared.
        EXPECT_EQ(errors.front().rfind(c.error, 0), 0u) << c.text << " gave " << errors.front();
    }
}

// The builder keeps one token per key and left id: a later row of the same
// key and left id joins the first as a further reading (the word then costs
// what its likeliest reading cost), a repeat of a reading adds nothing, and
// a row that is another word under the same key and id is refused by name.
TEST(PackageBuilder, RowsOfOneKeyAndLeftIdAreKeptAsReadingsOrRefusedByName) {
    const std::string accent = ",accent=*:accent_con=*\n";
    // An empty feature marks a case that must be refused; note is then the start of the error
    // instead of the progress line. The feature of the repeated reading is built with an explicit
    // length because it ends in a zero byte, which a plain literal would lose. That zero shows
    // that the reading is followed by no "/" and second reading.
    const struct {
        const char* name;
        std::string text;
        std::string feature;  // the kana codes of the readings in the feature record
        const char* note;     // the progress line, or the error
    } cases[] = {
        {"two readings",
         "何,5,5,3465,名詞,代名詞,一般,*,*,*,何,ナニ,ナニ" + accent +
             "何,5,5,4427,名詞,代名詞,一般,*,*,*,何,ナン,ナン" + accent,
         "\xCA\xCB/\xCA\xF3",
         "w.csv: 1 rows repeat the key and left id of an earlier row: merged into its word, 1 as further readings"},
        {"a repeated reading",
         "何,5,5,3465,名詞,代名詞,一般,*,*,*,何,ナニ,ナニ" + accent +
             "何,5,5,3000,名詞,代名詞,一般,*,*,*,何,ナニ,ナニ" + accent,
         std::string("\xCA\xCB\0", 3),
         "w.csv: 1 rows repeat the key and left id of an earlier row: merged into its word, 0 as further readings"},
        {"another word",
         "何,5,5,3465,名詞,代名詞,一般,*,*,*,何,ナニ,ナニ" + accent +
             "何,5,5,4427,名詞,一般,*,*,*,*,何,ナン,ナン" + accent,
         "", "w.csv:2: repeats the key \"何\" and left id 5 of line 1 with another part of speech"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> errors, lines;
        const nlppack::Members built =
            nlppack::CompileWordList("w.csv", c.text, "w", nlp_test::TestDir("nlppack/repeats") + "/w",
                                     errors, [&](const std::string& line) { lines.push_back(line); });
        if (c.feature.empty()) {
            ASSERT_EQ(errors.size(), 1u) << c.name;
            EXPECT_EQ(errors[0].rfind(c.note, 0), 0u) << c.name << ": " << errors[0];
            continue;
        }
        ASSERT_TRUE(errors.empty()) << c.name << ": " << errors.front();
        // The members come in the order .dic, .tok, .fea, as the digest test below checks by name;
        // the indexes 1 and 2 here rely on it.
        ASSERT_EQ(built.size(), 3u) << c.name;
        EXPECT_NE(built[2].second.find(c.feature), std::string::npos) << c.name;
        // The whole list is compared, so a short word list must report the merge and nothing else.
        EXPECT_EQ(lines, std::vector<std::string>{c.note}) << c.name;
        // One token of the lower cost (3465 and 4427 give 3465; 3000 wins).
        const std::string& tok = built[1].second;
        // The two cases put the lower cost in different rows: in the first it is the earlier
        // row's, in the second the later row's, so neither "keep the first" nor "keep the last"
        // would pass both.
        const std::int16_t cost = std::string(c.name) == "two readings" ? 3465 : 3000;
        // The cost is stored low byte first: 3465 is 0x0D89 and gives the bytes 89 0D, 3000 is
        // 0x0BB8 and gives B8 0B. The casts are needed because braces refuse a narrowing
        // conversion.
        const std::string bytes{static_cast<char>(cost & 0xFF), static_cast<char>(cost >> 8)};
        EXPECT_NE(tok.find(std::string("\x05\x20", 2) + bytes), std::string::npos) << c.name;
    }
}

// 64-bit FNV-1a.
std::uint64_t Digest(const std::string& bytes) {
    std::uint64_t h = 0xcbf29ce484222325u;
    // The XOR comes before the multiplication, which is what makes this FNV-1a and not FNV-1.
    // Reading the bytes as unsigned char keeps values from 0x80 up from being sign-extended, and
    // the product wraps modulo 2^64. Changing any of this would invalidate the stored digests.
    for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3u;
    return h;
}

TEST(PackageBuilder, TheSampleWordListBuildsTheSameBytesAsBefore) {
    // Digests of the set that the builder made of a copy of an earlier
    // sample word list before its double-array placement was made
    // near-linear (the copy stays as it was when the sample grows).
    std::vector<std::string> errors;
    const nlppack::Members built = nlppack::CompileWordList(
        "digest_words.csv", nlp_test::ReadFileBytes(std::string(NLPPACK_TEST_DATA) + "/digest_words.csv"),
        "smecab/sys", nlp_test::TestDir("nlppack/digest") + "/set", errors);
    // A change of even one output byte fails a digest below, so an intended change of format needs
    // new digests as well.
    ASSERT_EQ(built.size(), 3u);
    EXPECT_EQ(built[0].first, "smecab/sys.dic");
    EXPECT_EQ(Digest(built[0].second), 0x43743a27afb79d8fu);
    EXPECT_EQ(built[1].first, "smecab/sys.tok");
    EXPECT_EQ(Digest(built[1].second), 0xc6240329539ee8c0u);
    EXPECT_EQ(built[2].first, "smecab/sys.fea");
    EXPECT_EQ(Digest(built[2].second), 0xcf0f4e5f1a2ef206u);
}

TEST(PackageBuilder, CompiledConnectionCostsEqualTheSourceMatrix) {
    // Three right ids of the word before, five left ids of the word after,
    // every pair with a cost of its own, listed in the source's id order.
    std::string matrix = "3 5\n";
    std::vector<std::array<int, 3>> pairs;
    // The costs tell swapped ids apart: (1, 2) gives 1000 - 20 - 7 = 973, but (2, 1) gives 2000 -
    // 10 - 7 = 1983. The terms of next reach at most 40, so no two pairs share a cost, and the row
    // of prev 0 covers negative values, down to -47. The unequal sides, 3 and 5, also expose a
    // matrix read with its dimensions exchanged.
    for (int prev = 0; prev < 3; ++prev)
        for (int next = 0; next < 5; ++next) {
            pairs.push_back({prev, next, 1000 * prev - 10 * next - 7});
            matrix += std::to_string(prev) + " " + std::to_string(next) + " " +
                      std::to_string(pairs.back()[2]) + "\n";
        }
    // The path names the smecab subfolder and then steps back to the root that BuildPackage takes;
    // "smecab/.." resolves only while that subfolder exists.
    const std::string source = nlp_test::TestDir("nlppack/matrix/source/smecab") + "/..";
    nlp_test::WriteFileBytes(source + "/smecab/matrix.def", matrix);
    nlp_test::WriteFileBytes(source + "/smecab/char.def", Source("smecab/char.def"));
    const nlppack::BuildResult built = nlppack::BuildPackage(source);
    ASSERT_TRUE(built.errors.empty()) << built.errors.front();
    ASSERT_EQ(built.members.size(), 2u);
    const std::string package_dir = nlp_test::TestDir("nlppack/matrix/package");
    // Members left by an earlier run would otherwise remain beside the new ones.
    fs::remove_all(package_dir);
    std::string error;
    ASSERT_TRUE(nlppack::WriteDirectoryPackage(built.members, package_dir, error)) << error;
    Kro::DirPackage package(package_dir);
    FE_SMecab::SMecabDics dics;
    // The costs are read back through the library's own loader, so this covers the compiler, the
    // directory writer and the reader together. The load has to succeed before ConnectionCost is
    // asked.
    ASSERT_TRUE(dics.LoadMatrixAndCharClasses(&package, "smecab/"));
    for (const auto& [prev, next, cost] : pairs)
        EXPECT_EQ(dics.ConnectionCost(static_cast<std::uint16_t>(prev), static_cast<std::uint16_t>(next)),
                  cost)
            << prev << " -> " << next;
}

TEST(PackageBuilder, ALongWordListReportsItsProgress) {
    std::string text;
    const std::string kana[] = {"ア", "イ", "ウ", "エ", "オ", "カ", "キ", "ク", "ケ", "コ"};
    for (int i = 0; i < 50000; ++i) {
        std::string key;
        // Adding 10000 gives every number from 10000 to 59999 five digits, so all keys have five
        // kana and none repeats. The digits come out lowest first: i = 12 becomes 10012 and the
        // key ウイアアイ. A repeated key would be merged and would add a progress line of its own,
        // failing the exact comparison below.
        for (int v = i + 10000; v > 0; v /= 10) key += kana[v % 10];
        text += key + ",1,1,1000,名詞,一般,*,*,*,*," + key + ",ア,ア,accent=1-1:accent_con=C1\n";
    }
    std::vector<std::string> errors, lines;
    const nlppack::Members built = nlppack::CompileWordList(
        "long.csv", text, "smecab/sys", nlp_test::TestDir("nlppack/progress") + "/set", errors,
        [&](const std::string& line) { lines.push_back(line); });
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(built.size(), 3u);
    EXPECT_EQ(lines, (std::vector<std::string>{"long.csv: 50000 of 50000 rows read",
                                               "long.csv: building the dictionary of 50000 words"}));
}

TEST(PackageBuilder, RefusesTextsWithoutACp932Form) {
    const std::string dir = nlp_test::TestDir("nlppack/cp932");
    nlp_test::WriteFileBytes(dir + "/good.utf8", "東京\n");
    // This is valid UTF-8 for a character that CP932 lacks, while the next file breaks off after
    // two bytes of a three-byte character. The two faults must give different messages.
    nlp_test::WriteFileBytes(dir + "/emoji.utf8", "\xF0\x9F\x98\x80\n");
    nlp_test::WriteFileBytes(dir + "/broken.utf8", "\xE6\x9D\n");
    const nlppack::BuildResult built = nlppack::BuildPackage(dir);
    // The errors come in the order of the file names, broken before emoji, although the files were
    // written the other way round.
    ASSERT_EQ(built.errors.size(), 2u);
    EXPECT_NE(built.errors[0].find("broken.utf8: not UTF-8"), std::string::npos);
    EXPECT_NE(built.errors[1].find("emoji.utf8: a character without a CP932 form"), std::string::npos);
    // A file with a fault yields no member, and the good one is still built: its .utf8 suffix is
    // dropped and its text converted to CP932.
    ASSERT_EQ(built.members.size(), 1u);
    EXPECT_EQ(built.members[0], (std::pair<std::string, std::string>("good", nlp_test::Cp932("東京\n"))));
}

// A source file that cannot be read is a fault with its cause, never an empty
// member. /proc/self/mem lists as a regular file and fails every read at 0.
TEST(PackageBuilder, AnUnreadableSourceFileIsNamedWithItsCause) {
    const std::string dir = nlp_test::TestDir("nlppack/unreadable");
    nlp_test::WriteFileBytes(dir + "/good.txt", "kept\n");
    std::error_code error;
    // A link left by an earlier run would make create_symlink fail. The result of the removal is
    // not checked, since create_symlink sets the same error code anew.
    fs::remove(dir + "/memory", error);
    fs::create_symlink("/proc/self/mem", dir + "/memory", error);
    ASSERT_FALSE(error) << error.message();
    const nlppack::BuildResult built = nlppack::BuildPackage(dir);
    // Exactly one error also shows that good.txt, read in the same build, raised none.
    ASSERT_EQ(built.errors.size(), 1u);
    EXPECT_NE(built.errors[0].find("memory: cannot read: "), std::string::npos) << built.errors[0];
}

// The package the build made with the command, as a directory and as a tar
// archive, read through the library's interface.
TEST(PackageBuilder, TheSamplePackageLoadsAndAnalyses) {
    nlp::Initialize();
    const std::string scratch = nlp_test::TestDir("nlppack/sample");
    const std::string dir = NLPPACK_SAMPLE_PACKAGE;
    ASSERT_TRUE(fs::exists(dir + "/smecab/sys.dic"));
    ASSERT_TRUE(nlp_test::RegisterPackage(scratch, dir, "sampledir", "0x74"));
    // The archive is registered with an extra configuration line giving its package type; the
    // directory form above needs none.
    ASSERT_TRUE(
        nlp_test::RegisterPackage(scratch, dir + ".tar", "sampletar", "0x74", "LANGDICPKGTYPE\tTYPE_1\n"));
    for (const char* key : {"sampledir", "sampletar"}) {
        // The deleter hands the object back to DestroyNLP. It lives inside the loop body, so it is
        // gone before Terminate runs.
        std::unique_ptr<nlp::INLP, void (*)(nlp::INLP*)> nlp(nlp::CreateNLP(key, nullptr, nullptr),
                                                             nlp::DestroyNLP);
        ASSERT_NE(nlp, nullptr) << key;
        ASSERT_TRUE(nlp->SetParam("EXEC", "0x74"));
        const std::string input = "東京に京都へ行く。";
        std::string out;
        // The return value equals the number of input bytes, so the whole sentence must have been
        // consumed. Both package forms must then give the same phonetic text.
        EXPECT_EQ(nlp->ConvertToString(input.c_str(), input.size(), out, false), input.size()) << key;
        EXPECT_EQ(out, "<S>トウキョウニ$2_2キョ!ートエ$2_2イク!＊<F>") << key;
    }
    nlp::Terminate();
}

// Every file of a folder (relative name to bytes).
std::map<std::string, std::string> Tree(const fs::path& dir) {
    std::map<std::string, std::string> files;
    // A missing folder gives an empty map; without this check the iterator would throw.
    if (!fs::exists(dir)) return files;
    // Folders are entered too, with a marker in place of bytes, so that a leftover empty folder
    // makes two snapshots differ.
    for (const auto& e : fs::recursive_directory_iterator(dir))
        files[fs::relative(e.path(), dir).generic_string()] =
            e.is_regular_file() ? nlp_test::ReadFileBytes(e.path().string()) : "<folder>";
    return files;
}

TEST(PackageWriter, AWriteFailingPartWayLeavesTheEarlierPackageAsItWas) {
    const nlppack::BuildResult built = nlppack::BuildPackage(NLPPACK_SAMPLE_SOURCE);
    ASSERT_TRUE(built.errors.empty());
    const fs::path root = nlp_test::TestDir("nlppack/failing_sink");
    fs::remove_all(root);
    fs::create_directories(root);
    const std::string tar = (root / "package.tar").string();
    const std::string dir = (root / "package").string();
    std::string error;
    ASSERT_TRUE(nlppack::WriteTarPackage(built.members, tar, error)) << error;
    ASSERT_TRUE(nlppack::WriteDirectoryPackage(built.members, dir, error)) << error;
    // The snapshot covers everything under root, so a leftover temporary file or a stray folder
    // counts as a difference, not only a changed package.
    const auto before = Tree(root);
    const std::size_t whole = before.at("package.tar").size();
    // The budgets run from no byte at all to one byte less than the whole archive, so the write
    // breaks at its start, part way through and at its very end.
    for (const std::size_t budget : {std::size_t{0}, std::size_t{4096}, whole / 2, whole - 1}) {
        // The sink is made anew in each round and ends with it, so no round inherits a budget that
        // is already spent.
        sorvel_test::FailingSink full(budget);
        EXPECT_FALSE(nlppack::WriteTarPackage(built.members, tar, error)) << budget;
        EXPECT_EQ(error, "cannot write " + tar + ": No space left on device") << budget;
        // The failed archive write left a message with the same ending; without the clear it could
        // satisfy the next check even if the directory write set no error.
        error.clear();
        EXPECT_FALSE(nlppack::WriteDirectoryPackage(built.members, dir, error)) << budget;
        EXPECT_NE(error.find(": No space left on device"), std::string::npos) << budget << ": " << error;
        // A package that did not exist before leaves no folder behind.
        EXPECT_FALSE(
            nlppack::WriteDirectoryPackage(built.members, (root / "new" / "package").string(), error));
        // Comparing inside EXPECT_TRUE makes a failure print the budget instead of the bytes of
        // every member.
        EXPECT_TRUE(Tree(root) == before) << budget;
    }
}

TEST(PackageWriter, AFolderThatCannotBeWrittenIsNamedWithItsCause) {
    const fs::path root = nlp_test::TestDir("nlppack/missing_folder");
    // Root must be absent for the first case, so that the archive's parent folder does not exist;
    // it is created only afterwards, for the second case.
    fs::remove_all(root);
    const nlppack::Members members = {{"a.txt", "a"}};
    std::string error;
    const std::string tar = (root / "no" / "package.tar").string();
    EXPECT_FALSE(nlppack::WriteTarPackage(members, tar, error));
    EXPECT_EQ(error, "cannot create " + tar + ": No such file or directory");
    fs::create_directories(root);
    // An ordinary file takes the place of the package folder, which gives a different cause from
    // the missing parent above.
    nlp_test::WriteFileBytes((root / "file").string(), "x");
    EXPECT_FALSE(nlppack::WriteDirectoryPackage(members, (root / "file").string(), error));
    EXPECT_EQ(error, "cannot create " + (root / "file").string() + ": Not a directory");
}

// A package whose cabochamrc lacks a model line or names a folder as a
// model does not load, in either form; the host goes on.
TEST(PackageBuilder, DamagedParserResourcesRefuseTheLoadInBothForms) {
    nlp::Initialize();
    const nlppack::BuildResult built = nlppack::BuildPackage(NLPPACK_SAMPLE_SOURCE);
    ASSERT_TRUE(built.errors.empty());
    const std::string scratch = nlp_test::TestDir("nlppack/damaged_parser");
    // The first text lacks the parser model, the second the chunker model. The last two have both
    // lines, but one of them names "smecab", which is a folder in the package because other
    // members lie under it.
    const char* const resources[] = {
        "input-layer=1\noutput-layer=4\noutput-format=1\nchunker-model=chunk.txt\ncharset=CP932\n",
        "input-layer=1\noutput-layer=4\noutput-format=1\nparser-model=dep.txt\ncharset=CP932\n",
        "input-layer=1\noutput-layer=4\noutput-format=1\nchunker-model=chunk.txt\nparser-model=smecab\n",
        "input-layer=1\noutput-layer=4\noutput-format=1\nchunker-model=smecab\nparser-model=dep.txt\n",
    };
    int n = 0;
    for (const char* rc : resources) {
        // Each round starts from a fresh copy of the intact members, so cabochamrc is the one
        // thing that differs from a package that loads.
        nlppack::Members members = built.members;
        for (auto& m : members)
            if (m.first == "cabochamrc") m.second = rc;
        // A separate base for each text, p0 to p3, keeps one round's files out of the next.
        const std::string base = scratch + "/p" + std::to_string(n++);
        std::string error;
        ASSERT_TRUE(nlppack::WriteDirectoryPackage(members, base, error)) << error;
        ASSERT_TRUE(nlppack::WriteTarPackage(members, base + ".tar", error)) << error;
        EXPECT_FALSE(nlp_test::RegisterPackage(scratch, base, "damageddir", "0x74")) << rc;
        EXPECT_FALSE(nlp_test::RegisterPackage(scratch, base + ".tar", "damagedtar", "0x74",
                                               "LANGDICPKGTYPE\tTYPE_1\n"))
            << rc;
    }
    nlp::Terminate();
}

// The katakana of a phonetic text, without its marks.
std::string Kana(const std::string& phonetic) {
    std::string out;
    for (std::size_t i = 0; i < phonetic.size();) {
        const auto c = static_cast<unsigned char>(phonetic[i]);
        // The first byte of a UTF-8 character gives its length: below 0x80 one byte, below 0xE0
        // two, below 0xF0 three, otherwise four. The index has to stand on a first byte, which
        // holds for valid text because each step skips a whole character. Byte order equals code
        // point order in UTF-8, so the range test can compare strings. "キョ!ートエ$2_2" gives キョートエ,
        // and ＊ lies above the range and is dropped.
        const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        const std::string ch = phonetic.substr(i, n);
        // U+30A1 .. U+30FC: katakana and the long-vowel mark.
        if (n == 3 && ch >= "\xE3\x82\xA1" && ch <= "\xE3\x83\xBC") out += ch;
        i += n;
    }
    return out;
}

// A user word competes with the sample's own 東京 by its cost level: a level
// past the 16-bit range stays expensive (or preferred) as written.
TEST(PackageBuilder, AUserWordsCostLevelDecidesAgainstTheSamplesWordAsWritten) {
    nlp::Initialize();
    const std::string scratch = nlp_test::TestDir("nlppack/user_costs");
    ASSERT_TRUE(nlp_test::RegisterPackage(scratch, NLPPACK_SAMPLE_PACKAGE, "sampleuser", "0x74"));
    // The levels lie on both sides of the 16-bit limits. Cut to 16 bits, 40000 would become -25536
    // and make the user word win, and -40000 would become 25536 and make it lose; the expected
    // readings rule out both.
    const struct {
        const char* level;
        const char* kana;
    } cases[] = {
        {"2000", "トウキョウ"},     {"32767", "トウキョウ"}, {"32768", "トウキョウ"},
        {"40000", "トウキョウ"},    {"0", "ヒガシミヤコ"},   {"-32768", "ヒガシミヤコ"},
        {"-40000", "ヒガシミヤコ"},
    };
    for (const auto& c : cases) {
        // The dictionary object is declared before the analyser that receives its pointer. Locals
        // are destroyed in reverse order, so the analyser goes first.
        std::unique_ptr<nlp::IUserWordDics, void (*)(nlp::IUserWordDics*)> words(
            nlp_test::UserWords(
                scratch + "/udic" + c.level, "mine",
                std::string("名詞-固有名詞-地域-一般;東京;") + c.level + ";ヒガシミヤコ;2-6:C1\n"),
            nlp::DestroyUserWordDics);
        ASSERT_NE(words, nullptr) << c.level;
        std::unique_ptr<nlp::INLP, void (*)(nlp::INLP*)> nlp(
            nlp::CreateNLP("sampleuser", words.get(), nullptr), nlp::DestroyNLP);
        ASSERT_NE(nlp, nullptr);
        const std::string out = nlp_test::PhoneticText(*nlp, "東京に京都へ行く。", "mine");
        // The rest of the sentence must read the same at every level; only the word for 東京 may
        // change.
        EXPECT_EQ(Kana(out), std::string(c.kana) + "ニキョートエイク") << c.level << " " << out;
    }
    nlp::Terminate();
}

// Numbers with counters, times, dates and pairs read through the library's
// interface with the sample package: the counters double, voice (through
// the rendaku rules) and take their native forms as a Japanese reader says
// them.
TEST(PackageBuilder, TheSamplePackageReadsCountersTimesDatesAndPairsAsSpoken) {
    nlp::Initialize();
    const std::string scratch = nlp_test::TestDir("nlppack/counters");
    ASSERT_TRUE(nlp_test::RegisterPackage(scratch, NLPPACK_SAMPLE_PACKAGE, "samplecount", "0x74"));
    std::unique_ptr<nlp::INLP, void (*)(nlp::INLP*)> nlp(nlp::CreateNLP("samplecount", nullptr, nullptr),
                                                         nlp::DestroyNLP);
    ASSERT_NE(nlp, nullptr);
    // Similar numbers are set against each other so that a rule applied too widely shows. After 3,
    // 本 is voiced to ボン but 回 stays カイ; 1, 6 and 10 double before 本, and 4 leaves it as ホン. Zero
    // minutes are not spoken, so ４：００ reads like ４時, and a date reads the same with or without 日.
    const struct {
        const char* input;
        const char* kana;
    } cases[] = {
        {"１本", "イッポン"},
        {"３本", "サンボン"},
        {"６本", "ロッポン"},
        {"１０本", "ジュッポン"},
        {"４本", "ヨンホン"},
        {"１匹", "イッピキ"},
        {"３匹", "サンビキ"},
        {"３杯", "サンバイ"},
        {"１回", "イッカイ"},
        {"８回", "ハッカイ"},
        {"３回", "サンカイ"},
        {"３階", "サンガイ"},
        {"１人", "ヒトリ"},
        {"２人", "フタリ"},
        {"３人", "サンニン"},
        {"１つ", "ヒトツ"},
        {"２つ", "フタツ"},
        {"１日", "ツイタチ"},
        {"２０日", "ハツカ"},
        {"１５日", "ジューゴニチ"},
        {"３千円", "サンゼンエン"},
        {"１００円", "ヒャクエン"},
        {"４：００", "ヨジ"},
        {"９：１５", "クジジューゴフン"},
        {"４時", "ヨジ"},
        {"９時", "クジ"},
        {"７時", "シチジ"},
        {"４／１", "シガツツイタチ"},
        {"４／１日", "シガツツイタチ"},
        {"１２／２４日", "ジューニガツニジューヨッカ"},
        {"３対１", "サンタイイチ"},
        {"１０対０", "ジュッタイゼロ"},
        {"６００", "ロッピャク"},
        {"３０００", "サンゼン"},
        // A counter after a number read in several pieces joins its last piece.
        {"２３匹", "ニジューサンビキ"},
        {"３３杯", "サンジューサンバイ"},
        {"２３本", "ニジューサンボン"},
        {"４３階", "ヨンジューサンガイ"},
        {"５３匹", "ゴジューサンビキ"},
    };
    for (const auto& c : cases) {
        // The number stands inside a sentence, so its neighbours must stay intact as well: １本 has
        // to give ペンオイッポンカウ, with を read as オ.
        const std::string input = std::string("ペンを") + c.input + "買う";
        const std::string out = nlp_test::PhoneticText(*nlp, input.c_str());
        EXPECT_EQ(Kana(out), std::string("ペンオ") + c.kana + "カウ") << c.input << " " << out;
    }
    // The analyser lives in the test's own scope, so it is released by hand here; otherwise it
    // would be destroyed only after Terminate.
    nlp.reset();
    nlp::Terminate();
}

}  // namespace
