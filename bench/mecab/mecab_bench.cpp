// Analysis speed of the morphological analyzer over a generated dictionary
// of 4000 words: best path only against the variants that keep path
// records (marginals) or honour boundary constraints, and a long run of
// unknown characters. Compare the ratios within one run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/frontend/mecab/dictionary_compiler.h"
#include "engine/frontend/mecab/mecab.h"

namespace {

using namespace orvane2::open_jtalk::MeCab;
namespace fs = std::filesystem;

// Hiragana syllables U+3042 ... U+3093 as UTF-8.
std::string Kana(unsigned i) {
    const unsigned cp = 0x3042 + i % 82;
    std::string s;
    s += static_cast<char>(0xE0 | cp >> 12);
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
    return s;
}

struct Fixture {
    std::string dir;
    std::vector<std::string> words;
    std::string sentence;
    std::unique_ptr<Model> plain;
    std::unique_ptr<Model> marginal;

    Fixture() {
        dir = (fs::temp_directory_path() / "sorvel_mecab_bench").string();
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::mt19937 rng(7);
        std::ofstream csv(dir + "/words.csv");
        for (int i = 0; i < 4000; ++i) {
            std::string w;
            const int len = 1 + static_cast<int>(rng() % 4);
            for (int k = 0; k < len; ++k) w += Kana(rng());
            const int id = 1 + static_cast<int>(rng() % 3);
            csv << w << ',' << id << ',' << id << ',' << 1000 + rng() % 4000 << ",word," << i << '\n';
            words.push_back(w);
        }
        csv.close();
        std::ofstream m(dir + "/matrix.def");
        m << "4 4\n";
        for (int l = 0; l < 4; ++l)
            for (int r = 0; r < 4; ++r) m << l << ' ' << r << ' ' << (l * 37 + r * 11) % 500 << '\n';
        m.close();
        std::ofstream c(dir + "/char.def");
        c << "DEFAULT 0 1 0\nSPACE 0 1 0\nHIRAGANA 0 1 2\n0x0020 SPACE\n0x3041..0x3096 HIRAGANA\n";
        c.close();
        std::ofstream u(dir + "/unk.def");
        u << "DEFAULT,1,1,9000,unk\nSPACE,1,1,9000,unk\nHIRAGANA,1,1,9000,unk\n";
        u.close();
        const char* argv[8] = {"mecab-dict-index", "-d", dir.c_str(), "-o", dir.c_str(), "-w", "-w", "-w"};
        DictionaryIndexMain(8, argv, nullptr);
        for (int i = 0; i < 40; ++i) sentence += words[rng() % words.size()];
        const char* a[] = {"mecab", "-d", dir.c_str()};
        plain.reset(createModel(3, a));
        const char* b[] = {"mecab", "-d", dir.c_str(), "-m"};
        marginal.reset(createModel(4, b));
    }
};

Fixture& Get() {
    static Fixture f;
    return f;
}

void BM_BestPathOnly(benchmark::State& state) {
    Fixture& f = Get();
    std::unique_ptr<Tagger> tagger(f.plain->makeTagger());
    for (auto _ : state) benchmark::DoNotOptimize(tagger->parseToNodes(f.sentence.c_str()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.sentence.size()));
}
BENCHMARK(BM_BestPathOnly);

void BM_WithPathsAndMarginals(benchmark::State& state) {
    Fixture& f = Get();
    std::unique_ptr<Tagger> tagger(f.marginal->makeTagger());
    for (auto _ : state) benchmark::DoNotOptimize(tagger->parseToNodes(f.sentence.c_str()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.sentence.size()));
}
BENCHMARK(BM_WithPathsAndMarginals);

void BM_WithBoundaryConstraints(benchmark::State& state) {
    Fixture& f = Get();
    std::unique_ptr<Tagger> tagger(f.plain->makeTagger());
    std::unique_ptr<Lattice> lattice(f.plain->makeLattice());
    for (auto _ : state) {
        lattice->setText(f.sentence.c_str());
        for (std::size_t p = 0; p < f.sentence.size(); p += 30) lattice->setBoundary(p, MECAB_TOKEN_BOUNDARY);
        benchmark::DoNotOptimize(tagger->parseLattice(lattice.get()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.sentence.size()));
}
BENCHMARK(BM_WithBoundaryConstraints);

// One grouped unknown-word run of 2000 characters: every position starts a
// run, so the cost per byte shows whether the run is re-read each time.
void BM_LongUnknownRun(benchmark::State& state) {
    Fixture& f = Get();
    std::string run;
    for (int i = 0; i < 2000; ++i) run += "\xe3\x82\x94";  // U+3094, in no word
    std::unique_ptr<Tagger> tagger(f.plain->makeTagger());
    for (auto _ : state) benchmark::DoNotOptimize(tagger->parseToNodes(run.c_str()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * run.size()));
}
BENCHMARK(BM_LongUnknownRun);

}  // namespace

BENCHMARK_MAIN();
