/*
 * Builds a complete HTS voice in memory and supplies the other inputs of the tests: a path to a
 * public voice, file bytes, sentences and their labels. SmallHtsVoice joins the shared question
 * text with generated decision trees and appends the PDFs those trees select, then hands
 * everything to a voice writer that returns the bytes. Tree text and PDFs are written separately,
 * so the leaf numbers in the trees and the order in which PDFs are pushed must stay in step.
 * LabelsOfSentences first writes the sample language to disk, then loads it from there and
 * analyses the sentences in order.
 */
#include "tests/tools/htsvoice/support/small_hts_voice.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/api/built_in_front_ends.h"
#include "engine/label/language_analyzer_registry.h"
#include "engine/label/structured_text.h"
#include "engine/label/text_analyzer.h"
#include "tools/langgen/en_directory_writer.h"
#include "tools/voicegen/voice_package_writer.h"

namespace htsvoice_test {

namespace {

// The rows of kSplits and the five-value duration vectors below are written out for this count, so
// a different number of states means editing them too.
constexpr int kStates = 5;

// The trees refer to these questions by name, so a question renamed here must be renamed in
// kSplits and in the tree texts as well. The converter tests also search the finished voice for
// exact pieces of this text, such as the pattern of L-Syl_Stress==0, in order to damage them.
const char kQuestions[] =
    "QS C-silences { \"*-pau+*\",\"*-h#+*\",\"*-brth+*\" }\n"
    "QS C-Vowel { \"*-aa+*\",\"*-ae+*\",\"*-ah+*\",\"*-ao+*\",\"*-aw+*\",\"*-ay+*\",\"*-eh+*\",\"*-er+*\","
    "\"*-ey+*\",\"*-ih+*\",\"*-iy+*\",\"*-ow+*\",\"*-oy+*\",\"*-uh+*\",\"*-uw+*\" }\n"
    "QS L-silences { \"pau^*\",\"h#^*\",\"*^pau-*\",\"*^h#-*\" }\n"
    "QS R-Nasal { \"*+m=*\",\"*+n=*\",\"*+ng=*\" }\n"
    "QS RR-silences { \"*=pau@*\",\"*=h#@*\" }\n"
    "QS L-Syl_Stress==0 { \"*/A:0_*\" }\n"
    "QS R-Syl_Num-Segs==0 { \"*+0/D:*\" }\n"
    "QS C-Word_GPOS==content { \"*/E:content+*\" }\n"
    "QS R-Word_GPOS==0 { \"*/F:0_*\" }\n"
    "QS C-Phrase_Num-Words<=2 { \"*=x@*\",\"*=0@*\",\"*=1@*\",\"*=2@*\" }\n"
    "QS Pos_C-Phrase_in_Utterance(Fw)==1 { \"*@1=*\" }\n"
    "QS C-Phrase_TOBI_End-tone==H-H% { \"*|H-H%/I:*\" }\n"
    "QS Pos_C-Syl_in_C-Word(Fw)==1 { \"*@1-*\" }\n"
    "QS C-Stop { \"*-b+*\",\"*-d+*\",\"*-dx+*\",\"*-t+*\" }\n"
    "QS L-t { \"*^t-*\" }\n"
    "QS C-Voiced_Consonant { \"*-b+*\",\"*-d+*\",\"*-dx+*\" }\n";

// Per state, the two questions that split consonants and vowels further.
const char* const kSplits[kStates][2] = {
    {"L-silences", "C-Word_GPOS==content"},
    {"R-Nasal", "C-Phrase_Num-Words<=2"},
    {"L-Syl_Stress==0", "Pos_C-Phrase_in_Utterance(Fw)==1"},
    {"R-Word_GPOS==0", "C-Phrase_TOBI_End-tone==H-H%"},
    {"RR-silences", "R-Syl_Num-Segs==0"},
};

// Leaves: 1 silence, 2 and 3 consonants, 4 and 5 vowels.
std::string Tree(const std::string& prefix, int state) {
    // Tree headers number the states from 2, so state 0 is written as [2] and state 4 as [6]; the
    // same number goes into the leaf names, as in "mcp_s2_1".
    const std::string s = std::to_string(state + 2);
    auto leaf = [&](int n) { return "\"" + prefix + "_s" + s + "_" + std::to_string(n) + "\""; };
    // In each node the first branch is taken on "no" and the second on "yes". A vowel fails
    // C-silences and goes to -1, passes C-Vowel and goes to -3, where the state's second split
    // picks leaf 4 on "no" or leaf 5 on "yes".
    return "{*}[" + s + "]\n{\n 0 C-silences -1 " + leaf(1) + "\n -1 C-Vowel -2 -3\n -2 " + kSplits[state][0] +
           " " + leaf(2) + " " + leaf(3) + "\n -3 " + kSplits[state][1] + " " + leaf(4) + " " + leaf(5) + "\n}\n";
}

std::string StreamTrees(const std::string& prefix) {
    // The questions come once, ahead of the trees that name them.
    std::string text = kQuestions;
    for (int s = 0; s < kStates; ++s) text += Tree(prefix, s);
    return text;
}

// Appends one PDF as all its means followed by all its variances. Nothing records the lengths, so
// the caller must pass as many values as the stream's dimension requires.
void PushPdf(std::vector<float>& floats, const std::vector<float>& means, const std::vector<float>& variances) {
    floats.insert(floats.end(), means.begin(), means.end());
    floats.insert(floats.end(), variances.begin(), variances.end());
}

}  // namespace

std::string SmallHtsVoice() {
    voicegen::VoiceWriter w;
    // 160 samples at 32000 Hz make a frame of 5 ms, the unit in which the speech test checks the
    // durations.
    w.SetBasics(32000, 160, kStates, {"MCP", "LF0"});
    w.SetGlobal("FULLCONTEXT_FORMAT", "HTS_TTS_ENG");
    // These are the same patterns as in C-silences, so silences are the contexts left out of
    // global variance.
    w.SetGlobal("GV_OFF_CONTEXT", "\"*-pau+*\",\"*-h#+*\",\"*-brth+*\"");
    // Each window text starts with its number of coefficients. The three windows give the static
    // value and its first and second differences, so a PDF has three means per coefficient: 9 for
    // MCP and 3 for LF0.
    const std::vector<std::string> windows = {"1 1.0", "3 -0.5 0.0 0.5", "3 1.0 -2.0 1.0"};

    voicegen::StreamDesc mcp;
    mcp.name = "MCP";
    mcp.vector_length = 3;
    mcp.windows = windows;
    mcp.option = "ALPHA=0.45";
    mcp.model.tree_text = StreamTrees("mcp");
    voicegen::StreamDesc lf0;
    lf0.name = "LF0";
    lf0.msd = true;
    lf0.windows = windows;
    lf0.model.tree_text = StreamTrees("lf0");
    for (int s = 0; s < kStates; ++s) {
        // Five PDFs per state match the five leaves of Tree. The loops push them state by state
        // and leaf by leaf, which is the order the leaf numbers count in.
        mcp.model.counts.push_back(5);
        lf0.model.counts.push_back(5);
        for (int leaf = 1; leaf <= 5; ++leaf) {
            // Silence gets a C0 of -1, while the other leaves run from 4.2 to 4.5, so the speech
            // test can recognise silence by its C0.
            const float c0 = leaf == 1 ? -1.0f : 4.0f + 0.1f * static_cast<float>(leaf);
            // Three static means are followed by six zeros for the differences. The third mean
            // changes with the state, so PDFs differ between states as well as between leaves.
            PushPdf(mcp.model.floats, {c0, 0.4f, 0.05f * static_cast<float>(s), 0, 0, 0, 0, 0, 0},
                    {0.01f, 0.01f, 0.01f, 0.001f, 0.001f, 0.001f, 0.001f, 0.001f, 0.001f});
            // Every leaf and state gets its own pitch: leaf 2 in state 0 is at 140 Hz and leaf 5
            // in state 4 at 220 Hz. The speech test takes its range for voiced frames from these
            // values.
            const float f0 = std::log(100.0f + 20.0f * static_cast<float>(leaf) + 5.0f * static_cast<float>(s));
            PushPdf(lf0.model.floats, {f0, 0, 0}, {0.01f, 0.001f, 0.001f});
            // Silence and the second consonant leaf are unvoiced.
            lf0.model.floats.push_back(leaf == 1 || leaf == 3 ? 0.0f : 1.0f);
        }
    }
    w.AddStreamLine("USE_GV[MCP]:1");
    w.AddStreamLine("USE_GV[LF0]:1");
    w.AddStream(mcp);
    w.AddStream(lf0);

    // A single tree serves all states here, because each duration PDF holds one mean per state. In
    // frames, silence lasts 5 x 12 = 60, a consonant 2+3+4+3+2 = 14 and a vowel 24. The speech
    // test repeats these means, so change both together.
    voicegen::ModelDesc duration;
    duration.tree_text = std::string(kQuestions) +
                         "{*}[2]\n{\n 0 C-silences -1 \"dur_s2_1\"\n -1 C-Vowel \"dur_s2_2\" \"dur_s2_3\"\n}\n";
    duration.counts = {3};
    PushPdf(duration.floats, {12, 12, 12, 12, 12}, {0.01f, 0.01f, 0.01f, 0.01f, 0.01f});
    PushPdf(duration.floats, {2, 3, 4, 3, 2}, {0.01f, 0.01f, 0.01f, 0.01f, 0.01f});
    PushPdf(duration.floats, {3, 5, 8, 5, 3}, {0.01f, 0.01f, 0.01f, 0.01f, 0.01f});
    w.AddDurationModel("DURATION", duration);

    std::vector<float> gv_mcp;
    PushPdf(gv_mcp, {1.0f, 0.05f, 0.01f}, {0.1f, 0.01f, 0.01f});
    PushPdf(gv_mcp, {0.5f, 0.02f, 0.01f}, {0.1f, 0.01f, 0.01f});
    w.AddPart("GV_PDF[MCP]", voicegen::PdfBytes({2}, gv_mcp));
    w.AddPart("GV_PDF[LF0]", voicegen::PdfBytes({1}, {0.02f, 0.001f}));
    // A phrase that passes C-Phrase_Num-Words<=2 takes the "yes" leaf and thus the second PDF,
    // whose means are about half of the first one's.
    w.AddPart("GV_TREE[MCP]", std::string(kQuestions) +
                                  "{*}[2]\n{\n 0 C-Phrase_Num-Words<=2 \"gv_mcp_1\" \"gv_mcp_2\"\n}\n");
    // With a single leaf and no question to ask, this tree does without the question text.
    w.AddPart("GV_TREE[LF0]", "{*}[2]\n \"gv_lf0_1\"\n");
    return w.Build(false);
}

std::string RealVoicePath() {
    std::vector<std::string> candidates;
    // A path from the environment is only the first candidate: if it is empty or no regular file,
    // the search goes on to the installed one.
    if (const char* given = std::getenv("SORVEL_SLT_HTSVOICE")) candidates.emplace_back(given);
    candidates.emplace_back("/usr/share/festival/voices/us/cmu_us_slt_arctic_hts/hts/cmu_us_slt_arctic_hts.htsvoice");
    for (const std::string& path : candidates) {
        std::error_code error;
        // The error_code overload reports a file system error as "not a file" instead of throwing,
        // so a path that cannot be examined counts as absent.
        if (!path.empty() && std::filesystem::is_regular_file(path, error)) return path;
    }
    return {};
}

std::string ReadFile(const std::string& path) {
    // Binary mode keeps the bytes as they are on disk, which the binary PDFs of a voice file need.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const std::vector<std::string>& Sentences() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<std::string> sentences = {
        "Hello world, how are you today?",
        "The big red dog can get the little cat.",
        "We get up in the morning, and this is a good time.",
        "What is it?",
        "You can't get an apple on the bus.",
        "Two, three, four; five tests are twenty.",
        "It is water!",
        "This dog is good, that cat is little, and the mat is red.",
    };
    return sentences;
}

std::vector<orvane2::AnalyzedLabel> LabelsOfSentences(const std::string& directory) {
    // The language must be on disk before Load reads it. Some callers want only these files and
    // ignore the returned labels; they find the language in the en_US folder under the directory.
    langgen::WriteDirectory(langgen::BuildDirectory(langgen::SampleDescription()), directory);
    orvane2::LanguageAnalyzerRegistry registry;
    orvane2::RegisterBuiltInFrontEnds(registry);
    orvane2::TextAnalyzer analyzer(registry);
    if (!analyzer.Load("en_US", directory, "", nullptr))
        throw std::runtime_error("the sample language does not load");
    std::vector<orvane2::AnalyzedLabel> labels;
    for (const std::string& sentence : Sentences()) {
        orvane2::StructuredText text;
        orvane2::AnalyzedLabel label;
        // A sentence that fails throws instead of being skipped, so label i belongs to sentence i.
        if (!analyzer.Analyze(sentence, nullptr, text, label, nullptr))
            throw std::runtime_error("no labels for \"" + sentence + "\"");
        labels.push_back(std::move(label));
    }
    return labels;
}

}  // namespace htsvoice_test
