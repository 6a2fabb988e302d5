/*
 * Converts a public HTS voice into the files our engine loads. ParseHtsVoice cuts the file into
 * header lines and data parts; ConvertVoice rewrites the questions over our labels, has the engine
 * load the result as a check, and packs the trees, Gaussians and windows into one model blob whose
 * nodes refer to a shared question list. VoiceData wraps the configuration, that list and the
 * rewritten voice block into one byte string, and WriteVoiceFolder puts everything on disk. The
 * question list ties the outputs together: its order and size must be the same in the blob and in
 * the configuration. Failures the code detects are thrown as std::runtime_error.
 */
#include "tools/htsvoice/voice_converter.h"

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "engine/foundation/configuration.h"
#include "engine/foundation/file_stream.h"
#include "engine/foundation/memory_stream.h"
#include "engine/foundation/stream_decryptor.h"
#include "engine/hmm/hmm_model.h"
#include "engine/hmm/hmm_tree.h"
#include "engine/hmm/hmm_voice.h"
#include "engine/label/label_analyzer.h"
#include "engine/label/label_formats.h"
#include "engine/label/label_pattern.h"
#include "tools/htsvoice/hts_model_format.h"
#include "tools/htsvoice/question_rewriter.h"
#include "tools/voicegen/voice_package_writer.h"

namespace htsvoice {

namespace {

std::runtime_error Fault(const std::string& what) { return std::runtime_error("htsvoice: " + what); }

std::string Trim(const std::string& text) {
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t' || text[b] == '\r')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\r')) --e;
    return text.substr(b, e - b);
}

// Digits only, so signs and blanks are refused, and at most 18 of them, which always fits 64 bits.
// A header key that is missing reads as an empty string and is therefore reported here.
std::uint64_t ToNumber(const std::string& text, const std::string& what) {
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        throw Fault(what + " is not a number: \"" + text + "\"");
    return std::stoull(text);
}

// Lowest byte first whatever the host's byte order: 258 is written as 02 01 00 00. The signed and
// float writers go through here too, so the whole blob has one byte order.
void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutI32(std::string& out, std::int32_t v) { PutU32(out, static_cast<std::uint32_t>(v)); }
void PutF32(std::string& out, float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    PutU32(out, bits);
}

// "3 -0.5 0 0.5": the length, then the coefficients around the centre.
std::vector<float> ParseWindow(const std::string& text) {
    // The length must be odd so that one coefficient falls on the current frame. AppendModel
    // derives the left reach from the length alone.
    std::istringstream in(text);
    int length = 0;
    if (!(in >> length) || length <= 0 || length % 2 == 0 || length > 99) throw Fault("bad window \"" + text + "\"");
    std::vector<float> coefficients(static_cast<std::size_t>(length));
    for (float& c : coefficients) {
        if (!(in >> c)) throw Fault("short window \"" + text + "\"");
    }
    return coefficients;
}

// The patterns of a list like "\"*-pau+*\",\"*-h#+*\"", rewritten.
std::vector<std::string> RewritePatternList(const std::string& list) {
    std::string name;
    std::vector<std::string> patterns;
    // The list is dressed up as a question line so that the same splitter can read it; the name is
    // a filler. An empty list is no question line and gives an empty result, which ConvertVoice
    // takes as "no such question".
    if (!SplitQuestionLine("QS list {" + list + "}", name, patterns)) return {};
    std::vector<std::string> out;
    for (const std::string& p : patterns) {
        for (const std::string& q : RewritePattern(p)) {
            bool seen = false;
            for (const std::string& o : out) seen = seen || o == q;
            if (!seen) out.push_back(q);
        }
    }
    return out;
}

// The quoted form goes back into a voice header; the plain form serves as the key and the body of
// a network question.
std::string JoinPatterns(const std::vector<std::string>& patterns, bool quoted) {
    std::string out;
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        if (i) out += ",";
        out += quoted ? "\"" + patterns[i] + "\"" : patterns[i];
    }
    return out;
}

