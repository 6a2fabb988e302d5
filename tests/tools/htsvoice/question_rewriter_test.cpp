// The voice's questions rewritten to our labels: field by field, and as a
// whole against labels our front end writes.
#include "tools/htsvoice/question_rewriter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/hmm/question_table.h"
#include "engine/label/label_analyzer.h"
#include "engine/label/label_formats.h"
#include "engine/label/label_pattern.h"
#include "tests/tools/htsvoice/support/small_hts_voice.h"

namespace htsvoice {
namespace {

using Patterns = std::vector<std::string>;

TEST(QuestionRewriterTest, RewritesEachFieldToOurConventions) {
    const struct {
        const char* voice;
        Patterns ours;
    } kCases[] = {
        {"*-aa+*", {"*-aa+*"}},                       // p3 kept
        {"pau^*", {"sil^*", "pau^*"}},                 // p1 silences
        {"*^h#-*", {"*^sil-*", "*^pau-*"}},            // p2
        {"*+brth=*", {"*+sil=*", "*+pau=*"}},          // p4
        {"*=pau@*", {"*=sil@*", "*=pau@*"}},           // p5, not h2
        {"*-t+*", {"*-t+*", "*-tt+*"}},                // t or our flapped t
        {"*+d=*", {"*+d=*", "*+dd=*"}},                // d or our flapped d
        {"t^*", {"t^*", "tt^*"}},                      // p1, the first field
        {"*-dx+*", {"*-dx+*"}},                        // a flap the voice never heard
        {"*-th+*", {"*-th+*"}},                        // not a t
        {"*=3@*", {"*/H:*=3^*"}},                      // h2, anchored
        {"*=x@*", {"*/H:*=x^*", "*=x@*"}},             // h2 on a silence, or p5 absent
        {"*@2=*", {"*^2=*"}},                          // h3
        {"*=4|*", {"*=4|*"}},                          // h4
        {"*|L-H%/I:*", {"*|L-H%/I:*"}},                // h5
        {"*/A:0_*", {"*/A:0_*", "*/A:x_*"}},           // a1: unstressed or absent
        {"*_0_*", {"*_0_*", "*_x_*"}},                 // a2
        {"*_0/B:*", {"*_x/B:*"}},                      // a3: absent only
        {"*+0/D:*", {"*+x/D:*"}},                      // c3
        {"*/D:0_*", {"*/D:x_*"}},                      // d1 absent
        {"*/D:content_*", {"*/D:cont_*"}},             // d1 class
        {"*/E:content+*", {"*/E:cont+*"}},             // e1
        {"*/E:aux+*", {"*/E:aux+*"}},                  // function classes kept
        {"*/F:0_*", {"*/F:x_*"}},                      // f1
        {"*/G:0_*", {"*/G:x_*"}},                      // g1
        {"*=0/J:*", {"*=x/J:*"}},                      // i2
        {"*-0#*", {"*-0#*"}},                          // b6: a count of the syllable itself
        {"*-?#*", {"*-?#*"}},                          // one character
        {"*/J:1?+*", {"*/J:1?+*"}},                    // j1
        {"*-5", {"*-5"}},                              // j3, the last field
        {"*&0+*", {"*&0+*"}},                          // e5: no content word before
    };
    for (const auto& c : kCases) EXPECT_EQ(RewritePattern(c.voice), c.ours) << c.voice;
}

TEST(QuestionRewriterTest, RefusesPatternsThatTestNoSingleField) {
    for (const char* pattern : {"*", "*-a+b=*", "*/Q:1_*", "*-a b+*", "aa", "*_1_1_*"}) {
        EXPECT_THROW(RewritePattern(pattern), std::runtime_error) << pattern;
    }
}

TEST(QuestionRewriterTest, RewritesQuestionLinesAndLeavesTreesAlone) {
    const std::string text =
        "QS C-silences { \"*-pau+*\",\"*-h#+*\",\"*-brth+*\" }\n{*}[2]\n{\n 0 C-silences -1 \"mcp_s2_1\"\n}\n";
    EXPECT_EQ(RewriteTreeText(text),
              "QS C-silences { \"*-sil+*\",\"*-pau+*\" }\n{*}[2]\n{\n 0 C-silences -1 \"mcp_s2_1\"\n}\n");
}

// HTS question semantics: the pattern is a glob over the whole label line.
bool Glob(const char* p, const char* s) {
    if (*p == '\0') return *s == '\0';
    if (*p == '*') return Glob(p + 1, s) || (*s != '\0' && Glob(p, s + 1));
    return *s != '\0' && (*p == '?' || *p == *s) && Glob(p + 1, s + 1);
}

// Our label written as the voice's front end would have written it.
std::string VoiceLine(const orvane2::AnalyzedContext& context) {
    std::vector<std::string> delimiters(1);
    for (char c : kVoiceLabelFormat) {
        if (c == '*')
            delimiters.emplace_back();
        else
            delimiters.back() += c;
    }
    std::string line = delimiters[0];
    for (std::uint64_t i = 0; i < context.GetSize(); ++i) {
        std::string value = context[i];
        const bool neighbour = (i >= 7 && i <= 9) || (i >= 26 && i <= 30) || (i >= 39 && i <= 42) || i == 48 || i == 49;
        if (i <= 4 && (value == "sil" || value == "pau")) value = "pau";
        if (i <= 4 && (value == "tt" || value == "dd")) value.pop_back();  // its labels have no flap
        if (neighbour && value == "x") value = "0";
        if ((i == 29 || i == 31 || i == 39) && value == "cont") value = "content";
        line += value + delimiters.at(i + 1);
    }
    return line;
}

// Every question line of a voice's tree texts.
std::vector<std::pair<std::string, Patterns>> QuestionsOf(const std::string& htsvoice) {
    std::vector<std::pair<std::string, Patterns>> out;
    std::istringstream lines(htsvoice);
    std::string line, name;
    Patterns patterns;
    while (std::getline(lines, line)) {
        const std::size_t at = line.find("QS ");
        if (at == std::string::npos) continue;
        if (SplitQuestionLine(line.substr(at), name, patterns)) out.emplace_back(name, patterns);
    }
    return out;
}

void ExpectSameAnswers(const std::string& htsvoice, std::size_t at_least) {
    const auto questions = QuestionsOf(htsvoice);
    ASSERT_GE(questions.size(), at_least);
    orvane2::LabelAnalyzer analyzer;
    analyzer.SetFormat(std::string(orvane2::kTalkerLabelFormat));
    orvane2::LabelPatternPool pool(&analyzer);
    orvane2::QuestionTable table(&pool);
    std::vector<std::uint32_t> numbers;
    for (const auto& [name, patterns] : questions) {
        std::string text;
        for (const std::string& p : patterns) {
            for (const std::string& q : RewritePattern(p)) text += "\"" + q + "\",";
        }
        numbers.push_back(table.ReadText(text + "}"));
        ASSERT_NE(numbers.back(), orvane2::kNoQuestion) << name;
    }
    const auto labels = htsvoice_test::LabelsOfSentences(std::string(SORVEL_TEST_OUTPUT_DIR) + "/lang");
    std::size_t checked = 0, mismatches = 0, yes = 0;
    for (const auto& label : labels) {
        for (std::uint64_t i = 0; i < label.GetSize(); ++i) {
            const orvane2::AnalyzedContext& context = label.GetContext(i);
            const std::string line = VoiceLine(context);
            for (std::size_t q = 0; q < questions.size(); ++q) {
                bool original = false;
                for (const std::string& p : questions[q].second) original = original || Glob(p.c_str(), line.c_str());
                const bool rewritten = table.Match(numbers[q], context);
                ++checked;
                yes += rewritten ? 1 : 0;
                if (original != rewritten && ++mismatches <= 10)
                    ADD_FAILURE() << questions[q].first << " answers " << rewritten << " on ours, " << original
                                  << " on " << line;
            }
        }
    }
    EXPECT_EQ(mismatches, 0u) << "of " << checked;
    EXPECT_GT(yes, checked / 50);  // the questions do say yes
}

TEST(QuestionRewriterTest, RewrittenQuestionsAnswerOurLabelsAsTheOriginalsAnswerTheVoiceLabels) {
    ExpectSameAnswers(htsvoice_test::SmallHtsVoice(), 16);
}

TEST(QuestionRewriterTest, PublicVoiceQuestionsAnswerOurLabelsAsTheOriginals) {
    const std::string path = htsvoice_test::RealVoicePath();
    if (path.empty()) GTEST_SKIP() << "the public SLT voice is not on this machine";
    ExpectSameAnswers(htsvoice_test::ReadFile(path), 1500);
}

}  // namespace
}  // namespace htsvoice
