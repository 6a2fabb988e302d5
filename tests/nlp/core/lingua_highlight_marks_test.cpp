// Highlight bookmarks through the nlp:: interface: a text created with the
// highlight flag gets one bookmark per highlight element in its phonetic
// text, naming where the element begins and where the next one does.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "nlp/api/nlp.h"
#include "nlp/util/encoding.h"
#include "tests/nlp/support/language_package.h"

namespace {

using TextPtr = std::unique_ptr<nlp::IText, decltype(&nlp::DestroyText)>;

// One highlight bookmark as two offsets into the caller's input. The defaulted comparison lets
// whole lists be checked at once.
struct Mark {
    std::uint64_t begin = 0;
    std::uint64_t next = 0;  // where the next element begins
    bool operator==(const Mark&) const = default;
};

// The bookmarks of an output text, and the text without them.
std::vector<Mark> Marks(const std::string& output, std::string* rest = nullptr) {
    // The first group is the number in the name, where the next element begins; the second is the
    // bookmark's own position. They are therefore stored in reverse: _Zu@9 with input_text_pos=0
    // becomes {0, 9}. Bookmarks with other names, or without a position, do not match.
    static const std::regex kMark("\\(BOOKMARK MARK=\"_Zu@([0-9]+)\" input_text_pos=([0-9]+)\\)");
    std::vector<Mark> marks;
    for (std::sregex_iterator i(output.begin(), output.end(), kMark), end; i != end; ++i)
        marks.push_back({std::stoull((*i)[2]), std::stoull((*i)[1])});
    // Takes out only the highlight bookmarks, so those that came from the input stay in the rest.
    if (rest != nullptr) *rest = std::regex_replace(output, kMark, "");
    return marks;
}

class LinguaHighlightMarks : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string base = nlp_test::RunningTestDir("lingua_highlight");
        nlp_test::WriteMembers(base + "/lang", nlp_test::MorphAlphabetMembers(base));
        nlp::Initialize();
        // OUTPOS puts the input positions into the bookmarks.
        ASSERT_TRUE(nlp_test::RegisterPackage(base, base + "/lang", "ja", "0x0c", "OUTPOS\t1\n"));
        nlp_.reset(nlp::CreateNLP("ja", nullptr, nullptr));
        ASSERT_NE(nlp_, nullptr);
    }
    // The analyser goes before the registry it was created from.
    void TearDown() override {
        nlp_.reset();
        nlp::Terminate();
    }

    // Encoding 0 is UTF-8 and 1 is CP932. 2500 is the size limit of a unit, far above these short
    // inputs, so sentences end at their own marks and are not cut.
    static TextPtr Text(const std::string& input, int encoding, bool highlight, bool ruby = false) {
        return TextPtr(nlp::CreateText(input.c_str(), static_cast<tts::TextEncoding>(encoding), 2500,
                                       tts::Toi{}, tts::ReadPtn{}, "", static_cast<tts::EosWaitLast>(0),
                                       "#[[", "]]", ruby, "｜", "《", "》", highlight),
                       &nlp::DestroyText);
    }

    // A function pointer as deleter has to be given at construction, so the member starts as null
    // with its deleter and SetUp fills it in.
    std::unique_ptr<nlp::INLP, decltype(&nlp::DestroyNLP)> nlp_{nullptr, &nlp::DestroyNLP};
};