// The network question set: each distinct pattern list once, in the order
// the trees name them.
class QuestionSet {
public:
    // Equality is judged on the pattern list, in its order, and not on the name: a second question
    // with the same list gets the first one's number and its name is dropped. Since the number is
    // the position in lines_, entries must never be removed or reordered.
    std::uint32_t Add(const std::string& name, const std::vector<std::string>& patterns) {
        const std::string key = JoinPatterns(patterns, false);
        const auto it = index_.find(key);
        if (it != index_.end()) return it->second;
        const auto number = static_cast<std::uint32_t>(lines_.size());
        // The compiler reads some name prefixes as position questions: ours
        // start with "HTS".
        lines_.push_back("HTS" + std::to_string(number) + "_" + name + " {" + key + "}");
        index_.emplace(key, number);
        return number;
    }
    std::size_t Size() const { return lines_.size(); }
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    std::map<std::string, std::uint32_t> index_;
    std::vector<std::string> lines_;
};

// Each model has its own question numbering, given by the engine. question_map leads from there to
// the numbering shared by all models, which is the one written to the blob.
struct LoadedModel {
    explicit LoadedModel(orvane2::LabelPatternPool* pool) : model(pool) {}
    orvane2::HmmModel model;
    std::vector<std::uint32_t> question_map;  // model question -> network question
    std::vector<std::vector<float>> windows;
};

// Loads one tree and PDF pair through the engine's own reader, then goes over the tree text again
// to link each engine question number to its entry in the shared set. The trees must already be
// rewritten, since their patterns go into the set as they stand.
std::unique_ptr<LoadedModel> LoadModel(orvane2::LabelPatternPool* pool, QuestionSet& questions,
                                       const std::string& tree_text, const std::string& pdf_bytes,
                                       std::uint32_t dimensions, std::uint32_t window_count, bool msd,
                                       const std::string& what) {
    auto loaded = std::make_unique<LoadedModel>(pool);
    orvane2::MemoryStream text;
    text.Write(tree_text.data(), tree_text.size());
    // The write leaves the position at the end, so the stream is rewound before the engine reads
    // it.
    text.Seek(0, orvane2::FROM_BEGIN);
    if (!loaded->model.LoadTrees(text, tree_text.size())) throw Fault("the engine refuses the trees of " + what);
    orvane2::MemoryStream pdfs;
    pdfs.Write(pdf_bytes.data(), pdf_bytes.size());
    pdfs.Seek(0, orvane2::FROM_BEGIN);
    if (!loaded->model.LoadPdfs(pdfs, pdf_bytes.size(), dimensions, window_count, msd))
        throw Fault("the engine refuses the PDFs of " + what);
    const orvane2::HmmQuestionTable& table = loaded->model.GetQuestions();
    // All ones marks a question whose line has not been met yet.
    loaded->question_map.assign(table.GetTable().GetQuestionCount(), 0xFFFFFFFFu);
    std::istringstream lines(tree_text);
    std::string line;
    while (std::getline(lines, line)) {
        std::string name;
        std::vector<std::string> patterns;
        if (!SplitQuestionLine(line, name, patterns)) continue;
        std::uint32_t number = 0;
        if (!table.GetQuestionNumber(name, &number) || number >= loaded->question_map.size())
            throw Fault("question " + name + " of " + what + " is not in the engine's table");
        // New questions are numbered as their lines are met, so the order in which models are
        // loaded fixes the numbers in the blob and in the question text.
        loaded->question_map[number] = questions.Add(name, patterns);
    }
    return loaded;
}

