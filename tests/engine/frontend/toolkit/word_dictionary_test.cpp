#include "engine/frontend/toolkit/word_dictionary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/exceptions.h"
#include "engine/foundation/stream_adapters.h"
#include "engine/frontend/toolkit/id_table.h"
#include "support/stream_bytes.h"

namespace {

using orvane2::ConverterFromStringToInputStream;
using orvane2::IdTable;
using orvane2::StreamException;
using orvane2::StringIdTree;
using orvane2::WordDictionary;
using toolkit_test::Append;
using toolkit_test::FromBytes;
using toolkit_test::ToBytes;

std::vector<std::pair<std::uint32_t, std::uint32_t>> Results(const IdTable& table, std::uint64_t entry) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    const auto list = table.GetResults(entry);
    for (std::uint64_t i = 0; i < list.GetSize(); ++i) {
        out.emplace_back(list.GetResult(i).GetFirstValue(), list.GetResult(i).GetSecondValue());
    }
    return out;
}

TEST(IdTableTest, ResultsOfAnEntryMustBeTheLastOnes) {
    IdTable table;
    EXPECT_TRUE(table.Add(5, 1, 2));
    EXPECT_TRUE(table.Add(3, 3, 4));
    EXPECT_EQ(table.GetEntryCount(), 6u);
    for (std::uint64_t e : {0u, 1u, 2u, 4u}) EXPECT_TRUE(table.GetResults(e).IsEmpty()) << e;
    EXPECT_FALSE(table.Add(5, 9, 9));  // entry 5's results are no longer last
    EXPECT_EQ(table.GetResultCount(), 2u);
    EXPECT_TRUE(table.Add(3, 5, 6));
    EXPECT_EQ(Results(table, 3), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{3, 4}, {5, 6}}));
    EXPECT_EQ(Results(table, 5), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{1, 2}}));
    // Entries beyond the table read as entry 0.
    EXPECT_TRUE(table.GetResults(99).IsEmpty());
    try {
        table.GetResults(3).GetResult(2);
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "IdTable::ResultList::GetResult() Index is out of range.");
    }
}

TEST(IdTableTest, AnEntryHoldsAtMost65535Results) {
    IdTable table;
    for (int i = 0; i < 65535; ++i) ASSERT_TRUE(table.Add(1, i, i));
    EXPECT_FALSE(table.Add(1, 0, 0));
    EXPECT_EQ(table.GetResults(1).GetSize(), 65535u);
}

TEST(IdTableTest, StoredFormRoundTripAndHostileForms) {
    IdTable table;
    table.Add(2, 7, 8);
    table.Add(2, 9, 10);
    table.Add(0, 1, 1);
    IdTable loaded;
    FromBytes(loaded, ToBytes(table));
    EXPECT_EQ(Results(loaded, 2), Results(table, 2));
    EXPECT_EQ(Results(loaded, 0), Results(table, 0));

    IdTable empty;
    EXPECT_EQ(ToBytes(empty), std::vector<std::uint8_t>(16, 0));

    std::vector<std::uint8_t> results_without_entries;
    Append<std::uint64_t>(results_without_entries, 0);
    Append<std::uint64_t>(results_without_entries, 1);
    try {
        FromBytes(loaded, results_without_entries);
        FAIL();
    } catch (const StreamException& e) {
        EXPECT_STREQ(e.what(), "IdTable::FromStream() Invalid format.");
    }
    EXPECT_EQ(loaded.GetEntryCount(), 0u);

    // One entry claiming three results of a table that holds one.
    std::vector<std::uint8_t> overlong;
    Append<std::uint64_t>(overlong, 1);
    Append<std::uint64_t>(overlong, 1);
    Append<std::uint16_t>(overlong, 3);
    Append<std::uint32_t>(overlong, 0);
    Append<std::uint32_t>(overlong, 5);
    Append<std::uint32_t>(overlong, 6);
    EXPECT_THROW(FromBytes(loaded, overlong), StreamException);
    EXPECT_EQ(loaded.GetEntryCount(), 0u);
}

