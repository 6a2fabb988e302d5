// Word-list compile time and peak memory of the package builder, over
// generated rows shaped like a full public dictionary: keys of one to eight
// characters drawn with a skewed frequency from a few thousand kanji and the
// kana, so that prefixes are shared as in real word lists, about 1.3 rows a
// key, and part-of-speech ids spread over 1,300 values. The per-row time of
// the small and the large list shows whether the build stays near-linear.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/text/utf8.h"
#include "tools/nlppack/package_source.h"

namespace {

const char* const kPos[][4] = {
    {"名詞", "一般", "*", "*"},         {"名詞", "固有名詞", "地域", "一般"}, {"名詞", "サ変接続", "*", "*"},
    {"名詞", "固有名詞", "人名", "姓"}, {"動詞", "自立", "*", "*"},           {"形容詞", "自立", "*", "*"},
    {"副詞", "一般", "*", "*"},         {"助詞", "格助詞", "一般", "*"},
};

std::string Utf8(char32_t c) {
    std::string out;
    sorvel::utf8::Append(out, c);
    return out;
}

// The text of a word list of `rows` rows, the same for every call.
std::string WordList(std::size_t rows) {
    std::mt19937 random(20261231);
    std::vector<std::string> kanji, kana;
    for (char32_t c = 0x4E00; kanji.size() < 3000; c += 7) kanji.push_back(Utf8(c));
    for (char32_t c = 0x30A1; c <= 0x30F3; ++c) kana.push_back(Utf8(c));
    // Skewed choice: low indexes far more often, as common characters are.
    auto pick = [&](const std::vector<std::string>& from) {
        std::uniform_real_distribution<double> u(0.0, 1.0);
        const double x = u(random);
        return from[static_cast<std::size_t>(x * x * x * static_cast<double>(from.size()))];
    };
    std::uniform_int_distribution<int> length(1, 8), posOf(0, 7), idOf(1, 1300), costOf(-3000, 12000),
        homographs(0, 9);
    std::string text;
    std::string key;
    for (std::size_t row = 0; row < rows; ++row) {
        // Three rows in ten repeat the key before them with another id.
        if (row == 0 || homographs(random) >= 3) {
            key.clear();
            const int n = length(random);
            const bool kanaWord = homographs(random) < 4;
            for (int i = 0; i < n; ++i) key += pick(kanaWord || i >= 2 ? kana : kanji);
        }
        std::string reading;
        for (int i = 0; i < 3; ++i) reading += pick(kana);
        const auto& pos = kPos[posOf(random)];
        const std::string id = std::to_string(idOf(random));
        text += key + "," + id + "," + id + "," + std::to_string(costOf(random)) + "," + pos[0] + "," +
                pos[1] + "," + pos[2] + "," + pos[3] + ",*,*," + key + "," + reading + "," + reading +
                ",accent=1-3:accent_con=C1\n";
    }
    return text;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void CompileWordList(benchmark::State& state) {
    const std::string text = WordList(static_cast<std::size_t>(state.range(0)));
    const std::string dir = std::string(SORVEL_TEST_OUTPUT_DIR) + "/nlppack_bench";
    std::filesystem::create_directories(dir);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::vector<std::string> errors;
        const nlppack::Members set =
            nlppack::CompileWordList("bench.csv", text, "smecab/sys", dir + "/set", errors);
        if (!errors.empty()) state.SkipWithError(errors.front().c_str());
        for (const auto& m : set) bytes += m.second.size();
        benchmark::DoNotOptimize(set.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["package_MB"] = static_cast<double>(bytes) / static_cast<double>(state.iterations()) / 1e6;
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(CompileWordList)->Arg(20000)->Arg(40000)->Arg(400000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
