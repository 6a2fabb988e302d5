// End to end through the exported interface: writes the sample English
// language directory and the demo voice (whose model plug-in is wrapped by
// a timing plug-in), speaks a fixed text and prints the CPU seconds per
// second of audio, with the model plug-in's own time apart from the
// engine's, and the peak memory of the process.
//
//   bench_e2e [--library ENGINE.so] [--model PLUGIN.so] [--repeat N] [--copies N] [--work DIR]
//             [--lang-dir ROOT]
//
// --lang-dir speaks with the language directory ROOT/en_US (the full one of
// scripts/english-language.sh is out/lang) instead of the sample.
// --repeat speaks the text N times, one job each; --copies makes one job
// speak N copies of it in a row (one long utterance, for peak memory).
//
// The engine library is opened with dlopen, so one build of this program
// can measure another build's library (same interface).
#include <dlfcn.h>
#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/api/sorvel_api.h"
#include "tools/demovoice/demo_voice_writer.h"
#include "bench/support/english_prose.h"
#include "tools/langgen/en_directory_writer.h"

namespace {

namespace fs = std::filesystem;

// About 150 words of plain prose; unknown words go through the sample
// language's letter-to-sound rules.
constexpr const char* kText = bench::kEnglishProse;

struct Api {
    int (*Init)(const InitConfig*);
    int (*End)(void);
    int (*GetParam)(ParameterBlock*, uint32_t*);
    int (*SetParam)(const ParameterBlock*);
    int (*LangLoad)(const char*, const char*);
    int (*VoiceLoadFromFullPath)(const char*);
    int (*TextToSpeech)(int64_t*, const char*, const JobParam*, const char*, const double*, int32_t,
                        const double*, int32_t, const double*, int32_t);
    int (*GetData)(int32_t, int16_t*, uint32_t, uint32_t*);
    int (*CloseSpeech)(int32_t);
};

template <typename F>
bool Bind(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    if (function == nullptr) std::fprintf(stderr, "bench_e2e: %s missing\n", name);
    return function != nullptr;
}

Api g_api;
std::mutex g_mutex;
std::condition_variable g_changed;
bool g_ended = false;
std::uint64_t g_samples = 0;

void Drain(int64_t job) {
    int16_t part[4096];
    uint32_t got = 0;
    while (g_api.GetData(static_cast<int32_t>(job), part, 4096, &got) == SORVEL_OK && got > 0) {
        std::lock_guard<std::mutex> hold(g_mutex);
        g_samples += got;
    }
}

// Drains on every chunk, as a streaming host does.
void OnWaveform(int32_t code, int64_t job, uint64_t, int64_t) {
    Drain(job);
    if (code == SORVEL_WAVE_END) {
        std::lock_guard<std::mutex> hold(g_mutex);
        g_ended = true;
        g_changed.notify_all();
    }
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

bool Speak(const char* text) {
    {
        std::lock_guard<std::mutex> hold(g_mutex);
        g_ended = false;
        g_samples = 0;
    }
    JobParam mode = {11};
    int64_t job = 0;
    const int rc = g_api.TextToSpeech(&job, "lang", &mode, text, nullptr, 0, nullptr, 0, nullptr, 0);
    if (rc != SORVEL_OK) {
        std::fprintf(stderr, "bench_e2e: SorvelAPI_TextToSpeech failed (%d)\n", rc);
        return false;
    }
    std::unique_lock<std::mutex> hold(g_mutex);
    const bool ended = g_changed.wait_for(hold, std::chrono::minutes(10), [] { return g_ended; });
    hold.unlock();
    Drain(job);
    g_api.CloseSpeech(static_cast<int32_t>(job));
    if (!ended) std::fprintf(stderr, "bench_e2e: no end of speech\n");
    return ended;
}

}  // namespace

int main(int argc, char** argv) {
    std::string library = BENCH_E2E_ENGINE_LIBRARY;
    std::string model = BENCH_E2E_MODEL_PLUGIN;
    std::string work = (fs::temp_directory_path() / "sorvel_bench_e2e").string();
    int repeat = 5;
    int copies = 1;
    std::string lang;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--library")
            library = argv[i + 1];
        else if (option == "--model")
            model = argv[i + 1];
        else if (option == "--repeat")
            repeat = std::atoi(argv[i + 1]);
        else if (option == "--copies")
            copies = std::atoi(argv[i + 1]);
        else if (option == "--work")
            work = argv[i + 1];
        else if (option == "--lang-dir")
            lang = argv[i + 1];
        else {
            std::fprintf(
                stderr,
                "usage: bench_e2e [--library ENGINE.so] [--model PLUGIN.so] [--repeat N] [--copies N] [--work DIR] "
                "[--lang-dir ROOT]\n");
            return 2;
        }
    }
    if (argc % 2 == 0 || repeat < 1 || copies < 1) {
        std::fprintf(
            stderr,
            "usage: bench_e2e [--library ENGINE.so] [--model PLUGIN.so] [--repeat N] [--copies N] [--work DIR] "
                "[--lang-dir ROOT]\n");
        return 2;
    }
    std::string text;
    for (int i = 0; i < copies; ++i) text += (i > 0 ? " " : "") + std::string(kText);

