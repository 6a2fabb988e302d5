// Parameter generation for a voice of 45 mel-cepstral dimensions and a
// multi-space log F0 at 200 frames a second, with and without global
// variance. The "audio_s" rate is seconds of speech generated per CPU
// second: the voice's whole budget is 0.02 CPU s per audio second (a rate of
// 50), so generation must stay far above it; 1 s against 20 s shows it is
// linear in the length.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "tools/htsvoice/paramgen/parameter_generation.h"

namespace {

constexpr int kFramesPerSecond = 200;

htsvoice::StreamInput Stream(int frames, int dims, bool msd, bool gv) {
    htsvoice::StreamInput in;
    in.dimensions = dims;
    in.windows = {{0, {1.0}}, {-1, {-0.5, 0.0, 0.5}}, {-1, {1.0, -2.0, 1.0}}};
    for (int t = 0; t < frames; ++t) {
        // Five-frame states, as an HMM gives: piecewise-constant means.
        const int state = t / 5;
        for (int w = 0; w < 3; ++w) {
            for (int d = 0; d < dims; ++d) {
                in.means.push_back(w == 0 ? std::sin(0.7 * state + d) : 0.01 * std::cos(state + d));
                in.variances.push_back(w == 0 ? 0.1 : 0.01);
            }
        }
        // Voiced stretches of 40 frames with 15 unvoiced between them.
        if (msd) in.voiced.push_back(t % 55 < 40 ? 1 : 0);
    }
    in.use_gv = gv;
    in.gv_mean.assign(static_cast<std::size_t>(dims), 1.0);
    in.gv_variance.assign(static_cast<std::size_t>(dims), 0.01);
    return in;
}

void BM_GenerateVoice(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0)) * kFramesPerSecond;
    const bool gv = state.range(1) != 0;
    const htsvoice::StreamInput spectrum = Stream(frames, 45, false, gv);
    const htsvoice::StreamInput pitch = Stream(frames, 1, true, gv);
    for (auto _ : state) {
        benchmark::DoNotOptimize(htsvoice::GenerateParameters(spectrum));
        benchmark::DoNotOptimize(htsvoice::GenerateParameters(pitch));
    }
    state.counters["audio_s"] = benchmark::Counter(static_cast<double>(state.range(0)) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GenerateVoice)->ArgsProduct({{1, 20}, {0, 1}})->ArgNames({"seconds", "gv"})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