// Writes the sizes, the PDF values, the trees and then the windows, with a count ahead of each
// variable part so that a reader can walk the blob without an index. Changing the order or a width
// here changes the file format.
void AppendModel(std::string& out, const LoadedModel& m) {
    const orvane2::HmmModel& model = m.model;
    PutU32(out, model.GetVectorLength());
    PutU32(out, model.GetWindowCount());
    PutU32(out, model.IsMsd() ? 1 : 0);
    PutU32(out, static_cast<std::uint32_t>(model.GetPdfCount()));
    for (float f : model.GetPdfData()) PutF32(out, f);
    const std::size_t trees = model.GetTreeCount();
    const std::vector<std::uint32_t>& offsets = model.GetOffsets();
    PutU32(out, static_cast<std::uint32_t>(trees));
    for (std::size_t t = 0; t < trees; ++t) {
        const orvane2::HmmTree& tree = model.GetTree(t);
        PutU32(out, tree.GetState());
        // A tree beyond the end of the offset list gets 0.
        PutU32(out, t < offsets.size() ? offsets[t] : 0);
        const std::vector<std::uint32_t>& qs = tree.GetQuestions();
        const std::vector<std::int32_t>& children = tree.GetChildren();
        PutU32(out, static_cast<std::uint32_t>(qs.size()));
        // A tree without questions is a single leaf: a question count of 0 is followed by one
        // value, not by a question and two children.
        if (qs.empty()) {
            PutI32(out, children.empty() ? 0 : children[0]);
            continue;
        }
        for (std::size_t k = 0; k < qs.size(); ++k) {
            if (qs[k] >= m.question_map.size()) throw Fault("a tree node names no question");
            PutU32(out, m.question_map[qs[k]]);
            // The children of node k lie side by side at 2k and 2k + 1, so node 3 has entries 6
            // and 7. The engine's order of the two is kept.
            PutI32(out, children[2 * k]);
            PutI32(out, children[2 * k + 1]);
        }
    }
    PutU32(out, static_cast<std::uint32_t>(m.windows.size()));
    for (const std::vector<float>& w : m.windows) {
        // The left reach is minus half the length, rounded down: 3 coefficients start at frame -1
        // and 5 at frame -2. The global-variance models carry no windows and write a count of 0
        // above.
        PutI32(out, -static_cast<std::int32_t>(w.size() / 2));
        PutU32(out, static_cast<std::uint32_t>(w.size()));
        for (float c : w) PutF32(out, c);
    }
}

}  // namespace

// The first entry with the key wins, and a missing key gives an empty string, the same as an empty
// value.
std::string HtsVoiceFile::Global(const std::string& key) const {
    for (const auto& [k, v] : globals) {
        if (k == key) return v;
    }
    return {};
}

// The colon must follow the key directly, so a key that is only the beginning of a longer one does
// not match. The size test comes first and keeps the index of the colon inside the line.
std::string HtsVoiceFile::Stream(const std::string& key) const {
    for (const std::string& line : stream_lines) {
        if (line.size() > key.size() && line.compare(0, key.size(), key) == 0 && line[key.size()] == ':')
            return line.substr(key.size() + 1);
    }
    return {};
}

// The pointer leads into this object's own list, so it is good only while the object lives and its
// parts are not changed. Null means the key is absent.
const std::vector<std::string>* HtsVoiceFile::Part(const std::string& key) const {
    for (const auto& [k, v] : parts) {
        if (k == key) return &v;
    }
    return nullptr;
}

// The header is text up to the first [DATA] line; all that follows is raw bytes, addressed by the
// ranges under [POSITION]. Every range is checked before it is cut out, so a part is never shorter
// than its range says.
HtsVoiceFile ParseHtsVoice(const std::string& bytes) {
    static const std::string kData = "[DATA]\n";
    const std::size_t data_mark = bytes.find(kData);
    if (data_mark == std::string::npos) throw Fault("no [DATA] section");
    const std::size_t data_begin = data_mark + kData.size();
    const std::uint64_t data_size = bytes.size() - data_begin;
    HtsVoiceFile file;
    std::istringstream header(bytes.substr(0, data_mark));
    std::string line, section;
    while (std::getline(header, line)) {
        line = Trim(line);
        if (line.empty()) continue;
        if (line.front() == '[' && line.back() == ']') {
            section = line;
            continue;
        }
        // Stream lines are kept whole because ConvertVoice hands them on unchanged; Stream() looks
        // for the colon only when asked.
        if (section == "[STREAM]") {
            file.stream_lines.push_back(line);
            continue;
        }
        // Only the first colon splits the line, because values may hold colons themselves, as
        // label patterns with "/A:" do.
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) throw Fault("header line without ':': " + line);
        const std::string key = line.substr(0, colon);
        const std::string value = line.substr(colon + 1);
        if (section == "[GLOBAL]") {
            file.globals.emplace_back(key, value);
        } else if (section == "[POSITION]") {
            std::vector<std::string> pieces;
            std::istringstream ranges(value);
            std::string range;
            // One key can list several ranges, for example one for each window of a stream, and
            // their order is kept.
            while (std::getline(ranges, range, ',')) {
                const std::size_t dash = range.find('-');
                if (dash == std::string::npos) throw Fault("bad range " + range + " of " + key);
                const std::uint64_t first = ToNumber(Trim(range.substr(0, dash)), key);
                const std::uint64_t last = ToNumber(Trim(range.substr(dash + 1)), key);
                // Both ends are inclusive and count from the first data byte: 0-9 is ten bytes,
                // and with 10 bytes of data 0-10 is refused. An empty data section refuses every
                // range.
                if (first > last || last >= data_size) throw Fault("range " + range + " of " + key + " lies outside the data");
                pieces.push_back(bytes.substr(data_begin + first, last - first + 1));
            }
            file.parts.emplace_back(key, std::move(pieces));
        } else {
            throw Fault("line outside a known section: " + line);
        }
    }
    if (file.globals.empty() || file.parts.empty()) throw Fault("no [GLOBAL] or [POSITION] section");
    return file;
}

