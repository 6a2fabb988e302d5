/*
 * Checks which source supplies an English word's phonemes: a given pronunciation, the user
 * dictionary, the system dictionary or the word's own pieces. The fixture loads both dictionaries
 * against one vocabulary, so an id taken from it finds entries in either. Each run builds a new
 * word, sets its class and optional tags, analyzes it and compares the phonemes without their
 * stress digits. A last test, apart from the fixture, writes a part-of-speech analyzer to a stream
 * and expects the reader to refuse ids with all bits set.
 */
#include "engine/frontend/english/english_pronunciation_analyzer.h"

#include <gtest/gtest.h>

#include "engine/foundation/exceptions.h"
#include "engine/foundation/memory_stream.h"
#include "engine/foundation/stream_adapters.h"
#include "engine/frontend/english/english_pos_analyzer.h"
#include "engine/frontend/english/english_unknown_word_analyzer.h"
#include "engine/frontend/toolkit/word_dictionary.h"
#include "tests/engine/frontend/english/support/english_text_builder.h"

namespace {

using namespace english_test;
using orvane2::StructuredText;

struct Pronounced {
    orvane2::StringIdTree vocabulary;
    orvane2::WordDictionary system;
    orvane2::WordDictionary user;
    orvane2::EnglishUnknownWordAnalyzer unknown{nullptr};