TEST(IdTableTest, ReadTableAnswersAsBuiltAndSavesTheSameBytes) {
    // Values at the edges of each width, so that every array packs
    // differently: 255 and 256, 65,535 and 65,536, the largest u32.
    const std::uint32_t edges[] = {0, 1, 255, 256, 65535, 65536, 0xFFFFFFFFu};
    for (const std::uint32_t edge : edges) {
        IdTable built;
        for (std::uint32_t entry = 1; entry < 40; entry += 2) {
            for (std::uint32_t r = 0; r < entry % 4; ++r) ASSERT_TRUE(built.Add(entry, edge - r * (edge > r), r));
        }
        ASSERT_TRUE(built.Add(edge % 1000 + 40, 3, edge));
        const auto bytes = ToBytes(built);
        IdTable loaded;
        FromBytes(loaded, bytes);
        ASSERT_EQ(loaded.GetEntryCount(), built.GetEntryCount());
        for (std::uint64_t entry = 0; entry < built.GetEntryCount(); ++entry) {
            EXPECT_EQ(Results(loaded, entry), Results(built, entry)) << edge << " " << entry;
        }
        EXPECT_EQ(ToBytes(loaded), bytes) << edge;
        EXPECT_TRUE(loaded.Add(5000, 0xFFFFFFFFu, 7));
        EXPECT_TRUE(built.Add(5000, 0xFFFFFFFFu, 7));
        EXPECT_EQ(ToBytes(loaded), ToBytes(built)) << edge;
    }
}

bool LoadText(WordDictionary& dictionary, const std::string& text, StringIdTree& words) {
    ConverterFromStringToInputStream stream(text);
    return dictionary.LoadText(stream, words);
}

TEST(WordDictionaryTest, HeaderCommentsAndCandidatesInFileOrder) {
    const std::string text =
        ";;;  my words \t\r\n"
        "tomato [t ah m ey t ow] pos=nn,stress=2\n"
        ";;; a comment line\n"
        "\n"
        "tomato\t[t ah m aa t ow]   ;;; british\n"
        "tomato [t ah m ey t ow] pos=nn\n"
        "read [r iy d] pos=vb\r\n";
    WordDictionary dictionary;
    StringIdTree words;
    words.Add("already");
    ASSERT_TRUE(LoadText(dictionary, text, words));
    EXPECT_EQ(dictionary.GetHeader(), "my words");
    const std::uint64_t tomato = words.GetId("tomato");
    EXPECT_EQ(tomato, 2u);
    const auto list = dictionary.GetCandidates(tomato);
    ASSERT_EQ(list.GetSize(), 3u);
    EXPECT_EQ(list.GetCandidate(0).GetText(), "t ah m ey t ow");
    EXPECT_EQ(list.GetCandidate(0).GetValue("pos"), "nn");
    EXPECT_EQ(list.GetCandidate(0).GetValue("stress"), "2");
    EXPECT_EQ(list.GetCandidate(1).GetText(), "t ah m aa t ow");
    EXPECT_EQ(list.GetCandidate(1).GetValue("pos"), "");
    EXPECT_EQ(list.GetCandidate(1).GetAttributeList(), 0u);
    EXPECT_EQ(list.GetCandidate(2).GetText(), "t ah m ey t ow");
    EXPECT_EQ(list.GetCandidate(2).GetValue("stress"), "");
    EXPECT_EQ(dictionary.GetStrings().GetCount(), 4u);  // equal parts stored again
    EXPECT_EQ(dictionary.GetCandidates(words.GetId("read")).GetCandidate(0).GetValue("pos"), "vb");
    EXPECT_TRUE(dictionary.GetCandidates(words.GetId("already")).IsEmpty());
    EXPECT_EQ(list.GetCandidate(0).GetValue("unknown key"), "");
}

TEST(WordDictionaryTest, HeaderOnlyOnTheFirstLine) {
    WordDictionary dictionary;
    StringIdTree words;
    ASSERT_TRUE(LoadText(dictionary, "a [x]\n;;; not a header\n", words));
    EXPECT_EQ(dictionary.GetHeader(), "");
    EXPECT_EQ(dictionary.GetCandidates(words.GetId("a")).GetSize(), 1u);
}

TEST(WordDictionaryTest, AttributeValues) {
    struct Case {
        const char* attributes;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"k=v", "k", "v"},           {" k = v , j = w ", "j", "w"}, {"k=\"a,b=c\"", "k", "a,b=c"},
        {"k='a,b'", "k", "a,b"},     {"k=\"\"", "k", "\"\""},  // two quote characters stay
        {"k='x\"", "k", ""},                                   // (fails: open quote)
        {"k=\"it's\"", "k", "it's"},                           // a single quote inside double quotes
        {"k=a\\'b", "k", "a\\'b"},  // an escaped quote is plain, the backslash stays
        {"k=v,", "k", "v"},
    };
    for (const Case& c : cases) {
        WordDictionary dictionary;
        StringIdTree words;
        const bool loaded = LoadText(dictionary, std::string("w [p] ") + c.attributes + "\n", words);
        if (std::string(c.value).empty()) {
            EXPECT_FALSE(loaded) << c.attributes;
            continue;
        }
        ASSERT_TRUE(loaded) << c.attributes;
        EXPECT_EQ(dictionary.GetCandidates(words.GetId("w")).GetCandidate(0).GetValue(c.key), c.value)
            << c.attributes;
    }
}

