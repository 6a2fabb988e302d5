// fuzz_seeds OUTDIR: writes a few well-formed inputs for every fuzz target
// into OUTDIR/<target>/, made with the engine's own writers.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/api/parameter_block.h"
#include "engine/foundation/configuration.h"
#include "engine/foundation/memory_stream.h"
#include "engine/foundation/stream_adapters.h"
#include "engine/foundation/trie_tree.h"
#include "engine/foundation/wav_header.h"
#include "engine/hmm/hmm_voice_set.h"
#include "engine/hmm/label_pattern.h"
#include "engine/hmm/question_table.h"
#include "engine/label/label_analyzer.h"
#include "engine/label/label_formats.h"
#include "engine/pipeline/matrix.h"
#include "tools/voicegen/voice_package_writer.h"

namespace {

std::string out_root;

void Write(const std::string& target, const std::string& name, const std::string& bytes) {
    const std::string dir = out_root + "/" + target;
    ::mkdir(dir.c_str(), 0755);
    std::ofstream file(dir + "/" + name, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        std::cerr << "fuzz_seeds: cannot write " << dir << "/" << name << "\n";
        std::exit(1);
    }
}

template <typename Writable>
std::string Stored(Writable& object) {
    orvane2::MemoryStream stream;
    object.ToStream(stream);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
}

template <typename T>
std::string Bytes(const T& value) {
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

// A label line of the format with every field filled in.
std::string FilledLine(std::string_view format, const std::string& current) {
    std::string line;
    int field = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '*') {
            line += format[i];
            continue;
        }
        line += field == 2 ? current : std::to_string(field % 7);
        ++field;
    }
    return line;
}

void Configurations() {
    Write("configuration_text", "settings.txt",
          "; comment line\nvoice = \"standard\"\nrate=48000 ;;; trailing comment\nlist = a,b\\,c,d\n"
          "table = k1:v1,k2:v2\n  padded   =   ' quoted '  \nbare line\n");
    Write("configuration_text", "empty_value.txt", "key=\n=\n");
    orvane2::Configuration config;
    config.Set("voice", "standard");
    config.Set("rate", "48000");
    config.Set("table", "k1:v1,k2:v2");
    Write("configuration_binary", "three.bin", Stored(config));
    orvane2::Configuration empty;
    Write("configuration_binary", "empty.bin", Stored(empty));
}

void WavHeaders() {
    orvane2::WavHeader plain;
    plain.sampling_rate = 48000;
    plain.byte_rate = 96000;
    plain.data_chunk_size = 4;
    Write("wav_header", "pcm16.wav", Stored(plain) + std::string(4, '\0'));
    orvane2::WavHeader extended = plain;
    extended.fmt_chunk_size = 21;
    extended.extension_size = 3;
    extended.extension_bytes = {1, 2, 3};
    extended.riff_chunk_size = 36 + 6;
    Write("wav_header", "extended.wav", Stored(extended));
    // A foreign chunk between fmt and data.
    std::string with_list = Stored(plain);
    with_list.insert(36, std::string("LIST") + Bytes(std::uint32_t{3}) + "abc" + std::string(1, '\0'));
    Write("wav_header", "list_chunk.wav", with_list);
}

void Tries() {
    orvane2::TrieTree<std::uint32_t> trie;
    trie.Add("a", 1);
    trie.Add("ab", 2);
    trie.Add("\xff\x01", 3);
    trie.Add("", 4);
    Write("trie_tree", "four_keys.bin", Stored(trie) + "ab\nabc\n\xff\x01\nzz");
    orvane2::TrieTree<std::uint32_t> empty;
    Write("trie_tree", "empty.bin", Stored(empty) + "a\n");
}

void Matrices() {
    orvane2::Matrix<double> doubles(2, 3);
    for (std::uint64_t r = 0; r < 2; ++r)
        for (std::uint64_t c = 0; c < 3; ++c) doubles[r][c] = static_cast<double>(r * 3 + c) / 4.0;
    Write("matrix", "doubles.bin", std::string(1, '\x01') + Stored(doubles));
    orvane2::Matrix<std::uint64_t> counts(1, 2);
    counts[0][0] = 7;
    counts[0][1] = 9;
    Write("matrix", "counts.bin", std::string(1, '\x00') + Stored(counts));
    orvane2::Matrix<double> empty(0, 4);
    Write("matrix", "no_rows.bin", std::string(1, '\x01') + Stored(empty));
}

