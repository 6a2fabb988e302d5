#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "src/frontend/cabocha_069/charset_names.h"
#include "src/frontend/cabocha_069/free_list.h"
#include "src/frontend/cabocha_069/string_buffer.h"
#include "src/frontend/cabocha_069/tree.h"

namespace CaboCha {
namespace {

bool ReadText(Tree& tree, const std::string& text, int layer) {
    return tree.Read(text.data(), text.size(), layer);
}

TEST(CabochaTreeRead, TokenLineCountsOnlyWhenALineFeedEndsIt) {
    Tree tree;
    ASSERT_TRUE(ReadText(tree, "a\tN,x\n", INPUT_POS));
    ASSERT_EQ(tree.TokenSize(), 1u);
    EXPECT_EQ(tree.Token(0)->chunk, nullptr);
    EXPECT_STREQ(tree.Token(0)->surface, "a");
    ASSERT_EQ(tree.Token(0)->feature_count, 2u);
    EXPECT_STREQ(tree.Token(0)->features[1], "x");
    EXPECT_EQ(tree.Token(0)->ne, nullptr);

    ASSERT_TRUE(ReadText(tree, "a\tN,x", INPUT_POS));
    EXPECT_EQ(tree.TokenSize(), 0u);
    EXPECT_FALSE(tree.Read(nullptr, 0, INPUT_POS));
}

TEST(CabochaTreeRead, ParsedSentenceGivesChunksWithLinksHeadsAndScores) {
    Tree tree;
    ASSERT_TRUE(ReadText(tree,
                         "* 0 1D 1/2 0.5 F1,\"a,b\"\nx\tA\tB-LOC\ny\tB\n* 1 -1D 0/0 -1.25\nz\tC\nEOS\nq\tD\n",
                         INPUT_DEP));
    ASSERT_EQ(tree.ChunkSize(), 2u);
    ASSERT_EQ(tree.TokenSize(), 3u);  // reading stops at EOS
    const cabocha_chunk_t* c0 = tree.Chunk(0);
    EXPECT_EQ(c0->link, 1);
    EXPECT_EQ(c0->head, 1u);
    EXPECT_EQ(c0->func, 2u);
    EXPECT_FLOAT_EQ(c0->score, 0.5f);
    EXPECT_EQ(c0->token_count, 2u);
    EXPECT_EQ(c0->first_token, 0u);
    ASSERT_EQ(c0->feature_count, 2u);
    EXPECT_STREQ(c0->features[1], "a,b");
    EXPECT_EQ(tree.Chunk(1)->first_token, 2u);
    EXPECT_EQ(tree.Chunk(1)->link, -1);
    EXPECT_EQ(tree.Token(0)->chunk, c0);
    EXPECT_EQ(tree.Token(1)->chunk, nullptr);
    EXPECT_STREQ(tree.Token(0)->ne, "B-LOC");
    EXPECT_EQ(tree.allocator()->sentence, "xyz");
}

TEST(CabochaTreeRead, MalformedChunkStructureFailsTheRead) {
    struct Case {
        const char* text;
        int layer;
        bool ok;
    };
    const Case cases[] = {
        {"* 0 -1D 0/0 0.5\na\tN\nEOS\n", INPUT_DEP, true},
        {"* 1 -1D 0/0 0.5\na\tN\nEOS\n", INPUT_DEP, false},         // wrong chunk number
        {"* 0 1D\n* 1 -1D\na\tN\nEOS\n", INPUT_CHUNK, false},       // chunk without tokens
        {"* 0 1D\na\tN\n* 1 5D\nb\tN\nEOS\n", INPUT_CHUNK, false},  // link past the last chunk
        {"* 0 -1D\na\tN\n* 1 -1D\nEOS\n", INPUT_CHUNK, false},      // last chunk without tokens
        {"* 0\na\tN\nEOS\n", INPUT_CHUNK, false},                   // too few columns
        {"* x -1D\na\tN\nEOS\n", INPUT_POS, false},                 // checked even when skipped
        {"* 0 -1D\na\tN\nEOS\n", INPUT_POS, true},
        {"* 0 -9D\na\tN\nEOS\n", INPUT_CHUNK, false},
        {"* 0 99999999999999999999D\na\tN\nEOS\n", INPUT_CHUNK, false},
    };
    for (const Case& c : cases) {
        Tree tree;
        EXPECT_EQ(ReadText(tree, c.text, c.layer), c.ok) << c.text;
    }
    Tree tree;
    ASSERT_TRUE(ReadText(tree, "* 0 -1D\na\tN\nEOS\n", INPUT_POS));
    EXPECT_EQ(tree.ChunkSize(), 0u);
    ASSERT_TRUE(ReadText(tree, "raw text", INPUT_RAW_SENTENCE));
    EXPECT_EQ(tree.allocator()->sentence, "raw text");
}

TEST(CabochaTreeRead, HeadAndFuncWithoutSlashTakeTheLastCharacter) {
    Tree tree;
    ASSERT_TRUE(ReadText(tree, "* 0 -1D 12\na\tN\nEOS\n", INPUT_DEP));
    EXPECT_EQ(tree.Chunk(0)->head, 12u);
    EXPECT_EQ(tree.Chunk(0)->func, 2u);
}

TEST(CabochaCsvSplit, FieldsQuotesAndEnds) {
    struct Case {
        const char* text;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"", {}},
        {"a,b,c", {"a", "b", "c"}},
        {"a,", {"a"}},
        {"a,,b", {"a", "", "b"}},
        {"  a,\tb", {"a", "b"}},
        {"\"x,\"\"y\"\"\"zz,b", {"x,\"y\"", "b"}},
        {"\"open", {"open"}},
    };
    for (const Case& c : cases) {
        std::string copy = c.text;
        const char* fields[8];
        const std::size_t n = SplitCsv(copy.data(), fields, 8);
        ASSERT_EQ(n, c.fields.size()) << c.text;
        for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(fields[i], c.fields[i]) << c.text;
    }
    std::string copy = "a,b,c,d";
    const char* fields[2];
    ASSERT_EQ(SplitCsv(copy.data(), fields, 2), 2u);
    EXPECT_STREQ(fields[1], "b,c,d");
}

TEST(CabochaTreeWrite, LatticeFormsByOutputLayer) {
    Tree tree;
    ASSERT_TRUE(
        ReadText(tree, "* 0 1D 0/0 0.5 A,\"b,c\"\nx\tN,n\tB-X\n* 1 -1D 0/0 0\ny\tV\nEOS\n", INPUT_SELECTION));
    struct Case {
        int layer;
        const char* text;
    };
    const Case cases[] = {
        {OUTPUT_RAW_SENTENCE, "xy\n"},
        {OUTPUT_POS, "x\tN,n\tB-X\ny\tV\nEOS\n"},
        {OUTPUT_CHUNK, "* 0 1D \nx\tN,n\tB-X\n* 1 -1D \ny\tV\nEOS\n"},
        {OUTPUT_SELECTION, "* 0 1D 0/0 0.500000 A,\"b,c\"\nx\tN,n\tB-X\n* 1 -1D 0/0 0.000000\ny\tV\nEOS\n"},
        {OUTPUT_DEP, "* 0 1D 0/0 0.500000\nx\tN,n\tB-X\n* 1 -1D 0/0 0.000000\ny\tV\nEOS\n"},
    };
    for (const Case& c : cases) {
        tree.output_layer = c.layer;
        const char* text = tree.ToText(FORMAT_LATTICE);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, c.text) << c.layer;
    }
    tree.output_layer = OUTPUT_DEP;
    EXPECT_STREQ(tree.ToText(9), "unknown format: 9\n");
    EXPECT_STREQ(tree.ToText(FORMAT_NONE), "");
}

