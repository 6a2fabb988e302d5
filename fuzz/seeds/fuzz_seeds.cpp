// fuzz_seeds OUTDIR: writes a few well-formed inputs for every fuzz target
// into OUTDIR/<target>/, made with the engine's own writers.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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
#include "engine/frontend/toolkit/candidate_table.h"
#include "engine/frontend/toolkit/full_ngrammar.h"
#include "engine/frontend/toolkit/id_table.h"
#include "engine/frontend/toolkit/streamable_string_list.h"
#include "engine/frontend/toolkit/string_id_tree.h"
#include "engine/frontend/toolkit/word_dictionary.h"
#include "engine/hmm/hmm_voice_set.h"
#include "engine/hmm/question_table.h"
#include "engine/label/label_analyzer.h"
#include "engine/label/label_formats.h"
#include "engine/label/label_pattern.h"
#include "engine/pipeline/matrix.h"
#include "nlp/util/encoding.h"
#include "tests/nlp/bancha/fixtures/number_sentence.h"
#include "tests/nlp/support/alphabet_model_fixture.h"
#include "tests/nlp/support/smecab_fixture.h"
#include "tests/nlp/support/svm_model_writer.h"
#include "tests/nlp/support/tar_writer.h"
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

// The first byte picks the reader (see the target).
void ToolkitTables() {
    orvane2::StringIdTree tree;
    for (const char* word : {"the", "then", "cat", "\xff\x01", "a"}) tree.Add(word);
    Write("toolkit_tables", "tree.bin", std::string(1, '\0') + Stored(tree) + "the\nthere\ncat\nzz");
    orvane2::StreamableStringList list;
    list.Add("");
    list.Add("alpha");
    list.Add("beta");
    Write("toolkit_tables", "list.bin", std::string(1, '\x01') + Stored(list));
    orvane2::IdTable ids;
    ids.Add(0, 1, 2);
    ids.Add(0, 70000, 3);
    ids.Add(2, 5, 0xFFFFFFFFu);
    Write("toolkit_tables", "id_table.bin", std::string(1, '\x02') + Stored(ids));
    orvane2::CandidateTable candidates;
    candidates.Add(0, 3, 0.25);
    candidates.Add(0, 1ull << 40, 0.75);
    candidates.Add(1, 7, 1.0);
    Write("toolkit_tables", "candidates.bin", std::string(1, '\x03') + Stored(candidates));
    orvane2::FullNgrammar counts({3, 3, 3});
    const std::uint64_t seq[] = {0, 1, 2};
    counts.Add(seq, 3, 2.0);
    counts.Add(seq + 1, 2, 1.0);
    Write("toolkit_tables", "counts.bin", std::string(1, '\x04') + Stored(counts) + std::string("\0\1\2", 3));
    orvane2::WordDictionary dictionary;
    orvane2::StringIdTree words;
    orvane2::MemoryStream text;
    const std::string lines = ";;; words\nrecord [r,eh,k,er,d] pos=n\nrecord [r,ih,k,ao,r,d] pos=v,p=\"1, 2\"\nlive [l,ih,v] pos=v\n";
    text.Write(lines.data(), lines.size());
    text.Seek(0, orvane2::FROM_BEGIN);
    if (dictionary.LoadText(text, words)) {
        Write("toolkit_tables", "dictionary.bin", std::string(1, '\x05') + Stored(dictionary));
    }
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
        const std::string lines =
            FilledLine(formats[i], "a") + "\n" + FilledLine(formats[i], "sil") + "\n*-a+*\n" + "x^y-*+z=w\n";
        Write("label_analyzer", "format" + std::to_string(i) + ".txt",
              std::string(1, static_cast<char>(i)) + lines);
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
    for (const char* text : {"*-a+*", "*^x-?+*", "a^b-c+d=e"})
        list.PushBack(orvane2::LabelPattern::AddPattern(pool, text));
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
        return "QS C-a {*-a+*}\nQS C-i {\"*-i+*\",\"*-e+*\"}\n{*}[2]\n{\n0 C-a -1 \"" + stream +
               "_s2_1\"\n-1 C-i " + stream + "_s2_2 " + stream + "_s2_3\n}\n";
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

// Dictionary packages in one tar archive, under a root folder and not,
// with text members that hold CR LF across the reader's 4096-byte window.
void TarPackages() {
    using nlp_test::TarArchive;
    using nlp_test::TarEntry;
    std::string crlf(4095, 'a');
    crlf += "\r\nb\r\n\r";
    Write("nlp_tar_package", "rooted.tar",
          TarArchive({TarEntry("dic", "", '5'), TarEntry("dic/a", "line one\r\nline two\n"),
                      TarEntry("boundrcx", "<BoundarySet/>", '0', "dic"), TarEntry("dic/big", crlf)}));
    TarEntry signed_sum("a", std::string(600, '\xe9'));
    signed_sum.signedChecksum = true;
    Write("nlp_tar_package", "flat.tar",
          TarArchive({signed_sum, TarEntry("l", "", '2'), TarEntry("b/c", "x")}, false));
}

// Folder packages of the dependency parser: byte 0 the shape, then
// cabochamrc, chunk.txt, dep.txt and ne.txt separated by NUL bytes.
void DirPackages() {
    const std::string chunk =
        "version: 100\ncost-factor: 1\nmaxid: 4\nxsize: 2\n\nB\nI\n\nU00:%x[0,0]\n\n0 U00:x\n2 U00:y\n\n"
        "1\n0\n0\n1\n";
    const std::string dep = "charset: UTF8\nposset: IPA\n\n0 DIST:1\n\n-1 0\n";
    const auto seed = [](char shape, const std::string& rc, const std::string& c, const std::string& d) {
        return std::string(1, shape) + rc + '\0' + c + '\0' + d + '\0';
    };
    const std::string full =
        "input-layer=1\noutput-layer=4\noutput-format=1\nchunker-model=chunk.txt\nparser-model=dep.txt\n"
        "charset=UTF8\n";
    Write("nlp_dir_package", "full", seed(0, full, chunk, dep));
    Write("nlp_dir_package", "no_parser_model",
          seed(0, "input-layer=1\noutput-layer=4\nchunker-model=chunk.txt\ncharset=UTF8\n", chunk, dep));
    Write("nlp_dir_package", "no_chunker_model",
          seed(0, "input-layer=1\noutput-layer=4\nparser-model=dep.txt\ncharset=UTF8\n", chunk, dep));
    Write("nlp_dir_package", "model_is_a_folder", seed(2, full, chunk, dep));
    Write("nlp_dir_package", "rc_is_a_folder", seed(8, full, chunk, dep));
    Write("nlp_dir_package", "no_rc", seed(16, full, chunk, dep));
    Write("nlp_dir_package", "with_ne", seed(0, full + "ne=1\nne-model=ne.txt\n", chunk, dep) + chunk);
}

std::string Sj(std::string_view utf8) { return nlp::Utf8ToCp932(utf8.data(), utf8.size(), " "); }

// The pause files in the bound target's order (rules, settings, then the
// method and model of each classifier), NUL between them.
void PauseFiles() {
    const std::string rules = Sj(
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<!-- rules -->\n<BoundarySet><Body><Alias>"
        "<PosAlias name=\"体言\"><Pos>名詞-*</Pos></PosAlias>"
        "<PosAlias name=\"テ形\"><PosList><Pos>動詞-*</Pos><Pos>助詞-接続助詞</Pos></PosList></PosAlias>"
        "</Alias><List>"
        "<Boundary name=\"読点境界\"><Pattern name=\"comma\"><PrevList><Pos>記号-読点</Pos></PrevList>"
        "</Pattern></Boundary>"
        "<Boundary name=\"非修飾境界２\"><Pattern name=\"p\"><PrevList><Pos repeat=\"+\">体言</Pos></PrevList>"
        "<Bound><Pos kanji=\"に\" pron=\"ニ\">助詞-*</Pos></Bound><NextList><Pos equal=\"not\" "
        "accent=\"exist\">テ形</Pos><Pos>文末</Pos></NextList></Pattern></Boundary>"
        "</List></Body></BoundarySet>\n");
    std::string method = "m\n21\nm\n0\nm\ncategory 0 1 2 3 4\nint 1 2 3\n";
    for (int i = 2; i < 20; ++i) method += i % 3 == 0 ? "bool\n" : "category 1 5 9\n";
    method += "none\n";
    const std::string model = "40\n1 0.5\n2 -1.25\n7 3\n39 1e-3\n";
    for (const char* mode : {"true", "mix", "ruleandlinearsand"}) {
        const std::string settings =
            Sj("# settings\n[UseCabocha]\n" + std::string(mode) +
               "\n[BoundarySet]\n非修飾境界３\nlpos=名詞-一般\nlinkplus=2..*\nmci=3..5\nmcle=1\n");
        const std::string files =
            rules + '\0' + settings + '\0' + method + '\0' + model + '\0' + method + '\0' + model;
        Write("nlp_bound_rules", std::string(mode) + ".txt", std::string(1, '\0') + files);
        Write("nlp_bound_rules", std::string(mode) + "_enciphered.txt", std::string(1, '\3') + files);
    }
}

// The number-rule files in the target's order, NUL between them; byte 0
// tells which are stored enciphered.
void NumberRuleFiles() {
    const std::string files[5] = {
        bancha_test::ReaderRules("株価読み=*;*;*;*;*\n"),
        Sj("(見出し語 方)(品詞 名詞-一般)(読み カタ)(発音 カタ)(前品詞 {名詞/[not]助詞})(後見出し {[not]a&[not]b})"
           "(後品詞Ｎ [2/4] 名詞-数)\n[END]\n"),
        Sj("[REQ]\n<IsNum>\n品詞\t名詞-数\n<End>\n<IsCnt>\n品詞\t名詞-接尾-助数詞\n<End>\n<IsAny>\n条件\tIsNum\n"
           "条件\tIsCnt\n<End>\n<IsAcc>\n結合型\tC1\n<End>\n[END]\n[JUDGE]\nCUT\tIsCnt(l) & IsNum(prev)\n"
           "TIE\tIsAny(l) & !IsAcc(n)\n[END]\n"),
        Sj("個:12\n本:7\n:\n00012:D0カ\n00012:D0こ…x\n00012:E0e-text\n00007:F5ホン\r\n"),
        Sj("[和語]\n箱\tハコ\r\n風\tカゼ\n\n[漢語]\n本\tホン\n\n[END]\n"),
    };
    std::string joined;
    for (const std::string& f : files) joined += (joined.empty() ? "" : std::string(1, '\0')) + f;
    Write("nlp_number_rules", "plain.txt", std::string(1, '\0') + joined);
    Write("nlp_number_rules", "enciphered.txt", std::string(1, '\x15') + joined);
}

// Support vector models: byte 0 picks binary (0) or text (1, 2).
void SvmModels() {
    svm_test::BinaryModel binary;
    Write("nlp_svm_model", "binary.bin", std::string(1, '\0') + binary.Bytes());
    binary.features = 3;
    binary.frequent = 3;
    binary.names = {"A", "B", "C"};
    binary.weight1 = {1, 2, 3};
    binary.weight2 = {100, 200, 400};
    binary.pairs = {{{0, 1}, 1}};
    Write("nlp_svm_model", "triangle.bin", std::string(1, '\0') + binary.Bytes());
    const std::string text =
        "degree: 2\ncharset: EUC-JP\n\n12 FH0:X\n3\tA B\n0 C\n\n0.5 3 1\n-2 7 1 3\n1e3 0 12\n";
    Write("nlp_svm_model", "text.txt", std::string(1, '\1') + text);
    Write("nlp_svm_model", "text_crlf.txt", std::string(1, '\2') + "degree: 2\r\n\r\n1 A\r\n\r\n1 1\r\n");
}

// Host texts: byte 0 the creation record, byte 1 the text format.
void HostTexts() {
    const std::string tagged =
        "今日は、東京都へ行く。#[[TOI type=jeita]]ab,c.d#[[REVERT]]\n#[[CONTEXT name=ctx]]ＡＢＣ1#[[EOS]]"
        "あ。#[[CONCAT]]い??#[[WAIT msec=200]]次#[[EOS_WAIT_LAST msec=10]]";
    Write("nlp_text", "tags.txt", std::string("\x10\0", 2) + tagged);
    Write("nlp_text", "tags_partial.txt", std::string("\x24\0", 2) + tagged);
    Write("nlp_text", "ruby.txt",
          std::string("\x42\0", 2) + "前｜漢字《かんじ》と｜東京《とうきょう》。｜空《》");
    Write("nlp_text", "zu_kana.txt", std::string("\x00\x02", 2) + "#[[TOI type=zu-kana]]<S>ア<F> イ<S>ウ");
    Write("nlp_text", "keyword_file.txt",
          std::string("\x80\0", 2) +
              "user words\n---\nＡＢＣ\nエービーシー\n---\n// note\n東京\nトーキョー\nboundary\n---\n" +
              std::string(1, '\0') + "ABCと東京。");
    const std::string numbered =
        Sj("head\nnum:3\n\n東京\r\n\nとうきょう\nnum:5\n大阪\nおおさか\nnum:6\n鍵だけ\n");
    Write("nlp_text", "phrase_file.txt", std::string("\x80\x04", 2) + numbered + '\0' + "東京と大阪。");
    const std::string pauses =
        Sj("num:1\nそして\n＜｛＆Ｐａｕ　ＭＳＥＣ＝２００＆｝＞\nnum:2\n、\n"
           "｜⌒†‡＜｛＆Ｐａｕ　ＭＳＥＣ＝５０　Ｘ＝１＆｝＞\n");
    Write("nlp_text", "pause_file.txt", std::string("\x80\x08", 2) + pauses + '\0' + "そして、次。");
    Write("nlp_text", "cp932.txt", std::string("\x19\x01", 2) + Sj("東京。#[[READPTN type=1]]ＡＢＣ、あ"));
}

// Analyzer dictionaries: byte 0 picks the member in the target's order (the
// language package's, then the user set's), one past them a text user
// dictionary. The character table is larger than any input and left out.
void AnalyzerDictionaries() {
    const std::string scratch = out_root + "/.smecab";
    ::mkdir(scratch.c_str(), 0755);
    auto members = nlp_test::LanguageMembers(scratch, "; costs\n*\t5000\t1800\r\n0 10 20\n1915 -3 4000\n");
    for (auto& m : nlp_test::BuildSet(
             scratch, "uwdic/smecab/user",
             {{"東京", "1,1,1500,名詞,一般,*,*,*,*,東京,ヒガシキョウ,ヒガシキョウ,accent=0-5:accent_con=C1"}},
             true))
        members.push_back(std::move(m));
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (members[i].second.size() > 16000) continue;
        Write("nlp_smecab_dictionary", "member" + std::to_string(i) + ".bin",
              std::string(1, static_cast<char>(i)) + members[i].second);
    }
    Write(
        "nlp_smecab_dictionary", "user_words.txt",
        std::string(1, static_cast<char>(members.size())) +
            "#my words\r\n名詞-一般;東京;3000;トウキョウ;0-4:0\n名詞-固有名詞-人名-姓;山田;2000;ヤマダ;0-3:C1\r\n;x\n\n");
    std::filesystem::remove_all(scratch);
}