// The steps depend on each other: the header gives the dimensions, the rewritten parts feed both
// the voice block and the models, and the question count is final only after the last question is
// added.
ConvertedVoice ConvertVoice(const std::string& htsvoice_bytes) {
    const HtsVoiceFile file = ParseHtsVoice(htsvoice_bytes);
    ConvertedVoice out;
    out.sampling_frequency = static_cast<std::uint32_t>(ToNumber(file.Global("SAMPLING_FREQUENCY"), "SAMPLING_FREQUENCY"));
    out.frame_period = static_cast<std::uint32_t>(ToNumber(file.Global("FRAME_PERIOD"), "FRAME_PERIOD"));
    out.states = static_cast<std::uint32_t>(ToNumber(file.Global("NUM_STATES"), "NUM_STATES"));
    if (out.states == 0 || out.states > 16) throw Fault("NUM_STATES out of range");
    if (out.frame_period == 0 || out.sampling_frequency == 0) throw Fault("no sampling frequency or frame period");
    out.mcp_dimensions = static_cast<std::uint32_t>(ToNumber(file.Stream("VECTOR_LENGTH[MCP]"), "VECTOR_LENGTH[MCP]"));
    if (out.mcp_dimensions < 2 || out.mcp_dimensions > 200) throw Fault("MCP order out of range");
    if (ToNumber(file.Stream("VECTOR_LENGTH[LF0]"), "VECTOR_LENGTH[LF0]") != 1 || file.Stream("IS_MSD[LF0]") != "1" ||
        file.Stream("IS_MSD[MCP]") != "0") {
        throw Fault("the voice needs an MCP stream and a one-dimensional multi-space LF0 stream");
    }
    const std::string option = file.Stream("OPTION[MCP]");
    // Everything after "ALPHA=" is kept as text, so the number reaches the configuration without
    // rounding. An option that does not begin with it gives 0.42.
    out.alpha = option.rfind("ALPHA=", 0) == 0 ? Trim(option.substr(6)) : "0.42";

    // The voice block again, with every question over our labels.
    voicegen::VoiceWriter writer;
    for (const auto& [key, value] : file.globals) {
        // This global is handled as a list of label patterns, so it needs the same rewriting as
        // the trees.
        if (key == "GV_OFF_CONTEXT")
            writer.SetGlobal(key, JoinPatterns(RewritePatternList(value), true));
        else
            writer.SetGlobal(key, value);
    }
    for (const std::string& line : file.stream_lines) writer.AddStreamLine(line);
    std::map<std::string, std::vector<std::string>> rewritten;
    for (const auto& [key, pieces] : file.parts) {
        for (const std::string& piece : pieces) {
            // Parts with TREE in their key are question text; PDFs and windows are copied byte for
            // byte. The results are also kept by key, so the model blob is built from the same
            // trees as the voice block.
            const bool tree = key.find("TREE") != std::string::npos;
            std::string bytes = tree ? RewriteTreeText(piece) : piece;
            rewritten[key].push_back(bytes);
            writer.AddPart(key, bytes);
        }
    }
    out.hmm_block = writer.Build(false);

    orvane2::LabelAnalyzer analyzer;
    // The format must be ours before anything is loaded, since the rewritten questions are written
    // over our layout.
    analyzer.SetFormat(std::string(orvane2::kTalkerLabelFormat));
    {
        orvane2::MemoryStream block;
        block.Write(out.hmm_block.data(), out.hmm_block.size());
        block.Seek(0, orvane2::FROM_BEGIN);
        // This voice serves only as a trial load and goes away at the end of the block; the bytes
        // in hmm_block are what is passed on.
        orvane2::HmmVoice check(&analyzer);
        if (!check.Load(block)) throw Fault("the engine refuses the rewritten voice");
    }

    // Declared before the models that are given its address, so it is destroyed after them.
    orvane2::LabelPatternPool pool(&analyzer);
    QuestionSet questions;
    // Returns a reference into rewritten, which is not changed after this point. A missing part
    // and one with several pieces are both refused, since each model takes exactly one tree text
    // and one PDF block.
    auto one = [&](const std::string& key) -> const std::string& {
        const auto it = rewritten.find(key);
        if (it == rewritten.end() || it->second.size() != 1) throw Fault("the voice has no single " + key);
        return it->second.front();
    };
    struct Spec {
        const char* pdf;
        const char* tree;
        const char* windows;
        std::uint32_t dimensions;
        bool msd;
    };
    // The row order is the order of the models in the blob and also decides how questions are
    // numbered. Log F0 is multi-space as a stream, but its global variance is not.
    const Spec specs[kModelCount] = {
        {"STREAM_PDF[MCP]", "STREAM_TREE[MCP]", "STREAM_WIN[MCP]", out.mcp_dimensions, false},
        {"STREAM_PDF[LF0]", "STREAM_TREE[LF0]", "STREAM_WIN[LF0]", 1, true},
        {"GV_PDF[MCP]", "GV_TREE[MCP]", nullptr, out.mcp_dimensions, false},
        {"GV_PDF[LF0]", "GV_TREE[LF0]", nullptr, 1, false},
    };
    std::vector<std::unique_ptr<LoadedModel>> models;
    for (const Spec& spec : specs) {
        std::vector<std::vector<float>> windows;
        if (spec.windows != nullptr) {
            const auto it = rewritten.find(spec.windows);
            if (it == rewritten.end() || it->second.empty()) throw Fault(std::string("no ") + spec.windows);
            for (const std::string& w : it->second) windows.push_back(ParseWindow(w));
        }
        // Global variance has no delta windows, so its PDFs are read as if there were a single
        // window.
        const std::uint32_t window_count = spec.windows != nullptr ? static_cast<std::uint32_t>(windows.size()) : 1;
        auto model = LoadModel(&pool, questions, one(spec.tree), one(spec.pdf), spec.dimensions, window_count,
                               spec.msd, spec.tree);
        model->windows = std::move(windows);
        for (std::size_t t = 0; t < model->model.GetTreeCount(); ++t) {
            // States count from 0 here: a voice with 5 states accepts trees for 0 to 4.
            if (model->model.GetTree(t).GetState() >= out.states)
                throw Fault(std::string("a tree of ") + spec.tree + " serves no state of the voice");
        }
        models.push_back(std::move(model));
    }
    const std::vector<std::string> gv_off = RewritePatternList(file.Global("GV_OFF_CONTEXT"));
    // Added after all trees, so it gets the last number, unless a tree already asks the same list;
    // then it shares that number. -1 means the voice has no such list.
    const std::int32_t gv_off_question =
        gv_off.empty() ? -1 : static_cast<std::int32_t>(questions.Add("GV_OFF_CONTEXT", gv_off));

    out.phoneme_questions = questions.Size();
    out.questions = "# questions of the converted HTS voice\n";
    // HTS numbers the emitting states from 2, so 5 states run from 2 to 6.
    out.questions += "Pos_C-State_in_Phone(Fw) MIN=2 MAX=" + std::to_string(out.states + 1) + "\n";
    for (const std::string& line : questions.Lines()) out.questions += line + "\n";

    // The whole array is copied by its size, so kModelMagic has to stay an array; sizeof a pointer
    // would give the wrong length.
    out.model.assign(kModelMagic, sizeof(kModelMagic));
    PutU32(out.model, out.states);
    PutU32(out.model, static_cast<std::uint32_t>(questions.Size()));
    PutI32(out.model, gv_off_question);
    for (const auto& m : models) AppendModel(out.model, *m);
    return out;
}

