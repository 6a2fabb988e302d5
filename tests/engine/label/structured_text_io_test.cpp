#include "engine/label/structured_text_io.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/exceptions.h"
#include "engine/foundation/stream_adapters.h"
#include "engine/label/char_range.h"
#include "tests/engine/label/support/text_builder.h"
#include "tests/support/error_of.h"

namespace orvane2 {
namespace {

using Level = StructuredText::PhraseLevel;
using Attributes = std::map<std::string, std::string>;

// What a reader made, in a form that compares in one assertion.
struct WordView {
    std::string text;
    Attributes attributes;
    bool fixed;
    bool ends_phrase;
    bool operator==(const WordView&) const = default;
};

std::ostream& operator<<(std::ostream& out, const WordView& w) {
    out << "{'" << w.text << "' fixed=" << w.fixed << " end=" << w.ends_phrase;
    for (const auto& [k, v] : w.attributes) out << ' ' << k << "=" << v;
    return out << '}';
}

std::vector<WordView> Words(const StructuredText& text) {
    const StructuredText::DataManager& data = text.GetDataManager();
    std::vector<WordView> words;
    for (std::uint64_t i = 0; i < data.GetNumberOfWords(); ++i) {
        const StructuredText::Word& word = *data.GetWord(i);
        words.push_back(
            {word.GetText(), word.GetAttributes(), word.IsFixed(), data.IsEndOfPhrase(i, Level::kAcoustic)});
    }
    return words;
}

void Read(StructuredText& text, const std::string& input) {
    const Utf8CharRange range;
    StructuredTextReader reader(text, range);
    ReadFromString(reader, input);
}

TEST(StructuredTextReader, PlainTextIsOneWordAndTrailingSeparatorsAfterATagAreDropped) {
    StructuredText text;
    Read(text, " hello  world\t");
    EXPECT_EQ(Words(text), (std::vector<WordView>{{" hello  world\t", {}, false, true}}));

    StructuredText tagged;
    Read(tagged, "<w>a</w> \r\n");
    EXPECT_EQ(Words(tagged), (std::vector<WordView>{{"a", {}, true, true}}));
}

TEST(StructuredTextReader, ShortWordElementWithShortPronunciationKey) {
    StructuredText text;
    Read(text, "<W Pron='ア'>x</w>");
    EXPECT_EQ(Words(text), (std::vector<WordView>{{"x", {{"pronunciation", "ア"}}, true, true}}));
}

TEST(StructuredTextReader, AcousticPhraseElementMakesAFixedPhraseWithItsAttributes) {
    StructuredText text;
    Read(text, "before<acoustic_phrase type=\"q\"><w>one</w>two</acoustic_phrase>after");
    const StructuredText::DataManager& data = text.GetDataManager();
    EXPECT_EQ(Words(text), (std::vector<WordView>{{"before", {}, false, true},
                                                  {"one", {}, true, false},
                                                  {"two", {}, false, true},
                                                  {"after", {}, false, true}}));
    ASSERT_EQ(data.GetNumberOfAcousticPhrases(), 3u);
    EXPECT_FALSE(data.GetAcousticPhrase(0)->IsFixed());
    EXPECT_TRUE(data.GetAcousticPhrase(1)->IsFixed());
    EXPECT_EQ(data.GetAcousticPhrase(1)->GetAttributes(), (Attributes{{"type", "q"}}));
    EXPECT_FALSE(data.GetAcousticPhrase(2)->IsFixed());
    EXPECT_TRUE(data.GetAcousticPhrase(2)->GetAttributes().empty());
    EXPECT_EQ(data.GetNumberOfLinguisticPhrases(), 1u);
}

TEST(StructuredTextReader, LenientCases) {
    const struct {
        const char* name;
        std::string input;
        std::vector<WordView> words;
    } cases[] = {
        {"unknown tag kept as text", "a<b>bold</b>c", {{"a<b>bold</b>c", {}, false, true}}},
        {"unknown tag inside a word", "<w>x<i>y</w>", {{"x<i>y", {}, true, true}}},
        {"self-closing word leaves nothing", "a<w k='v'/>b", {{"ab", {}, false, true}}},
        {"word without text leaves nothing",
         "a<w k='v'></w>b",
         {{"a", {}, false, false}, {"b", {}, false, true}}},
        {"unparsable attribute becomes text", "<w k=v>z</w>", {{"<w k=v>z", {}, false, true}}},
        {"linguistic phrase tag is text",
         "<linguistic_phrase>q",
         {{"<linguistic_phrase>q", {}, false, true}}},
        {"phrase tag inside a word is text", "<w><ap>r</w>", {{"<ap>r", {}, true, true}}},
        {"unterminated tag at the end", "s<w k='v'", {{"s<w k='v'", {}, false, true}}},
        {"lone < at the end", "t<", {{"t<", {}, false, true}}},
        {"stray closing phrase ignored", "u</ap>v", {{"uv", {}, false, true}}},
        {"self-closing phrase ignored", "w<ap/>x", {{"wx", {}, false, true}}},
        {"empty tag stays in the text", "y<>z", {{"y<>z", {}, false, true}}},
        {"repeated key keeps the last", "<w a='1' A=\"2\">k</w>", {{"k", {{"a", "2"}}, true, true}}},
        {"empty value and spaces around =",
         "<w a = ''\tb=\"x y\">k</w>",
         {{"k", {{"a", ""}, {"b", "x y"}}, true, true}}},
        {"multi-byte text", "日本<w>語</w>", {{"日本", {}, false, false}, {"語", {}, true, true}}},
    };
    for (const auto& c : cases) {
        StructuredText text;
        Read(text, c.input);
        EXPECT_EQ(Words(text), c.words) << c.name;
    }
}

TEST(StructuredTextReader, EmptyWordElementKeepsTheNewPhraseOpen) {
    StructuredText text;
    Read(text, "<ap k='1'>a</ap><ap k='2'><w></w>b</ap>");
    const StructuredText::DataManager& data = text.GetDataManager();
    ASSERT_EQ(data.GetNumberOfAcousticPhrases(), 2u);
    EXPECT_EQ(data.GetAcousticPhrase(0)->GetAttribute("k"), "1");
    EXPECT_EQ(data.GetAcousticPhrase(1)->GetAttribute("k"), "2");
    EXPECT_EQ(data.GetText(), "ab");
}

TEST(StructuredTextReader, CharacterCutOffAtTheEndIsReadAsTheBytesThatRemain) {
    const Utf8CharRange range;
    for (const std::string cut :
         {std::string("ab\xE6\x97"), std::string("hello \xC3"), std::string("\xF0")}) {
        StructuredText text;
        StructuredTextReader reader(text, range);
        ReadFromString(reader, cut);
        EXPECT_EQ(text.GetDataManager().GetText(), cut);
    }
}

// A range that cuts "<" into a longer character does not see the tag.
TEST(StructuredTextReader, TagsAreOnlyRecognisedAsSingleByteCharacters) {
    MultibyteCharRange range;
    range.AddRange(2, 0x80, 0xFF);
    StructuredText text;
    StructuredTextReader reader(text, range);
    ReadFromString(reader, "\x81<w>b</w>");
    EXPECT_EQ(Words(text), (std::vector<WordView>{{"\x81<w>b", {}, false, true}}));
}

StructuredText& Sample(StructuredText& text) {
    testing::TextBuilder(text)
        .Word("Hello", {{"pronunciation", "h@loU"}, {"_is_core", "1"}, {"pos", "nn"}})
        .Word(", ", {{"quote", "say \"hi\""}})
        .EndPhrase()
        .Word("world", {{"_word_class", "content"}});
    text.GetDataManager().GetAcousticPhrase(0)->SetAttribute("style", "calm");
    text.GetDataManager().GetAcousticPhrase(0)->SetAttribute("_internal", "1");
    text.GetDataManager().GetLinguisticPhrase(1)->SetAttribute("is_question", "1");
    return text;
}

TEST(StructuredTextWriter, WritesWordsAndThePhraseTagsAskedFor) {
    StructuredText text;
    Sample(text);
    EXPECT_EQ(StructuredTextWriter(text, 0).ToString(),
              "<word pos=\"nn\" pronunciation=\"h@loU\">Hello</word>"
              "<word quote='say \"hi\"'>, </word><word>world</word>");
    EXPECT_EQ(StructuredTextWriter(text, StructuredTextWriter::kAcousticPhrases).ToString(),
              "<acoustic_phrase style=\"calm\"><word pos=\"nn\" pronunciation=\"h@loU\">Hello</word>"
              "<word quote='say \"hi\"'>, </word></acoustic_phrase><acoustic_phrase>"
              "<word>world</word></acoustic_phrase>");
    EXPECT_EQ(StructuredTextWriter(
                  text, StructuredTextWriter::kLinguisticPhrases | StructuredTextWriter::kAcousticPhrases)
                  .ToString(),
              "<linguistic_phrase><acoustic_phrase style=\"calm\">"
              "<word pos=\"nn\" pronunciation=\"h@loU\">Hello</word>"
              "<word quote='say \"hi\"'>, </word></acoustic_phrase></linguistic_phrase>"
              "<linguistic_phrase is_question=\"1\"><acoustic_phrase><word>world</word>"
              "</acoustic_phrase></linguistic_phrase>");
    StructuredText empty;
    EXPECT_EQ(StructuredTextWriter(empty, StructuredTextWriter::kAcousticPhrases).ToString(), "");
}

TEST(StructuredTextWriter, OutputReadsBackToTheSameWordsAndPhrases) {
    StructuredText original;
    Sample(original);
    const std::string written =
        StructuredTextWriter(original, StructuredTextWriter::kAcousticPhrases).ToString();
    StructuredText back;
    Read(back, written);
    EXPECT_EQ(Words(back),
              (std::vector<WordView>{{"Hello", {{"pronunciation", "h@loU"}, {"pos", "nn"}}, true, false},
                                     {", ", {{"quote", "say \"hi\""}}, true, true},
                                     {"world", {}, true, true}}));
    const StructuredText::DataManager& data = back.GetDataManager();
    ASSERT_EQ(data.GetNumberOfAcousticPhrases(), 2u);
    EXPECT_EQ(data.GetAcousticPhrase(0)->GetAttributes(), (Attributes{{"style", "calm"}}));
    EXPECT_TRUE(data.GetAcousticPhrase(0)->IsFixed());
    EXPECT_TRUE(data.GetAcousticPhrase(1)->IsFixed());
    // Writing again gives the same text.
    EXPECT_EQ(StructuredTextWriter(back, StructuredTextWriter::kAcousticPhrases).ToString(), written);
}

// Quotes in a value and unknown mark-up in a word's text read back as they
// were written: the writer encloses a value holding a double quote in single
// quotes, and the reader keeps tags it does not know as text.
TEST(StructuredTextWriter, AwkwardValuesAndTextsReadBackAsWritten) {
    const struct {
        const char* name;
        std::string text;
        Attributes attributes;
    } cases[] = {
        {"double quote in a value", "a", {{"k", "say \"hi\""}}},
        {"single quote in a value", "b", {{"k", "it's"}}},
        {"empty value", "c", {{"k", ""}}},
        {"unknown tags in the text", "x<b>y</b>z", {}},
        {"close angle bracket in the text", "p>q", {}},
    };
    for (const auto& c : cases) {
        StructuredText original;
        testing::TextBuilder(original).Word(c.text, c.attributes).Word("next");
        const std::string written =
            StructuredTextWriter(original, StructuredTextWriter::kAcousticPhrases).ToString();
        StructuredText back;
        Read(back, written);
        EXPECT_EQ(Words(back),
                  (std::vector<WordView>{{c.text, c.attributes, true, false}, {"next", {}, true, true}}))
            << c.name << ": " << written;
    }
}

}  // namespace
}  // namespace orvane2