void ParameterBlocks() {
    const auto block_bytes = [](const std::vector<unsigned char>& block, std::uint32_t out_length,
                                std::uint32_t size_argument) {
        return Bytes(out_length) + Bytes(size_argument) + std::string(block.begin(), block.end());
    };
    ParameterBlock library;
    orvane2::FillDefaultParameterBlock(library);
    std::vector<unsigned char> one(sizeof library);
    std::memcpy(one.data(), &library, sizeof library);
    Write("parameter_block", "default.bin", block_bytes(one, 512, 512));
    // Two speaker records: 324 + 2 * 188 bytes.
    const std::uint32_t two_size = SORVEL_PARAMETER_BLOCK_SIZE(2);
    std::vector<unsigned char> two(two_size);
    std::memcpy(two.data(), &library, SORVEL_PARAMETER_BLOCK_HEADER_SIZE);
    for (std::uint32_t i = 0; i < 2; ++i) {
        const TSpeakerParam s = orvane2::DefaultSpeakerParam(i == 0 ? "first" : "second");
        std::memcpy(two.data() + SORVEL_PARAMETER_BLOCK_HEADER_SIZE + 188 * i, &s, sizeof s);
    }
    std::memcpy(two.data(), &two_size, 4);
    const std::uint32_t count = 2;
    std::memcpy(two.data() + offsetof(ParameterBlock, speakerCount), &count, 4);
    Write("parameter_block", "two_speakers.bin", block_bytes(two, two_size, two_size));
}

void LabelLines() {
    const std::string_view formats[] = {"*^*-*+*=*", orvane2::kTalkerLabelFormat,
                                        orvane2::kJapaneseTalkerLabelFormat, orvane2::kSingerLabelFormat};
    for (unsigned i = 0; i < 4; ++i) {
        const std::string lines = FilledLine(formats[i], "a") + "\n" + FilledLine(formats[i], "sil") + "\n*-a+*\n" +
                                  "x^y-*+z=w\n";
        Write("label_analyzer", "format" + std::to_string(i) + ".txt", std::string(1, static_cast<char>(i)) + lines);
    }
}

void StructuredTexts() {
    Write("structured_text", "words.txt",
          "<ap speed=\"1.5\"><w pron=\"ka\">\xe8\xb5\xa4</w> plain <word k='v' x=\"y\"/>text</ap>"
          "<acoustic_phrase>b</acoustic_phrase>&lt;");
    Write("structured_text", "plain.txt", "hello world \xe3\x81\x82");
}

void Patterns() {
    orvane2::LabelAnalyzer analyzer;
    analyzer.SetFormat("*^*-*+*=*");
    orvane2::LabelPatternPool pool(&analyzer);
    orvane2::LabelPatternList list(&pool);
    for (const char* text : {"*-a+*", "*^x-?+*", "a^b-c+d=e"}) list.PushBack(orvane2::LabelPattern::AddPattern(pool, text));
    Write("label_pattern", "three.bin", Stored(pool) + Stored(list) + "x^x-a+x=x\n*-i+*");

    orvane2::LabelPatternPool question_pool(&analyzer);
    orvane2::HmmQuestionTable questions(&question_pool);
    for (const char* line : {"C-a{*-a+*}\n", "C-i{\"*-i+*\",\"*-e+*\"}\n", "L-x{x^*}\n"}) {
        orvane2::ConverterFromStringToInputStream stream(line);
        std::string name;
        if (!questions.ReadQuestion(stream, name)) {
            std::cerr << "fuzz_seeds: question refused: " << line;
            std::exit(1);
        }
    }
    Write("question_table", "three.bin",
          Stored(question_pool) + Stored(questions) + "x^x-i+x=x\nC-a\nC-i\nnone");
}