    // The language directory and the voice, its plug-in the timing wrapper.
    std::error_code error;
    fs::remove_all(work, error);
    const fs::path voice_dir = fs::path(work) / "voices" / "demo";
    try {
        if (lang.empty()) {
            lang = work + "/lang";
            langgen::WriteDirectory(langgen::BuildDirectory(langgen::SampleDescription()), lang);
        }
        demovoice::WriteDemoVoice(voice_dir.string(), BENCH_E2E_TIMING_PLUGIN);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_e2e: %s\n", e.what());
        return 1;
    }
    fs::copy_file(model, voice_dir / "timed_real_model.so", fs::copy_options::overwrite_existing, error);
    if (error) {
        std::fprintf(stderr, "bench_e2e: cannot copy %s\n", model.c_str());
        return 1;
    }

    void* engine = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (engine == nullptr) {
        std::fprintf(stderr, "bench_e2e: %s\n", dlerror());
        return 1;
    }
    bool bound = Bind(engine, "SorvelAPI_Init", g_api.Init) & Bind(engine, "SorvelAPI_End", g_api.End) &
                 Bind(engine, "SorvelAPI_GetParam", g_api.GetParam) &
                 Bind(engine, "SorvelAPI_SetParam", g_api.SetParam) &
                 Bind(engine, "SorvelAPI_LangLoad", g_api.LangLoad) &
                 Bind(engine, "SorvelAPI_VoiceLoadFromFullPath", g_api.VoiceLoadFromFullPath) &
                 Bind(engine, "SorvelAPI_TextToSpeech", g_api.TextToSpeech) &
                 Bind(engine, "SorvelAPI_GetData", g_api.GetData) &
                 Bind(engine, "SorvelAPI_CloseSpeech", g_api.CloseSpeech);
    if (!bound) return 1;

    const std::string voice_root = (fs::path(work) / "voices").string();
    InitConfig config = {0, voice_root.c_str()};
    int rc = g_api.Init(&config);
    if (rc == SORVEL_OK) rc = g_api.LangLoad((lang + "/en_US").c_str(), "lang");
    if (rc == SORVEL_OK) rc = g_api.VoiceLoadFromFullPath((voice_dir / "voice.bin").c_str());
    uint32_t size = 0;
    g_api.GetParam(nullptr, &size);
    std::vector<unsigned char> block_bytes(size);
    auto* block = reinterpret_cast<ParameterBlock*>(block_bytes.data());
    block->size = size;
    if (rc == SORVEL_OK) rc = g_api.GetParam(block, &size);
    if (rc == SORVEL_OK) {
        block->waveformCallback = OnWaveform;
        rc = g_api.SetParam(block);
    }
    if (rc != SORVEL_OK) {
        std::fprintf(stderr, "bench_e2e: setting up the engine failed (%d)\n", rc);
        return 1;
    }

    // The engine opened the wrapper by this path; opening it again gives the
    // same loaded copy and its counters.
    void* timing = dlopen((voice_dir / "demo_acoustic.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    auto model_ns = timing
                        ? reinterpret_cast<std::uint64_t (*)()>(dlsym(timing, "SorvelBenchModelNanoseconds"))
                        : nullptr;
    if (model_ns == nullptr) {
        std::fprintf(stderr, "bench_e2e: the timing plug-in is not loaded\n");
        return 1;
    }

    if (!Speak(kText)) return 1;  // warm-up: first-use costs out of the figures
    const double cpu_before = CpuSeconds();
    const std::uint64_t model_before = model_ns();
    std::uint64_t samples = 0;
    for (int i = 0; i < repeat; ++i) {
        if (!Speak(text.c_str())) return 1;
        samples += g_samples;
    }
    const double cpu = CpuSeconds() - cpu_before;
    const double model_cpu = static_cast<double>(model_ns() - model_before) / 1e9;
    const double audio = static_cast<double>(samples) / 48000.0;
    g_api.End();

    std::printf("library            %s\n", library.c_str());
    std::printf("text               %zu characters, spoken %d times\n", text.size(), repeat);
    std::printf("audio              %.2f s\n", audio);
    std::printf("cpu total          %.3f s  (%.4f s per audio s)\n", cpu, cpu / audio);
    std::printf("cpu model plug-in  %.3f s  (%.4f s per audio s)\n", model_cpu, model_cpu / audio);
    std::printf("cpu engine         %.3f s  (%.4f s per audio s)\n", cpu - model_cpu,
                (cpu - model_cpu) / audio);
    std::printf("peak memory        %.1f MB (maximum resident set of the process)\n", PeakMegabytes());
    // With --copies 9 --repeat 1 (one job of about 7 minutes) this is the
    // figure a long utterance costs.
    std::printf("peak per audio s   %.3f MB\n", PeakMegabytes() / (audio / repeat));
    fs::remove_all(work, error);
    return 0;
}