namespace orvane2 {
namespace {

// Any mix of tags, stray closings, quotes and text reads without failing and
// leaves every phrase level covering the words exactly.
TEST(StructuredTextReader, ArbitraryMarkUpKeepsThePhraseListsConsistent) {
    const char* const pieces[] = {
        "<w>", "</w>", "<ap>", "</ap>", "<w a='1'>", "<ap b=\"2\">", "<w/>", "<ap/>",  "<",  ">",
        "/",   "'",    "\"",   "x",     " ",         "<b>",          "</ap", "<w k=>", "語", "\n"};
    std::uint32_t state = 2024;
    for (int round = 0; round < 300; ++round) {
        std::string input;
        const int length = 1 + round % 25;
        for (int i = 0; i < length; ++i) {
            state = state * 1664525u + 1013904223u;
            input += pieces[(state >> 16) % std::size(pieces)];
        }
        StructuredText text;
        ASSERT_NO_THROW(Read(text, input)) << input;
        const StructuredText::DataManager& data = text.GetDataManager();
        for (Level level : {Level::kLinguistic, Level::kAcoustic, Level::kUtterance}) {
            std::uint64_t covered = 0;
            for (std::uint64_t p = 0; p < data.GetNumberOfPhrases(level); ++p) {
                ASSERT_GT(data.GetPhrase(p, level)->GetWordCount(), 0u) << input;
                covered += data.GetPhrase(p, level)->GetWordCount();
            }
            ASSERT_EQ(covered, data.GetNumberOfWords()) << input;
        }
        for (std::uint64_t w = 0; w < data.GetNumberOfWords(); ++w) {
            const StructuredText::Word& word = *data.GetWord(w);
            // Only word elements that held text are fixed.
            if (word.IsFixed()) {
                EXPECT_FALSE(word.GetText().empty()) << input;
            }
        }
    }
}

}  // namespace
}  // namespace orvane2