// A seed that does not load would only teach the fuzzer the first refusal.
void WriteVoices(const std::string& name, const std::vector<std::string>& blocks) {
    const std::string package = voicegen::BuildPackage(blocks);
    orvane2::LabelAnalyzer analyzer;
    analyzer.SetFormat("*^*-*+*=*");
    orvane2::MemoryStream stream;
    stream.Write(package.data(), package.size());
    stream.Seek(0, orvane2::FROM_BEGIN);
    orvane2::HmmVoiceSet voices;
    if (!voices.Load(&analyzer, stream) || voices.GetCount() != blocks.size()) {
        std::cerr << "fuzz_seeds: voice package " << name << " does not load\n";
        std::exit(1);
    }
    Write("hmm_voice_set", name, package);
    for (std::size_t i = 0; i < voices.GetCount(); ++i)
        Write("hmm_voice_stored", name.substr(0, name.size() - 4) + "_" + std::to_string(i) + ".bin",
              Stored(voices.GetVoice(i)));
}

void Voices() {
    voicegen::VoiceWriter voice;
    voice.SetBasics(48000, 240, 5, {"mgc", "lf0"});
    const auto tree = [](const std::string& stream) {
        return "QS C-a {*-a+*}\nQS C-i {\"*-i+*\",\"*-e+*\"}\n{*}[2]\n{\n0 C-a -1 \"" + stream + "_s2_1\"\n-1 C-i " +
               stream + "_s2_2 " + stream + "_s2_3\n}\n";
    };
    const auto pdfs = [](int count, int length, bool msd) {
        std::vector<float> floats;
        for (int p = 0; p < count; ++p) {
            for (int i = 0; i < length * 3; ++i) floats.push_back(static_cast<float>(p + 1));
            for (int i = 0; i < length * 3; ++i) floats.push_back(1.0f);
            if (msd) floats.push_back(0.5f);
        }
        return floats;
    };
    voicegen::StreamDesc mgc;
    mgc.name = "mgc";
    mgc.vector_length = 2;
    mgc.windows = {"1 1", "3 -0.5 0 0.5", "3 1 -2 1"};
    mgc.model.tree_text = tree("mgc");
    mgc.model.counts = {3};
    mgc.model.floats = pdfs(3, 2, false);
    voice.AddStream(mgc);
    voicegen::StreamDesc lf0 = mgc;
    lf0.name = "lf0";
    lf0.vector_length = 1;
    lf0.msd = true;
    lf0.model.tree_text = tree("lf0");
    lf0.model.floats = pdfs(3, 1, true);
    voice.AddStream(lf0);
    voicegen::ModelDesc duration;
    duration.tree_text = tree("dur");
    duration.counts = {3};
    for (int p = 0; p < 3; ++p) {
        for (int k = 0; k < 5; ++k) duration.floats.push_back(static_cast<float>((p + 1) * (k + 1)));
        for (int k = 0; k < 5; ++k) duration.floats.push_back(1.0f);
    }
    voice.AddDurationModel("DURATION", duration);
    WriteVoices("one_voice.bin", {voice.Build(false)});
    WriteVoices("enciphered.bin", {voice.Build(true)});
    voicegen::VoiceWriter modified = voice;
    modified.AddStreamLine("USE_VOICE_MODIFICATION[DUR]:[2-6][-][0-0][MEAN][ADD]:*-a+*,0.5");
    modified.AddStreamLine("USE_VOICE_MODIFICATION[mgc]:[-][-][-][VARIANCE][MULTIPLY]:*-a+*,2");
    modified.AddStreamLine("SLUR_SMOOTHING_PATTERNS:*-a+*,*-i+*");
    WriteVoices("modified.bin", {modified.Build(false)});

    voicegen::VoiceWriter small;
    small.SetBasics(16000, 80, 5, {"mgc"});
    small.AddStreamLine("OPTION[mgc]:a=1, b = 2");
    voicegen::StreamDesc plain;
    plain.name = "mgc";
    plain.model.counts = {1};
    plain.model.floats = {4.0f, 1.0f};
    small.AddStream(plain);
    WriteVoices("two_voices.bin", {small.Build(false), voice.Build(false)});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: fuzz_seeds OUTDIR\n";
        return 2;
    }
    out_root = argv[1];
    ::mkdir(out_root.c_str(), 0755);
    Configurations();
    WavHeaders();
    Tries();
    Matrices();
    ParameterBlocks();
    LabelLines();
    StructuredTexts();
    Patterns();
    Voices();
    return 0;
}
