// SMecab analysis cost per character: a short sentence against one of a
// full window, over the tiny test dictionary. The ratio of the per-character
// times shows whether the lattice work stays linear in the sentence length.
#include <benchmark/benchmark.h>

#include "nlp/package/dir_package.h"
#include "src/frontend/smecab/smecab.h"
#include "src/frontend/smecab/smecab_dics.h"
#include "tests/nlp/support/smecab_fixture.h"

namespace {

const FE_SMecab::SMecabDics& Dics() {
    static FE_SMecab::SMecabDics* dics = [] {
        const std::string dir = nlp_test::TestDir("smecab_bench/lang");
        nlp_test::WriteMembers(dir, nlp_test::LanguageMembers(dir + "/.."));
        Kro::DirPackage package(dir);
        auto* d = new FE_SMecab::SMecabDics();
        d->Load(&package);
        return d;
    }();
    return *dics;
}

void AnalyzeRepeats(benchmark::State& state) {
    FE_SMecab::SMecab analyzer(Dics());
    std::string text;
    for (int i = 0; i < state.range(0); ++i) text += "東京に行くカタカナ";
    FE_SMecab::SMecabSentence sentence;
    sentence.text = text.data();
    sentence.length = text.size();
    for (auto _ : state) {
        FE_SMecab::SMecabAnalysisResult result;
        std::vector<fe_commlangzu::ZuMorph> morphs;
        analyzer.AnalyzeSentence(result, sentence, morphs);
        benchmark::DoNotOptimize(morphs.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 9);  // characters
}
BENCHMARK(AnalyzeRepeats)->Arg(1)->Arg(30)->Arg(270);

}  // namespace

BENCHMARK_MAIN();
