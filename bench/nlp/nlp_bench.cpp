// Text conversion and tar lookup costs, each as a pair to compare in one run:
// the string converter against the allocation-free chunk converter, and a
// tar member at the start of an archive against one behind 200 others.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "nlp/package/tar_file_package.h"
#include "nlp/util/encoding.h"

namespace {

std::string KanjiText() {
    std::string text;
    for (int i = 0; i < 500; ++i) text += "日本語のテキストabc";
    return text;
}

void BM_Utf8ToCp932String(benchmark::State& state) {
    const std::string text = KanjiText();
    for (auto _ : state) benchmark::DoNotOptimize(nlp::Utf8ToCp932(text.data(), text.size(), "?"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Utf8ToCp932String);

void BM_Utf8ToCp932Chunk(benchmark::State& state) {
    const std::string text = KanjiText();
    std::string out(text.size(), '\0');
    for (auto _ : state) {
        std::size_t in = text.size();
        std::size_t room = out.size();
        benchmark::DoNotOptimize(nlp::Utf8ToCp932Chunk(text.data(), in, out.data(), room, "?"));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Utf8ToCp932Chunk);

void PutOctal(char* field, std::size_t width, unsigned long long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*llo", static_cast<int>(width - 1), value);
    for (std::size_t i = 0; i + 1 < width; ++i) field[i] = text[i];
}

const std::string& ArchivePath() {
    static const std::string path = [] {
        const std::string p = (std::filesystem::temp_directory_path() / "sorvel_nlp_bench.tar").string();
        std::string archive;
        for (int i = 0; i <= 200; ++i) {
            char h[512] = {};
            const std::string name = "lang/member" + std::to_string(i);
            name.copy(h, 99);
            const std::string data(700, 'd');
            PutOctal(h + 124, 12, data.size());
            h[156] = '0';
            for (int k = 148; k < 156; ++k) h[k] = ' ';
            unsigned sum = 0;
            for (char c : h) sum += static_cast<unsigned char>(c);
            PutOctal(h + 148, 7, sum);
            archive.append(h, 512);
            archive += data;
            archive.append(1024 - data.size(), '\0');
        }
        archive.append(1024, '\0');
        std::FILE* f = std::fopen(p.c_str(), "wb");
        std::fwrite(archive.data(), 1, archive.size(), f);
        std::fclose(f);
        return p;
    }();
    return path;
}

void OpenMember(benchmark::State& state, const char* name) {
    Kro::TarFilePackage package(ArchivePath(), "lang");
    for (auto _ : state) {
        Kro::File* f = package.openFile(name, "rb");
        benchmark::DoNotOptimize(f);
        Kro::CloseFile(f);
    }
}
void BM_TarOpenFirstMember(benchmark::State& state) { OpenMember(state, "member0"); }
void BM_TarOpenMemberBehind200(benchmark::State& state) { OpenMember(state, "member200"); }
BENCHMARK(BM_TarOpenFirstMember);
BENCHMARK(BM_TarOpenMemberBehind200);

}  // namespace

BENCHMARK_MAIN();