TEST_F(LinguaHighlightMarks, BookmarksStandAtTheHighlightElementBoundaries) {
    const struct {
        std::string text;
        int encoding;
        bool ruby;  // one element covers a sentence with a ruby
        // Expected number of bookmarks in the first and second sentence.
        std::size_t marks[2];
    } cases[] = {
        {"東京に行く。京都へ行く。", 0, false, {2, 2}},
        {nlp_test::Cp932("東京に行く。京都へ行く。"), 1, false, {2, 2}},
        {"｜東京《とうきょう》に行く。京都へ行く。", 0, true, {1, 2}},
    };
    for (const auto& c : cases) {
        // Analysing moves a text's position on, so each of the three calls per sentence gets its
        // own copy of the input and the copies advance in step.
        TextPtr marked = Text(c.text, c.encoding, true, c.ruby);
        TextPtr plain = Text(c.text, c.encoding, false, c.ruby);
        TextPtr analysed = Text(c.text, c.encoding, true, c.ruby);
        std::size_t sentences = 0;
        // The limit of two keeps the index into the expected counts in range, and also ends the
        // loop if a text stops advancing.
        for (; !marked->IsAtEnd() && sentences < 2; ++sentences) {
            const std::string output = nlp_->Analyze(marked.get(), false);
            std::string rest;
            const std::vector<Mark> marks = Marks(output, &rest);
            // The flag may add bookmarks but must not change the reading: with them removed, the
            // output equals that of the unflagged text.
            EXPECT_EQ(rest, nlp_->Analyze(plain.get(), false)) << output;
            EXPECT_EQ(rest.find("BOOKMARK"), std::string::npos) << output;

            // One mark per highlight element, each up to where the next
            // begins; the last up to the end of the sentence.
            std::unique_ptr<nlp::IAnalysis> analysis(nlp_->CreateAnalysis(analysed.get(), 1, false));
            ASSERT_NE(analysis, nullptr);
            std::vector<Mark> want;
            for (const nlp::IHighlightAnalysisElm* e : analysis->GetHighlightAnalysis()->GetElements()) {
                // Both are pointers into the same text, so their difference is the element's
                // offset, comparable with the text's position.
                const auto begin = static_cast<std::uint64_t>(e->GetBegin() - e->GetText());
                // Each begin closes the element before it. Elements at 0 and 9 in a sentence that
                // ends at 18 give {0, 9} and {9, 18}.
                if (!want.empty()) want.back().next = begin;
                want.push_back({begin, 0});
            }
            ASSERT_FALSE(want.empty());
            // Analyze has already moved this text past the sentence, so its position is where the
            // last element ends.
            want.back().next = marked->GetPosition();
            EXPECT_EQ(marks, want) << c.encoding << ": " << output;
            EXPECT_EQ(marks.size(), c.marks[sentences]) << output;
        }
        EXPECT_TRUE(marked->IsAtEnd());
        EXPECT_TRUE(plain->IsAtEnd());
    }
}

TEST_F(LinguaHighlightMarks, AnInputBookmarkInALaterSentenceCountsInTheCallersEncoding) {
    const std::string utf8 = "東京に行く。京都#[[BOOKMARK MARK=b]]へ行く";
    // The same characters have other offsets here: the eight before the tag take 24 bytes in UTF-8
    // and 16 in CP932. The bookmark must report the offset in the bytes the caller passed.
    const std::string cp932 = nlp::Utf8ToCp932(utf8.data(), utf8.size(), " ");
    for (const int encoding : {0, 1}) {
        const std::string& input = encoding == 0 ? utf8 : cp932;
        TextPtr text = Text(input, encoding, false);
        // Uses up the first sentence, so that the bookmark is met in the second, where an offset
        // counted from the sentence's start would be wrong.
        nlp_->Analyze(text.get(), false);
        const std::string second = nlp_->Analyze(text.get(), false);
        const std::string mark =
            "(BOOKMARK MARK=\"b\" input_text_pos=" + std::to_string(input.find("#[[")) + ")";
        EXPECT_NE(second.find(mark), std::string::npos) << encoding << ": " << second;
    }
}

// Bookmarks after the last word of a text are written after it and split
// no word; one inside a sentence still starts its word.
TEST_F(LinguaHighlightMarks, BookmarksAtTheEndOfATextFollowItsLastWord) {
    const auto mark = [](const char* name, std::size_t at) {
        return std::string("(BOOKMARK MARK=\"") + name + "\" input_text_pos=" + std::to_string(at) + ")";
    };
    // Positions are UTF-8 byte offsets. In the second case five characters put the first tag at
    // 15, and that tag is 20 bytes long, so the next one stands at 35.
    const struct {
        std::string input;
        std::string output;
    } cases[] = {
        {"東京に#[[BOOKMARK MARK=b]]", "<S>トウキョウニ" + mark("b", 9) + "<F>"},
        {"東京に行く#[[BOOKMARK MARK=a]]#[[BOOKMARK MARK=b]]",
         "<S>トウキョウニ|0イク" + mark("a", 15) + mark("b", 35) + "<F>"},
        {"東京#[[BOOKMARK MARK=a]]に行く", "<S>トウキョウ|0" + mark("a", 6) + "ニ|0イク<F>"},
    };
    for (const auto& c : cases)
        for (const bool highlight : {false, true}) {
            TextPtr text = Text(c.input, 0, highlight);
            const std::string output = nlp_->Analyze(text.get(), false);
            std::string rest;
            // The input's own bookmarks survive this step, so one expected output serves with and
            // without the flag.
            Marks(output, &rest);
            EXPECT_EQ(rest, c.output) << highlight << ": " << output;
        }
}