TEST(CabochaTreeWrite, XmlEscapesAndNumbersChunksAndTokens) {
    Tree tree;
    ASSERT_TRUE(ReadText(tree, "* 0 1D 1/1 0.5\na&\tN\"<\tO\nb\tP\n* 1 -1D 0/0 0\nc\tQ\nEOS\n", INPUT_DEP));
    tree.output_layer = OUTPUT_DEP;
    EXPECT_STREQ(tree.ToText(FORMAT_XML),
                 "<sentence>\n"
                 " <chunk id=\"0\" link=\"1\" rel=\"D\" score=\"0.500000\" head=\"1\" func=\"1\">\n"
                 "  <tok id=\"0\" feature=\"N&quot;&lt;\" ne=\"O\">a&amp;</tok>\n"
                 "  <tok id=\"1\" feature=\"P\">b</tok>\n"
                 " </chunk>\n"
                 " <chunk id=\"1\" link=\"-1\" rel=\"D\" score=\"0.000000\" head=\"2\" func=\"2\">\n"
                 "  <tok id=\"2\" feature=\"Q\">c</tok>\n"
                 " </chunk>\n"
                 "</sentence>\n");
}

TEST(CabochaTreeWrite, ConllLinksLastTokenOfAChunkToTheHeadOfItsTarget) {
    Tree tree;
    ASSERT_TRUE(
        ReadText(tree, "* 0 1D 0/1 0\na\tN,x,*,y,1,2,lem,8\nb\tP\n* 1 -1D 0/0 0\nc\tV\nEOS\n", INPUT_DEP));
    tree.output_layer = OUTPUT_DEP;
    EXPECT_STREQ(tree.ToText(FORMAT_CONLL),
                 "1\ta\tlem\tN\tN-x\tfeature=N,x,*,y,1,2,lem,8|begin_chunk=1|head=1\t2\t_\t_\t_\n"
                 "2\tb\tb\tP\tP\tfeature=P|func=1\t3\tD\t_\t_\n"
                 "3\tc\tc\tV\tV\tfeature=V|begin_chunk=1|head=1|func=1\t0\t_\t_\t_\n"
                 "\n");
}