// The layout is the configuration, the question text behind its 8-byte size, one byte for the
// number of voices, and the voice block behind its own 8-byte size.
std::string VoiceData(const ConvertedVoice& v) {
    // One input for the state context plus one for each network question: 500 questions give 501.
    // This must agree with the two context dimensions set below.
    const std::string ffnn_in = std::to_string(1 + v.phoneme_questions);
    const std::string ffnn_out = std::to_string(kFfnnOut);
    const std::string cnn2_out = std::to_string(v.mcp_dimensions - 1 + kBands);
    const std::map<std::string, std::string> values = {
        {"SAMPLING_FREQUENCY", std::to_string(v.sampling_frequency)},
        {"FRAME_PERIOD", std::to_string(v.frame_period)},
        {"NUM_STATES", std::to_string(v.states)},
        {"ALPHA", v.alpha},
        {"LF0_CONTEXT_DIMENSIONS", "0"},
        {"SPEAKER_CONTEXT_DIMENSIONS", "0"},
        {"EMOTION_CONTEXT_DIMENSIONS", "0"},
        {"FRAME_CONTEXT_DIMENSIONS", "0"},
        {"STATE_CONTEXT_DIMENSIONS", "1"},
        {"PHONEME_CONTEXT_DIMENSIONS", std::to_string(v.phoneme_questions)},
        {"ACOUSTIC_FEATURES", "LF0,MGC,BAP"},
        {"ACOUSTIC_FEATURE_DIMENSIONS", "2," + std::to_string(v.mcp_dimensions) + "," + std::to_string(kBands)},
        {"LIBRARY_NAME", kLibraryName},
        {"FFNN_NUM_INPUT_DIMENSIONS", ffnn_in},
        {"FFNN_NUM_OUTPUT_DIMENSIONS", ffnn_out},
        {"FFNN_SEGMENT_LENGTH", std::to_string(kFfnnSegment)},
        {"CNN1_NUM_INPUT_DIMENSIONS", ffnn_out},
        {"CNN1_NUM_OUTPUT_DIMENSIONS", std::to_string(kCnn1Out)},
        {"CNN1_SEGMENT_LENGTH", std::to_string(kCnnSegment)},
        {"CNN2_NUM_INPUT_DIMENSIONS", std::to_string(kCnn1Out + kFfnnOut)},
        {"CNN2_NUM_OUTPUT_DIMENSIONS", cnn2_out},
        {"CNN2_SEGMENT_LENGTH", std::to_string(kCnnSegment)},
    };
    orvane2::Configuration c;
    for (const auto& [key, value] : values) c.Set(key, value);
    orvane2::MemoryStream stream;
    c.ToStream(stream);
    const std::uint64_t size = v.questions.size();
    stream.Write8(&size);
    stream.Write(v.questions.data(), v.questions.size());
    const std::uint8_t one_voice = 1;
    stream.Write1(&one_voice);
    const std::uint64_t block_size = v.hmm_block.size();
    stream.Write8(&block_size);
    stream.Write(v.hmm_block.data(), v.hmm_block.size());
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
}