TEST_F(LinguaHighlightMarks, InputBookmarksAreWrittenWithOrWithoutTheFlag) {
    const std::string input = "東京に#[[BOOKMARK MARK=here]]行く";
    // The bookmark's position is where its tag stands.
    const std::size_t at = input.find("#[[");
    for (const bool highlight : {false, true}) {
        TextPtr text = Text(input, 0, highlight);
        const std::string output = nlp_->Analyze(text.get(), false);
        const std::string mark = "(BOOKMARK MARK=\"here\" input_text_pos=" + std::to_string(at) + ")";
        const std::size_t found = output.find(mark);
        ASSERT_NE(found, std::string::npos) << output;
        // Before its word; the word's highlight mark follows it.
        std::string after;
        Marks(output.substr(found + mark.size()), &after);
        // Six bytes are the two katakana of the word, three bytes each in UTF-8.
        EXPECT_EQ(after.substr(0, 6), "イク") << output;
        // The bookmark named "here" is not counted in either case; with the flag the two words
        // have one highlight mark each.
        EXPECT_EQ(Marks(output).size(), highlight ? 2u : 0u) << output;
    }
}

TEST_F(LinguaHighlightMarks, HostileTextGetsWellFormedMarksInsideTheText) {
    // A name may hold no quote or parenthesis, as these would end the mark early. The position is
    // optional.
    static const std::regex kAnyMark("\\(BOOKMARK MARK=\"[^\"()]*\"( input_text_pos=[0-9]+)?\\)");
    // Mixes text with complete tags, loose tag delimiters, characters that have a meaning inside a
    // mark, and bytes that are not valid UTF-8. One tag imitates the name of a highlight mark.
    const std::vector<std::string> pieces = {"東京に",
                                             "行く",
                                             "。",
                                             "ＡＢＣ",
                                             "#[[BOOKMARK MARK=\"a)(\\\"\"]]",
                                             "#[[Irq MARK=\"_Zu@1\" input_text_pos=99]]",
                                             "#[[EOS type=R]]",
                                             "#[[",
                                             "]]",
                                             "\x81",
                                             "\xff",
                                             "\"",
                                             "(",
                                             ")",
                                             " "};
    // The fixed seed makes the same inputs on each run, so a failure can be repeated.
    std::mt19937 rng(11);
    std::size_t planted = 0;
    for (int i = 0; i < 150; ++i) {
        std::string input;
        for (int n = 1 + static_cast<int>(rng() % 12); n > 0; --n) input += pieces[rng() % pieces.size()];
        for (const int encoding : {0, 1}) {
            TextPtr text = Text(input, encoding, true);
            // If each call moves on by at least one byte, this many calls are enough. A text that
            // gets stuck leaves the loop and fails the check after it.
            for (std::size_t calls = 0; !text->IsAtEnd() && calls <= input.size(); ++calls) {
                const std::uint64_t start = text->GetPosition();
                const std::string output = nlp_->Analyze(text.get(), false);
                std::size_t opened = 0;
                // Counts every place where a mark opens, well formed or not. The pattern must then
                // match just as often, so a mark broken by a quote from the input shows up as a
                // difference.
                for (std::size_t at = output.find("(BOOKMARK"); at != std::string::npos;
                     at = output.find("(BOOKMARK", at + 1))
                    ++opened;
                const auto whole = std::distance(std::sregex_iterator(output.begin(), output.end(), kAnyMark),
                                                 std::sregex_iterator());
                EXPECT_EQ(static_cast<std::size_t>(whole), opened) << output;
                // Marks must run in order, without overlap, from the sentence's start to the
                // position reached after it.
                std::uint64_t previous = start;
                for (const Mark& m : Marks(output)) {
                    // Recognised by its number alone, so a highlight mark whose next element
                    // begins at 1 would be passed over too.
                    if (m.next == 1) continue;  // the input's own Irq tag
                    ++planted;
                    EXPECT_LE(previous, m.begin) << output;
                    EXPECT_LE(m.begin, m.next) << output;
                    EXPECT_LE(m.next, text->GetPosition()) << output;
                    previous = m.next;
                }
            }
            EXPECT_TRUE(text->IsAtEnd()) << input;
        }
    }
    // The checks above hold trivially when no marks come out, so this makes sure that enough of
    // them were really compared.
    EXPECT_GT(planted, 100u);
}

}  // namespace