TEST(CabochaTreeWrite, TreeFormDrawsLinksAndNamedEntityMarks) {
    Tree tree;
    tree.charset = ASCII;
    ASSERT_TRUE(ReadText(tree, "* 0 2D\naa\tN\tB-P\n* 1 2D\nb\tN\tO\n* 2 -1D\ncc\tV\nEOS\n", INPUT_CHUNK));
    EXPECT_STREQ(tree.ToText(FORMAT_TREE), "<P>aa</P>---D\n          b-D\n           cc\nEOS\n");
    Tree empty;
    ASSERT_TRUE(ReadText(empty, "a\tN\n", INPUT_POS));
    EXPECT_STREQ(empty.ToText(FORMAT_TREE), "EOS\n");
}

TEST(CabochaTreeWrite, FixedArrayNeedsRoomBeyondTextAndTerminator) {
    Tree tree;
    ASSERT_TRUE(ReadText(tree, "a\tN\n", INPUT_POS));
    tree.output_layer = OUTPUT_POS;
    const std::string expected = "a\tN\nEOS\n";
    std::vector<char> array(expected.size() + 2);
    EXPECT_EQ(tree.ToTextInto(FORMAT_LATTICE, array.data(), expected.size() + 1), nullptr);
    const char* text = tree.ToTextInto(FORMAT_LATTICE, array.data(), expected.size() + 2);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), expected);
}

TEST(CabochaStringBuffer, GrowsFromEmptyAndFixedBufferErrorSticks) {
    StringBuffer owning;
    EXPECT_TRUE(owning.Reserve(1));
    owning.WriteInt(-42).Write(' ').WriteInt(0).Write(' ').WriteUnsigned(18446744073709551615ULL).Write(' ');
    owning.WriteInt(-9223372036854775807LL - 1).Write(' ').WriteFloat(0.5);
    EXPECT_EQ(std::string(owning.Text(), owning.Length()),
              "-42 0 18446744073709551615 -9223372036854775808 0.500000");
    std::string big(100000, 'x');
    owning.Write(big);
    EXPECT_EQ(owning.Length(), 56u + big.size());
    EXPECT_FALSE(owning.Error());

    char array[4];
    StringBuffer fixed(array, sizeof array);
    fixed.Write("abc");
    EXPECT_FALSE(fixed.Error());
    fixed.Clear();
    fixed.Write("abcd");
    EXPECT_TRUE(fixed.Error());
    EXPECT_EQ(fixed.Length(), 0u);
    fixed.Write("a");
    EXPECT_EQ(fixed.Length(), 0u);
}

TEST(CabochaFreeList, LastElementOfABlockIsNeverHandedOut) {
    FreeList<int> pool(4);
    int* a = pool.Alloc(3);
    int* b = pool.Alloc(1);
    EXPECT_EQ(pool.BlockCount(), 2u);
    EXPECT_NE(b, a + 3);
    int* big = pool.Alloc(10);
    EXPECT_EQ(pool.BlockCount(), 3u);
    big[9] = 1;
    pool.Rewind();
    EXPECT_EQ(pool.Alloc(2), a);
    EXPECT_EQ(pool.BlockCount(), 3u);
}