TEST(WordDictionaryTest, MalformedLinesFailTheLoad) {
    const char* bad[] = {
        "word\n",         // no separator after the word
        "word pron\n",    // no "["
        "word [pron\n",   // no "]"
        "w [p] k\n",      // key without value
        "w [p] =v\n",     // value without key
        "w [p] k=\n",     // empty value
        "w [p] k=v=u\n",  // two "=" in one pair
        "w [p] k=v,x\n",  // text left after the last separator
        "w [p] ,k=v\n",   // empty pair
        "w [p] k=\"v\n",  // open quote
    };
    for (const char* text : bad) {
        WordDictionary dictionary;
        StringIdTree words;
        EXPECT_FALSE(LoadText(dictionary, text, words)) << text;
    }
}

TEST(WordDictionaryTest, LoadTextFileOpensByPath) {
    const auto dir = std::filesystem::path(SORVEL_TEST_OUTPUT_DIR) / "word_dictionary";
    std::filesystem::create_directories(dir);
    const auto path = (dir / "user.txt").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "hello [hh ah l ow] pos=uh\n";
    WordDictionary dictionary;
    StringIdTree words;
    ASSERT_TRUE(dictionary.LoadTextFile(path, words));
    EXPECT_EQ(dictionary.GetCandidates(words.GetId("hello")).GetCandidate(0).GetValue("pos"), "uh");
    EXPECT_FALSE(dictionary.LoadTextFile((dir / "missing.txt").string(), words));
}

TEST(WordDictionaryTest, StoredFormRoundTrip) {
    WordDictionary dictionary;
    StringIdTree words;
    ASSERT_TRUE(LoadText(dictionary, ";;; v1\na [x] p=1,q=2\nb [y]\na [z] p=3\n", words));
    WordDictionary loaded;
    FromBytes(loaded, ToBytes(dictionary));
    EXPECT_EQ(loaded.GetHeader(), "v1");
    const auto a = loaded.GetCandidates(words.GetId("a"));
    ASSERT_EQ(a.GetSize(), 2u);
    EXPECT_EQ(a.GetCandidate(0).GetValue("q"), "2");
    EXPECT_EQ(a.GetCandidate(1).GetText(), "z");
    EXPECT_EQ(a.GetCandidate(1).GetValue("p"), "3");

    // A damaged tail clears everything.
    auto bytes = ToBytes(dictionary);
    bytes.resize(bytes.size() - 5);
    EXPECT_THROW(FromBytes(loaded, bytes), StreamException);
    EXPECT_EQ(loaded.GetHeader(), "");
    EXPECT_EQ(loaded.GetWords().GetEntryCount(), 0u);
}

TEST(WordDictionaryTest, StoredIndicesThatNameNothingReadAsEmpty) {
    // A word table whose candidate names a text, an attribute list and a
    // value that do not exist.
    // Rebuild the stored form with a word table pointing far away.
    std::vector<std::uint8_t> forged;
    Append<std::uint32_t>(forged, 0);  // header
    orvane2::StreamableStringList strings;
    strings.Add("x");
    auto strings_bytes = ToBytes(strings);
    forged.insert(forged.end(), strings_bytes.begin(), strings_bytes.end());
    IdTable table;
    table.Add(1, 77, 1);   // text 77 does not exist
    table.Add(1, 0, 999);  // attribute list 999 does not exist
    auto table_bytes = ToBytes(table);
    forged.insert(forged.end(), table_bytes.begin(), table_bytes.end());
    IdTable attributes;
    attributes.Add(1, 1, 12345);  // key id 1, value id beyond the symbols
    auto attribute_bytes = ToBytes(attributes);
    forged.insert(forged.end(), attribute_bytes.begin(), attribute_bytes.end());
    StringIdTree symbols;
    symbols.Add("k");
    auto symbol_bytes = ToBytes(symbols);
    forged.insert(forged.end(), symbol_bytes.begin(), symbol_bytes.end());

    WordDictionary loaded;
    FromBytes(loaded, forged);
    const auto list = loaded.GetCandidates(1);
    ASSERT_EQ(list.GetSize(), 2u);
    EXPECT_EQ(list.GetCandidate(0).GetText(), "");
    EXPECT_EQ(list.GetCandidate(0).GetValue("k"), "");
    EXPECT_EQ(list.GetCandidate(1).GetText(), "x");
    EXPECT_EQ(list.GetCandidate(1).GetValue("k"), "");
}

}  // namespace