// voice.bin is written last, after the plugin and the model file, so a failure in an earlier step
// throws before it is opened.
void WriteVoiceFolder(const ConvertedVoice& voice, const std::string& directory, const std::string& plugin_path) {
    namespace fs = std::filesystem;
    // With an error code the file system calls do not throw on a system error, which lets the
    // failure be reported with the path. A directory that already exists is no error.
    std::error_code error;
    fs::create_directories(directory, error);
    if (error) throw Fault("cannot create " + directory);
    fs::copy_file(plugin_path, fs::path(directory) / kLibraryName, fs::copy_options::overwrite_existing, error);
    if (error) throw Fault("cannot copy " + plugin_path + " into " + directory);
    {
        const std::string path = (fs::path(directory) / kModelFileName).string();
        orvane2::OutputFile file(path);
        if (!file.IsOpen() || file.Write(voice.model.data(), voice.model.size()) != voice.model.size())
            throw Fault("cannot write " + path);
    }
    const std::string data = VoiceData(voice);
    const std::string path = (fs::path(directory) / "voice.bin").string();
    orvane2::OutputFile file(path);
    if (!file.IsOpen()) throw Fault("cannot write " + path);
    // The kind header goes first and in the clear; only the data after it is enciphered.
    const std::string header = voicegen::VoiceKindHeader(1);  // talker labels
    file.Write(header.data(), header.size());
    orvane2::WriteEncipheredBlock(file, data.data(), data.size(), orvane2::GetCipherKey());
}

}  // namespace htsvoice
