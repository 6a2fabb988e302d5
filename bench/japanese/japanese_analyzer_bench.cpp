// The Japanese front end: the high/low estimator on one sentence (Arm NN,
// default model), the whole analysis of a long text in characters per
// second, and one long line against the same text in short lines.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/support/allocation_counter.h"

#include "engine/frontend/japanese/japanese_text_analyzer.h"
#include "engine/label/structured_text.h"
#include "tools/hlgen/default_hl_model.h"
#include "tools/jagen/ja_language_writer.h"

namespace {

using orvane2::JapaneseTextAnalyzer;
using orvane2::StructuredText;

const char kSentence[] = "私は東京にいる猫です、学生がいる。";

std::string Directory(bool estimator) {
    const std::string root =
        (std::filesystem::temp_directory_path() / (estimator ? "sorvel_bench_ja_hl" : "sorvel_bench_ja"))
            .string();
    jagen::JaFixture f;
    f.words.push_back({"学生", 1, 2000, "名詞,一般,*,*,*,*,学生,ガクセイ,ガクセー,0/4,*,-1"});
    if (estimator) f.hlQuestions = hlgen::DefaultHlQuestions();
    jagen::WriteJaLanguage(root, f);
    return root;
}

// Characters of UTF-8 text.
size_t Characters(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

void BM_HlEstimatorOneSentence(benchmark::State& state) {
    JapaneseTextAnalyzer analyzer;
    if (!analyzer.Load(Directory(true))) {
        state.SkipWithError("load failed");
        return;
    }
    StructuredText text;
    text.GetDataManager().InsertWord(0, kSentence, false, false);
    if (!analyzer.Analyze(text, nullptr)) {
        state.SkipWithError("analysis failed");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(analyzer.GetHlAnalyzer()->Analyze(text));
}
BENCHMARK(BM_HlEstimatorOneSentence)->Unit(benchmark::kMillisecond);

void BM_FrontEndLongText(benchmark::State& state) {
    JapaneseTextAnalyzer analyzer;
    if (!analyzer.Load(Directory(state.range(0) != 0))) {
        state.SkipWithError("load failed");
        return;
    }
    std::string line;
    while (Characters(line) < 20000) line += kSentence;
    for (auto _ : state) {
        StructuredText text;
        text.GetDataManager().InsertWord(0, line, false, false);
        benchmark::DoNotOptimize(analyzer.Analyze(text, nullptr));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * Characters(line)));
}
BENCHMARK(BM_FrontEndLongText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The text cut into lines of `length` characters.
std::vector<std::string> Lines(const std::string& text, size_t length) {
    std::vector<std::string> lines(1);
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (starts && characters == length) {
            lines.emplace_back();
            characters = 0;
        }
        characters += starts ? 1 : 0;
        lines.back() += text[i];
    }
    return lines;
}

// Seconds and the most heap held above what was held before, for analysing
// each line as a text of its own; with `keep` every line's analysis is kept
// to the end, as a host that speaks them all holds them.
bool Measure(JapaneseTextAnalyzer& analyzer, const std::vector<std::string>& lines, double& seconds,
             double& megabytes, bool keep = false) {
    {
        // The analyzer holds the last analysis's state until the next one.
        StructuredText flush;
        flush.GetDataManager().InsertWord(0, "猫", false, false);
        analyzer.Analyze(flush, nullptr);
    }
    const std::uint64_t before = orvane2::bench::LiveBytes();
    orvane2::bench::ResetPeakBytes();
    const auto start = std::chrono::steady_clock::now();
    bool ok = true;
    std::vector<std::unique_ptr<StructuredText>> kept;
    for (const std::string& line : lines) {
        auto text = std::make_unique<StructuredText>();
        text->GetDataManager().InsertWord(0, line, false, false);
        ok = analyzer.Analyze(*text, nullptr) && ok;
        if (keep) kept.push_back(std::move(text));
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    megabytes = static_cast<double>(orvane2::bench::PeakBytes() - before) / 1e6;
    return ok;
}

// Goal: one 20,000-character line within 1.5 times the memory and the time
// of the same text in 200-character lines, the estimator loaded or not.
// memory_ratio_kept compares with the lines' analyses all kept, as a host
// that speaks them holds them; memory_ratio with one line held at a time.
void BM_OneLongLineAgainstShortLines(benchmark::State& state) {
    JapaneseTextAnalyzer analyzer;
    if (!analyzer.Load(Directory(state.range(0) != 0))) {
        state.SkipWithError("load failed");
        return;
    }
    std::string line;
    while (Characters(line) < 20000) line += kSentence;
    line = Lines(line, 20000).front();
    const std::vector<std::string> shortLines = Lines(line, 200);
    double longSeconds = 0, longMb = 0, shortSeconds = 0, shortMb = 0, keptMb = 0;
    for (auto _ : state) {
        double s = 0, mb = 0;
        if (!Measure(analyzer, shortLines, s, mb, true)) state.SkipWithError("kept short lines failed");
        keptMb = std::max(keptMb, mb);
        if (!Measure(analyzer, {line}, s, mb)) state.SkipWithError("long line failed");
        longSeconds += s;
        longMb = std::max(longMb, mb);
        if (!Measure(analyzer, shortLines, s, mb)) state.SkipWithError("short lines failed");
        shortSeconds += s;
        shortMb = std::max(shortMb, mb);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["long_s"] = longSeconds / runs;
    state.counters["short_s"] = shortSeconds / runs;
    state.counters["long_MB"] = longMb;
    state.counters["short_MB"] = shortMb;
    state.counters["time_ratio"] = longSeconds / shortSeconds;
    state.counters["memory_ratio"] = longMb / shortMb;
    state.counters["kept_short_MB"] = keptMb;
    state.counters["memory_ratio_kept"] = longMb / keptMb;
}
BENCHMARK(BM_OneLongLineAgainstShortLines)->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace
BENCHMARK_MAIN();