// A model that reads "schmidt" by chunks with costs, a transition and a
// kana exception; and the empty model.
void AlphabetModels() {
    using nlp_test::ModelEntry;
    Write("nlp_alphabet_model", "empty.bin", nlp_test::EmptyAlphabetModel());
    Write("nlp_alphabet_model", "schmidt.bin",
          nlp_test::AlphabetModelBytes({
              {{ModelEntry{0, 2, 1, "sch"}, ModelEntry{1, 1, 1, "mi"}, ModelEntry{2, 1, 1, "dt$"},
                ModelEntry{3, 1, 1, "s"}, ModelEntry{4, 1, 1, "^"}},
               {}},
              {{ModelEntry{0, 0, 1, "sh_u_"}, ModelEntry{0, 0, 1, "m_i_"}, ModelEntry{0, 0, 1, "t_o_"},
                ModelEntry{0, 0, 1, "s_u_"}, ModelEntry{0, 0, 1, ":_"}},
               {}},
              {{ModelEntry{3, 3, 0, "5"}, ModelEntry{-1, 0, 0, "-2"}}, {}},
              {{ModelEntry{0, 0, 1, "mi"}}, {Sj("ミー")}},
          }));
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
    ToolkitTables();
    Matrices();
    ParameterBlocks();
    LabelLines();
    StructuredTexts();
    Patterns();
    Voices();
    TarPackages();
    DirPackages();
    PauseFiles();
    NumberRuleFiles();
    SvmModels();
    HostTexts();
    AnalyzerDictionaries();
    AlphabetModels();
    return 0;
}