    Pronounced() {
        // The order of lines with the same spelling matters: when neither class nor tag picks a
        // candidate, the first one is expected, so swapping the two "read" lines would change the
        // results below.
        Load(system,
             "read [r,iy1,d] POS=verb\n"
             "read [r,eh1,d] POS=past\n"
             "lead [l,iy1,d] POS=verb\n"
             "lead [l,eh1,d] POS=noun\n"
             "e [iy1]\n"
             "mail [m,ey1,l]\n"
             "tomato [t,ah0|m,ey1|t,ow2] POS=noun\n"
             "tomato [t,ah0|m,aa1|t,ow2]\n"
             "record [r,eh1|k,er0,d] POS=n\n"
             "record [r,ih0|k,ao1,r,d] POS=v\n"
             "a [ey1] POS=n\n"
             "a [ax0] POS=det\n");
        Load(user,
             "lead [l,iy1,d,z] POS=adj\n"
             "tomato [t,ow0|m,ey1|t,ow0] POS=noun\n");
    }
    // ASSERT_TRUE returns from the function it stands in, so it needs a void function and cannot
    // be used in the constructor itself. A failed load ends this call, not the constructor.
    void Load(orvane2::WordDictionary& dictionary, const std::string& text) {
        orvane2::ConverterFromStringToInputStream in(text);
        ASSERT_TRUE(dictionary.LoadText(in, vocabulary));
    }
    std::string Run(const std::string& spelling, const std::string& word_class, const std::string& given = "",
                    std::vector<StructuredText::Word::SubEntry> entries = {}, const std::string& pos = "") {
        StructuredText::Word word(nullptr, false, false);
        word.SetText(spelling);
        word.SetId(vocabulary.GetId(spelling));
        word.SetAttribute("_word_class", word_class);
        // An empty argument leaves the attribute unset, so the analyzer sees a word without a tag
        // or a given pronunciation.
        if (!pos.empty()) word.SetAttribute("pos", pos);
        if (!given.empty()) word.SetAttribute("pronunciation", given);
        word.GetSubEntries() = entries;
        orvane2::ParseEnglishPronunciation("x", word);  // stale syllables go
        orvane2::EnglishPronunciationAnalyzer(system, user, unknown).Analyze(word);
        return Phonemes(word);
    }
};

TEST(EnglishPronunciation, SourcesInOrderOfPreference) {
    Pronounced p;
    struct Case {
        const char* spelling;
        const char* word_class;
        const char* given;
        const char* expected;
    };
    // "tomato" as a verb shows the path: the user dictionary has a noun, the system one a noun and
    // a line without a class, and the latter wins over the first-listed noun.
    const Case cases[] = {
        {"read", "past", "", "r,eh,d"},            // the candidate of the class
        {"read", "other", "", "r,iy,d"},           // none matches: the first
        {"lead", "adj", "", "l,iy,d,z"},           // the user dictionary first
        {"lead", "noun", "", "l,eh,d"},            // user has no noun: system
        {"tomato", "verb", "", "t,ah|m,aa|t,ow"},  // a class-free candidate
        {"tomato", "noun", "", "t,ow|m,ey|t,ow"},
        {"read", "past", "w,ao1|t,er0", "w,ao|t,er"},
        {"read", "past", "a,,b", "r,eh,d"},  // a broken given text is ignored
        {"zzz", "cont", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(p.Run(c.spelling, c.word_class, c.given), c.expected) << c.spelling << " " << c.word_class;
    }
}

TEST(EnglishPronunciation, HomographsOfOneClassFollowTheTaggedPartOfSpeech) {
    Pronounced p;
    struct Case {
        const char* spelling;
        const char* word_class;
        const char* pos;
        const char* expected;
    };
    // "record" offers n and v but no cont, so the tag decides and v gives r,ih|k,ao,r,d. For "a"
    // the class det already matches, so the tag n is not consulted.
    const Case cases[] = {
        {"record", "cont", "v", "r,ih|k,ao,r,d"},
        {"record", "cont", "n", "r,eh|k,er,d"},
        {"record", "cont", "j", "r,eh|k,er,d"},  // neither: the first
        {"record", "cont", "", "r,eh|k,er,d"},
        {"a", "det", "n", "ax"},                    // the class goes first
        {"tomato", "cont", "n", "t,ah|m,aa|t,ow"},  // no POS candidate: class-free
        {"read", "past", "verb", "r,eh,d"},
        {"lead", "cont", "adj", "l,iy,d,z"},  // the user dictionary's own
    };
    for (const Case& c : cases) {
        EXPECT_EQ(p.Run(c.spelling, c.word_class, "", {}, c.pos), c.expected) << c.spelling << " " << c.pos;
    }
}

TEST(EnglishPronunciation, UnknownWholesFallBackToTheirPieces) {
    Pronounced p;
    const std::uint64_t e = p.vocabulary.GetId("e");
    const std::uint64_t mail = p.vocabulary.GetId("mail");
    // "e-mail" has no dictionary line, so the result is joined from the pieces, one syllable each.
    // The hyphen carries id 0 and adds no phonemes.
    EXPECT_EQ(p.Run("e-mail", "cont", "", {{"e", e}, {"-", 0}, {"mail", mail}}), "iy|m,ey,l");
}

TEST(EnglishPosAnalyzerStream, RefusesAllOnesIds) {
    orvane2::EnglishPosAnalyzer analyzer;
    analyzer.GetNgram() = orvane2::FullNgrammar({3, 3});
    analyzer.SetStartSymbol(1);
    analyzer.SetOovKey(2);
    for (int which = 0; which < 2; ++which) {
        orvane2::EnglishPosAnalyzer copy;
        orvane2::MemoryStream stream;
        if (which == 0)
            analyzer.SetStartSymbol(~0ULL);
        else
            analyzer.SetOovKey(~0ULL);
        analyzer.ToStream(stream);
        stream.Seek(0, 0);
        try {
            copy.FromStream(stream);
            FAIL() << which;
        } catch (const orvane2::StreamException& e) {
            EXPECT_STREQ(e.what(), which == 0 ? "PosAnalyzer::FromStream() Symbol ID is too large."
                                              : "PosAnalyzer::FromStream() OOV ID is too large.");
        }
        // The start symbol is checked with its own message, so it must be valid again before the
        // second turn sets the OOV id; otherwise that turn would stop at the wrong error.
        analyzer.SetStartSymbol(1);
    }
}

}  // namespace