TEST(CabochaNames, CharsetAndPossetNamesIgnoreCase) {
    EXPECT_EQ(ParseCharsetName("uTf-8"), UTF8);
    EXPECT_EQ(ParseCharsetName("Shift_JIS"), CP932);
    EXPECT_EQ(ParseCharsetName("EUCJP-MS"), EUC_JP);
    EXPECT_EQ(ParseCharsetName("ascii"), ASCII);
    testing::internal::CaptureStderr();
    EXPECT_EQ(ParseCharsetName("latin1"), ASCII);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot parse latin1\n");
    EXPECT_EQ(ParsePossetName("JUMAN"), JUMAN);
    EXPECT_EQ(ParsePossetName("UniDic"), UNIDIC);
    EXPECT_EQ(ParsePossetName("other"), IPA);
    EXPECT_STREQ(CharsetName(2), "UTF8");
    testing::internal::CaptureStderr();
    EXPECT_STREQ(CharsetName(7), "SHIFT-JIS");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "charset 7 is not defined, use SHIFT-JIS\n");
}

TEST(CabochaNames, DisplayWidthAndUtf8Stepping) {
    EXPECT_EQ(DisplayWidth("\x8F\xA1\xA1", EUC_JP), 2u);
    EXPECT_EQ(DisplayWidth("\x8F\x80\x80", EUC_JP), 3u);
    EXPECT_EQ(DisplayWidth("a\xB0\xA1\xB0", EUC_JP), 4u);
    EXPECT_EQ(DisplayWidth("\x82\xA0x\x82", CP932), 4u);
    EXPECT_EQ(DisplayWidth("a\xE3\x81\x82\xC3\xA9", UTF8), 5u);
    EXPECT_EQ(DisplayWidth("\xE3\x81", UTF8), 2u);
    std::size_t length = 0;
    const char three[] = "\xE3\x81\x82";
    EXPECT_EQ(DecodeUtf8Char(three, three + 3, &length), 0x3042);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(DecodeUtf8Char(three, three + 2, &length), 0);
    EXPECT_EQ(length, 1u);
    const char four[] = "\xF0\x9F\x98\x80";
    EXPECT_EQ(DecodeUtf8Char(four, four + 4, &length), 0);
    EXPECT_EQ(length, 4u);
}

TEST(CabochaNames, Utf8DecodingIsLaxAndNeverReadsPastTheEnd) {
    const struct {
        const char* what;
        std::string bytes;
        std::uint16_t code;
        std::size_t length;
    } cases[] = {
        {"ASCII", "A", 0x41, 1},
        {"two bytes", "\xC3\xA9", 0xE9, 2},
        {"overlong two bytes", "\xC1\xBF", 0x7F, 2},
        {"encoded surrogate", "\xED\xA0\x80", 0xD800, 3},
        {"continuations unchecked", "\xE3\x41\x42", 0x3042, 3},
        {"four bytes", "\xF0\x9F\x98\x80", 0, 4},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0, 4},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", 0, 5},
        {"six-byte lead", "\xFC\x84\x80\x80\x80\x80", 0, 6},
        {"six-byte lead with five bytes left", "\xFC\x84\x80\x80\x80", 0, 1},
        {"three-byte lead with two bytes left", "\xE3\x81", 0, 1},
        {"lone continuation", "\x80", 0, 1},
        {"byte FE", "\xFE\x80", 0, 1},
    };
    for (const auto& c : cases) {
        // Exactly the bytes of the case on the heap: a read past them is an
        // error under the address sanitizer.
        const std::vector<char> heap(c.bytes.begin(), c.bytes.end());
        std::size_t length = 0;
        EXPECT_EQ(DecodeUtf8Char(heap.data(), heap.data() + heap.size(), &length), c.code) << c.what;
        EXPECT_EQ(length, c.length) << c.what;
    }
    // A five-byte character is one character of two columns.
    EXPECT_EQ(DisplayWidth("a\xF8\x88\x80\x80\x80", UTF8), 3u);
}

}  // namespace
}  // namespace CaboCha
