// The full English language (scripts/english-language.sh; another folder in
// SORVEL_FULL_LANGUAGE) against the sample language in one run: load time
// and the analysis time of about 150 words of prose. The full load must
// stay under 0.5 s; bench_e2e --lang-dir gives a job's CPU time to set the
// analysis against.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "engine/frontend/english/english_text_analyzer.h"
#include "bench/support/english_prose.h"
#include "tools/langgen/en_directory_writer.h"

namespace {

constexpr const char* kProse = bench::kEnglishProse;

std::string FullRoot() {
    const char* root = std::getenv("SORVEL_FULL_LANGUAGE");
    return root != nullptr ? root : SORVEL_SOURCE_ROOT "/out/lang";
}

const std::string& SampleRoot() {
    static const std::string root = [] {
        const std::string r =
            (std::filesystem::temp_directory_path() / "sorvel_bench_english_sample").string();
        langgen::WriteDirectory(langgen::BuildDirectory(langgen::SampleDescription()), r);
        return r;
    }();
    return root;
}

void Load(benchmark::State& state, const std::string& root) {
    if (!std::filesystem::exists(root + "/en_US/dict.bin")) {
        state.SkipWithError("no language directory (run scripts/english-language.sh)");
        return;
    }
    for (auto _ : state) {
        orvane2::EnglishTextAnalyzer analyzer;
        if (!analyzer.Load(root, "")) state.SkipWithError("the language does not load");
    }
}

void BM_LoadSampleLanguage(benchmark::State& state) { Load(state, SampleRoot()); }
BENCHMARK(BM_LoadSampleLanguage)->Unit(benchmark::kMillisecond);

void BM_LoadFullLanguage(benchmark::State& state) { Load(state, FullRoot()); }
BENCHMARK(BM_LoadFullLanguage)->Unit(benchmark::kMillisecond);

void Analyze(benchmark::State& state, const std::string& root) {
    orvane2::EnglishTextAnalyzer analyzer;
    if (!std::filesystem::exists(root + "/en_US/dict.bin") || !analyzer.Load(root, "")) {
        state.SkipWithError("no language directory (run scripts/english-language.sh)");
        return;
    }
    for (auto _ : state) {
        orvane2::StructuredText text;
        text.GetDataManager().InsertWord(0, kProse, false, false);
        benchmark::DoNotOptimize(analyzer.Analyze(text, nullptr));
    }
}

void BM_AnalyzeProseSample(benchmark::State& state) { Analyze(state, SampleRoot()); }
BENCHMARK(BM_AnalyzeProseSample)->Unit(benchmark::kMillisecond);

void BM_AnalyzeProseFull(benchmark::State& state) { Analyze(state, FullRoot()); }
BENCHMARK(BM_AnalyzeProseFull)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
