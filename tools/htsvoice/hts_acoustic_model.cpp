// The acoustic plug-in of a converted HTS voice. The FFNN stage walks each
// state's decision trees over the question answers the engine compiled and
// returns the chosen PDFs' numbers; the CNN stages turn the per-frame PDFs
// into smooth tracks by parameter generation (log F0 with its voiced space
// and C0 in CNN1, the other cepstral coefficients and the bands in CNN2).
// The model file is read from the plug-in's own folder, under a fixed name.
#include <dlfcn.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/dnn/model_library_abi.h"
#include "tools/htsvoice/hts_model_format.h"
#include "tools/htsvoice/paramgen/parameter_generation.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using htsvoice::kModelCount;

struct Node {
    std::uint32_t question;
    std::int32_t no, yes;
};

struct Tree {
    std::uint32_t state = 0;
    std::uint32_t first_pdf = 0;
    std::int32_t leaf = 0;  // when nodes is empty
    std::vector<Node> nodes;
};

struct Model {
    std::uint32_t dimensions = 0, windows = 0;
    bool msd = false;
    std::uint64_t floats_per_pdf = 0;
    std::uint32_t pdf_count = 0;
    std::vector<float> pdfs;
    std::vector<Tree> trees;
    std::vector<int> tree_of_state;  // -1: none
    std::vector<htsvoice::Window> window_list;

    const float* Pdf(std::uint32_t index) const {
        return index < pdf_count ? pdfs.data() + std::uint64_t{index} * floats_per_pdf : nullptr;
    }
};

class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    bool U32(std::uint32_t& v) {
        if (bytes_.size() - at_ < 4) return false;
        v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes_[at_ + static_cast<std::size_t>(i)]);
        at_ += 4;
        return true;
    }
    bool I32(std::int32_t& v) {
        std::uint32_t u = 0;
        if (!U32(u)) return false;
        std::memcpy(&v, &u, 4);
        return true;
    }
    bool F32(float& f) {
        std::uint32_t u = 0;
        if (!U32(u)) return false;
        std::memcpy(&f, &u, 4);
        return std::isfinite(f);
    }
    bool Bytes(char* out, std::size_t n) {
        if (bytes_.size() - at_ < n) return false;
        std::memcpy(out, bytes_.data() + at_, n);
        at_ += n;
        return true;
    }
    std::size_t Left() const { return bytes_.size() - at_; }

private:
    const std::string& bytes_;
    std::size_t at_ = 0;
};

struct Voice {
    std::uint32_t states = 0, questions = 0;
    std::int32_t gv_off = -1;
    float alpha = 0.0f;
    Model models[kModelCount];
};

// Every count is checked against the bytes that remain and every index
// against what it indexes, so a damaged file is refused, never followed.
bool ReadModel(Reader& r, const Voice& voice, Model& m) {
    std::uint32_t msd = 0;
    if (!r.U32(m.dimensions) || !r.U32(m.windows) || !r.U32(msd) || !r.U32(m.pdf_count)) return false;
    if (m.dimensions == 0 || m.dimensions > 1024 || m.windows == 0 || m.windows > 8 || msd > 1) return false;
    m.msd = msd == 1;
    m.floats_per_pdf = htsvoice::FloatsPerPdf(m.dimensions, m.windows, m.msd);
    if (m.pdf_count == 0 || m.pdf_count > r.Left() / 4 / m.floats_per_pdf) return false;
    m.pdfs.resize(m.pdf_count * m.floats_per_pdf);
    for (float& f : m.pdfs) {
        if (!r.F32(f)) return false;
    }
    std::uint32_t trees = 0;
    if (!r.U32(trees) || trees == 0 || trees > r.Left() / 12) return false;
    m.tree_of_state.assign(voice.states, -1);
    for (std::uint32_t t = 0; t < trees; ++t) {
        Tree tree;
        std::uint32_t nodes = 0;
        if (!r.U32(tree.state) || !r.U32(tree.first_pdf) || !r.U32(nodes)) return false;
        if (tree.state >= voice.states || tree.first_pdf >= m.pdf_count || nodes > r.Left() / 12) return false;
        const std::uint32_t room = m.pdf_count - tree.first_pdf;
        auto leaf_ok = [&](std::int32_t c) { return c >= 0 && static_cast<std::uint32_t>(c) < room; };
        if (nodes == 0) {
            if (!r.I32(tree.leaf) || !leaf_ok(tree.leaf)) return false;
        }
        for (std::uint32_t k = 0; k < nodes; ++k) {
            Node n{};
            if (!r.U32(n.question) || !r.I32(n.no) || !r.I32(n.yes)) return false;
            if (n.question >= voice.questions) return false;
            for (std::int32_t c : {n.no, n.yes}) {
                // Children point forward only, so every walk ends.
                if (c < 0 ? (static_cast<std::int64_t>(-static_cast<std::int64_t>(c)) >= nodes ||
                             -static_cast<std::int64_t>(c) <= k)
                          : !leaf_ok(c))
                    return false;
            }
            tree.nodes.push_back(n);
        }
        if (m.tree_of_state[tree.state] < 0) m.tree_of_state[tree.state] = static_cast<int>(m.trees.size());
        m.trees.push_back(std::move(tree));
    }
    std::uint32_t windows = 0;
    if (!r.U32(windows) || windows > 8) return false;
    for (std::uint32_t w = 0; w < windows; ++w) {
        htsvoice::Window window;
        std::uint32_t length = 0;
        if (!r.I32(window.left) || !r.U32(length) || length == 0 || length > 99 || window.left < -99 || window.left > 0)
            return false;
        for (std::uint32_t k = 0; k < length; ++k) {
            float c = 0;
            if (!r.F32(c)) return false;
            window.coefficients.push_back(c);
        }
        m.window_list.push_back(std::move(window));
    }
    return m.window_list.empty() || m.window_list.size() == m.windows;
}

bool ReadVoice(const std::string& path, Voice& voice) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Reader r(bytes);
    char magic[8];
    if (!r.Bytes(magic, 8) || std::memcmp(magic, htsvoice::kModelMagic, 8) != 0) return false;
    if (!r.U32(voice.states) || !r.U32(voice.questions) || !r.I32(voice.gv_off) || !r.F32(voice.alpha)) return false;
    if (!(voice.alpha > -1.0f && voice.alpha < 1.0f)) return false;
    if (voice.states == 0 || voice.states > 16 || voice.questions == 0 || voice.questions > 65536) return false;
    if (voice.gv_off >= static_cast<std::int32_t>(voice.questions) || voice.gv_off < -1) return false;
    for (Model& m : voice.models) {
        if (!ReadModel(r, voice, m)) return false;
    }
    const Model& mcp = voice.models[htsvoice::kMcp];
    const Model& lf0 = voice.models[htsvoice::kLf0];
    const Model& gv_mcp = voice.models[htsvoice::kGvMcp];
    const Model& gv_lf0 = voice.models[htsvoice::kGvLf0];
    for (const Model* m : {&mcp, &lf0}) {
        if (m->window_list.empty()) return false;
        for (int t : m->tree_of_state) {
            if (t < 0) return false;
        }
    }
    return mcp.dimensions >= 2 && !mcp.msd && lf0.dimensions == 1 && lf0.msd && gv_mcp.windows == 1 &&
           gv_mcp.dimensions == mcp.dimensions && gv_lf0.windows == 1 && gv_lf0.dimensions == 1 &&
           r.Left() == 0;
}

struct Instance {
    std::uint32_t magic = 0x48545356;
    Voice voice;
};

std::mutex g_lock;
std::vector<Instance*> g_live;

bool Valid(void* instance) {
    std::lock_guard<std::mutex> hold(g_lock);
    return instance != nullptr && std::find(g_live.begin(), g_live.end(), instance) != g_live.end();
}

std::string OwnFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OwnFolder), &info) == 0 || info.dli_fname == nullptr) return {};
    const std::string path = info.dli_fname;
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The PDF that the state's tree picks from the row's answers.
std::uint32_t Walk(const Model& m, std::uint32_t state, const float* answers) {
    const int index = state < m.tree_of_state.size() ? m.tree_of_state[state] : -1;
    const Tree& tree = m.trees[index < 0 ? 0 : static_cast<std::size_t>(index)];
    if (tree.nodes.empty()) return tree.first_pdf + static_cast<std::uint32_t>(tree.leaf);
    std::size_t node = 0;
    while (true) {
        const Node& n = tree.nodes[node];
        const std::int32_t child = answers[n.question] > 0.5f ? n.yes : n.no;
        if (child >= 0) return tree.first_pdf + static_cast<std::uint32_t>(child);
        node = static_cast<std::size_t>(-static_cast<std::int64_t>(child));
    }
}

void Ffnn(const Voice& v, const float* in, float* out) {
    const double scaled = std::clamp<double>(in[0], 0.0, 1.0) * (v.states - 1);
    const auto state = static_cast<std::uint32_t>(std::lround(scaled));
    const float* answers = in + 1;
    out[0] = 1.0f;
    out[1] = static_cast<float>(Walk(v.models[htsvoice::kMcp], state, answers));
    out[2] = static_cast<float>(Walk(v.models[htsvoice::kLf0], state, answers));
    out[3] = static_cast<float>(Walk(v.models[htsvoice::kGvMcp], 0, answers));
    out[4] = static_cast<float>(Walk(v.models[htsvoice::kGvLf0], 0, answers));
    out[5] = v.gv_off >= 0 && answers[v.gv_off] > 0.5f ? 0.0f : 1.0f;
}

// The frame rows of one call, as FFNN rows; padding rows (all zero) end a run.
struct Frame {
    std::uint32_t mcp, lf0, gv_mcp, gv_lf0;
    bool gv_on;
};

std::uint32_t Index(float value, std::uint32_t count) {
    if (!(value >= 0.0f)) return 0;
    const auto i = static_cast<std::uint32_t>(std::lround(value));
    return std::min(i, count - 1);
}

Frame FrameOf(const Voice& v, const float* row) {
    Frame f{};
    f.mcp = Index(row[1], v.models[htsvoice::kMcp].pdf_count);
    f.lf0 = Index(row[2], v.models[htsvoice::kLf0].pdf_count);
    f.gv_mcp = Index(row[3], v.models[htsvoice::kGvMcp].pdf_count);
    f.gv_lf0 = Index(row[4], v.models[htsvoice::kGvLf0].pdf_count);
    f.gv_on = row[5] > 0.5f;
    return f;
}

// The level a frame may have: pulses and noise both carry unit power, so a
// frame's level is exp(C0) times the root mean square of its amplitude over
// the linear frequency axis. About -15 dB of full scale, so that noise
// peaks stay below it.
constexpr double kLevelBound = 6000.0;

// Global variance may move a frame no further than kReach standard
// deviations of its own state from the maximum-likelihood track. Frames at
// the ends of a run have only their static window, and the cheapest way to
// widen a track's spread is to throw such a frame far out (a C0 of 12 where
// its state says 4): that is not a louder voice but a click.
constexpr double kReach = 3.0;

std::vector<double> GenerateWithinReach(htsvoice::StreamInput& input) {
    std::vector<double> track = htsvoice::GenerateParameters(input);
    if (!input.use_gv) return track;
    input.use_gv = false;
    const std::vector<double> plain = htsvoice::GenerateParameters(input);
    input.use_gv = true;
    const std::size_t d_count = static_cast<std::size_t>(input.dimensions);
    const std::size_t w_count = input.windows.size();
    for (std::size_t i = 0; i < track.size(); ++i) {
        if (!input.voiced.empty() && !input.voiced[i / d_count]) continue;
        const std::size_t t = i / d_count, d = i % d_count;
        const double reach = kReach * std::sqrt(input.variances[t * w_count * d_count + d]);
        track[i] = std::clamp(track[i], plain[i] - reach, plain[i] + reach);
    }
    return track;
}

// Generates dimensions [first, first + count) of the MCP stream over the
// frames; global variance applies on the runs of frames it is meant for.
void GenerateMcpDimensions(const Voice& v, const std::vector<Frame>& frames, std::uint32_t first,
                           std::uint32_t count, std::vector<double>& out, bool with_gv) {
    const Model& m = v.models[htsvoice::kMcp];
    const Model& gv = v.models[htsvoice::kGvMcp];
    const std::size_t t_total = frames.size();
    const std::uint32_t d_all = m.dimensions;
    const std::uint32_t w_count = m.windows;
    out.assign(t_total * count, 0.0);
    std::size_t begin = 0;
    while (begin < t_total) {
        std::size_t end = begin;
        while (end < t_total && frames[end].gv_on == frames[begin].gv_on) ++end;
        htsvoice::StreamInput input;
        input.dimensions = static_cast<int>(count);
        input.windows = m.window_list;
        const std::size_t t = end - begin;
        input.means.resize(t * w_count * count);
        input.variances.resize(t * w_count * count);
        for (std::size_t i = 0; i < t; ++i) {
            const float* pdf = m.Pdf(frames[begin + i].mcp);
            for (std::uint32_t w = 0; w < w_count; ++w) {
                for (std::uint32_t d = 0; d < count; ++d) {
                    const std::size_t at = (i * w_count + w) * count + d;
                    const std::size_t from = std::size_t{w} * d_all + first + d;
                    input.means[at] = pdf[from];
                    input.variances[at] = std::max<double>(pdf[std::size_t{w_count} * d_all + from], 1e-10);
                }
            }
        }
        if (with_gv && frames[begin].gv_on) {
            const float* g = gv.Pdf(frames[begin].gv_mcp);
            input.use_gv = true;
            for (std::uint32_t d = 0; d < count; ++d) {
                input.gv_mean.push_back(g[first + d]);
                input.gv_variance.push_back(std::max<double>(g[d_all + first + d], 1e-10));
            }
        }
        const std::vector<double> track = GenerateWithinReach(input);
        std::copy(track.begin(), track.end(), out.begin() + static_cast<std::ptrdiff_t>(begin * count));
        begin = end;
    }
}

// Each dimension is generated on its own (its own track, variance and
// step), so a few at a time give the same values as all at once, with a
// fraction of the working memory.
void GenerateMcp(const Voice& v, const std::vector<Frame>& frames, std::uint32_t first, std::uint32_t count,
                 std::vector<double>& out, bool with_gv = true) {
    constexpr std::uint32_t kDimensionsAtOnce = 16;
    if (count <= kDimensionsAtOnce) {
        GenerateMcpDimensions(v, frames, first, count, out, with_gv);
        return;
    }
    out.assign(frames.size() * count, 0.0);
    std::vector<double> part;
    for (std::uint32_t from = 0; from < count; from += kDimensionsAtOnce) {
        const std::uint32_t n = std::min(kDimensionsAtOnce, count - from);
        GenerateMcpDimensions(v, frames, first + from, n, part, with_gv);
        for (std::size_t t = 0; t < frames.size(); ++t) {
            std::copy_n(part.begin() + static_cast<std::ptrdiff_t>(t * n), n,
                        out.begin() + static_cast<std::ptrdiff_t>(t * count + from));
        }
    }
}

// Log F0 over the frames: its voiced frames and the generated values; the
// unvoiced ones are bridged linearly for the continuous track.
void GenerateLf0(const Voice& v, const std::vector<Frame>& frames, std::vector<double>& lf0,
                 std::vector<unsigned char>& voiced) {
    const Model& m = v.models[htsvoice::kLf0];
    const Model& gv = v.models[htsvoice::kGvLf0];
    const std::size_t t = frames.size();
    const std::uint32_t w_count = m.windows;
    htsvoice::StreamInput input;
    input.dimensions = 1;
    input.windows = m.window_list;
    input.means.resize(t * w_count);
    input.variances.resize(t * w_count);
    voiced.assign(t, 0);
    for (std::size_t i = 0; i < t; ++i) {
        const float* pdf = m.Pdf(frames[i].lf0);
        voiced[i] = pdf[2 * w_count] > 0.5f ? 1 : 0;
        for (std::uint32_t w = 0; w < w_count; ++w) {
            input.means[i * w_count + w] = pdf[w];
            input.variances[i * w_count + w] = std::max<double>(pdf[w_count + w], 1e-10);
        }
    }
    input.voiced = voiced;
    const float* g = gv.Pdf(frames.front().gv_lf0);
    input.use_gv = true;
    input.gv_mean = {g[0]};
    input.gv_variance = {std::max<double>(g[1], 1e-10)};
    lf0 = GenerateWithinReach(input);
    std::ptrdiff_t last = -1;
    for (std::size_t i = 0; i <= t; ++i) {
        if (i < t && !voiced[i]) continue;
        const double right = i < t ? lf0[i] : (last >= 0 ? lf0[static_cast<std::size_t>(last)] : std::log(200.0));
        const double left = last >= 0 ? lf0[static_cast<std::size_t>(last)] : right;
        const std::size_t from = static_cast<std::size_t>(last + 1);
        for (std::size_t k = from; k < i; ++k) {
            const double share = static_cast<double>(k - from + 1) / static_cast<double>(i - from + 1);
            lf0[k] = left + (right - left) * share;
        }
        last = static_cast<std::ptrdiff_t>(i);
    }
}

// Runs [begin, end) of real frames: rows whose flag column holds 1.
template <typename Body>
void ForEachRun(const float* input, int width, int flag, int rows, Body body) {
    int r = 0;
    while (r < rows) {
        while (r < rows && !(input[static_cast<std::ptrdiff_t>(r) * width + flag] > 0.5f)) ++r;
        int end = r;
        while (end < rows && input[static_cast<std::ptrdiff_t>(end) * width + flag] > 0.5f) ++end;
        if (end > r) body(r, end);
        r = end;
    }
}

void Cnn1(const Voice& v, const float* in, float* out) {
    const int width = htsvoice::kFfnnOut;
    std::fill(out, out + static_cast<std::ptrdiff_t>(htsvoice::kCnnSegment) * htsvoice::kCnn1Out, 0.0f);
    ForEachRun(in, width, 0, htsvoice::kCnnSegment, [&](int begin, int end) {
        std::vector<Frame> frames;
        for (int r = begin; r < end; ++r) frames.push_back(FrameOf(v, in + static_cast<std::ptrdiff_t>(r) * width));
        std::vector<double> lf0, c0;
        std::vector<unsigned char> voiced;
        GenerateLf0(v, frames, lf0, voiced);
        GenerateMcp(v, frames, 0, 1, c0);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            float* row = out + (static_cast<std::ptrdiff_t>(begin) + static_cast<std::ptrdiff_t>(i)) * htsvoice::kCnn1Out;
            row[0] = static_cast<float>(lf0[i]);
            row[1] = voiced[i] ? 1.0f : 0.0f;
            row[2] = static_cast<float>(std::min(c0[i], std::log(kLevelBound)));
        }
    });
}

// The voice has no aperiodicity: voiced frames are pulses in every band but
// the top two, which carry some breath; unvoiced frames are noise.
void Bands(bool voiced, float* bands) {
    for (int b = 0; b < 11; ++b) {
        bands[b] = voiced ? (b < 9 ? 1.0f : 0.6f) : 0.0f;
        bands[11 + b] = 0.0f;
    }
}

// Two limits on the spectrum of each frame (C1 onwards; C0 is CNN1's):
// - the vocoder's filter realises the exponential of the log amplitude by a
//   Pade approximation that holds while it stays within about 6.2; global
//   variance can sharpen a resonance past that and the filter then rings at
//   full scale. Such frames move back towards the plain maximum-likelihood
//   frame (and flatten, should that too be beyond) until every point of a
//   fine grid of the warped axis is within kLogAmplitudeBound.
// - sharpened sibilants can ask for more level than the samples hold: their
//   spectrum flattens until the level is kLevelBound (CNN1 keeps exp(C0)
//   itself within it).
constexpr double kLogAmplitudeBound = 6.0;
constexpr int kGrid = 128;

class SpectrumGuard {
public:
    // Tables are laid out coefficient by coefficient, so that a spectrum is
    // a sum of whole rows.
    SpectrumGuard(std::uint32_t coefficients, double alpha)
        : n_(coefficients), warped_((kGrid + 1) * coefficients), linear_((kGrid + 1) * coefficients) {
        for (int k = 0; k <= kGrid; ++k) {
            const double w = 3.14159265358979323846 * k / kGrid;
            // The warped frequency of the linear frequency w.
            const double u = w + 2.0 * std::atan(alpha * std::sin(w) / (1.0 - alpha * std::cos(w)));
            for (std::uint32_t d = 0; d < n_; ++d) {
                warped_[d * (kGrid + 1) + k] = std::cos((d + 1) * w);
                linear_[d * (kGrid + 1) + k] = std::cos((d + 1) * u);
            }
        }
    }
    std::uint32_t Size() const { return n_; }
    // Log amplitude of the coefficients C1.. at every grid point.
    void Warped(const double* c, std::vector<double>& out) const { Evaluate(warped_, c, 1.0, out); }
    static double Peak(const std::vector<double>& s) {
        double peak = 0.0;
        for (double v : s) peak = std::max(peak, std::fabs(v));
        return peak;
    }
    // The largest share of the way from `plain` to `enhanced` that keeps
    // every point within the bound (0 when `plain` already exceeds it).
    static double Share(const std::vector<double>& plain, const std::vector<double>& enhanced) {
        double share = 1.0;
        for (std::size_t k = 0; k < plain.size(); ++k) {
            const double a = plain[k], b = enhanced[k] - plain[k];
            if (std::fabs(a) > kLogAmplitudeBound) return 0.0;
            if (b > 0.0) share = std::min(share, (kLogAmplitudeBound - a) / b);
            if (b < 0.0) share = std::min(share, (-kLogAmplitudeBound - a) / b);
        }
        return std::max(share, 0.0);
    }
    // Log amplitude of the coefficients C1.. on the linear axis.
    void Linear(const double* c, std::vector<double>& out) const { Evaluate(linear_, c, 1.0, out); }
    // exp(c0) times the root mean square amplitude over the linear axis, with
    // the log amplitude `linear` scaled by `scale`.
    static double Level(double c0, const std::vector<double>& linear, double scale) {
        double sum = 0.0;
        for (std::size_t k = 0; k < linear.size(); ++k) {
            const double weight = k == 0 || k + 1 == linear.size() ? 0.5 : 1.0;
            sum += weight * std::exp(2.0 * scale * linear[k]);
        }
        return std::exp(c0) * std::sqrt(sum / kGrid);
    }

private:
    void Evaluate(const std::vector<double>& table, const double* c, double scale, std::vector<double>& out) const {
        out.assign(kGrid + 1, 0.0);
#if defined(__x86_64__)
        static const bool wide = __builtin_cpu_supports("avx2");
        (wide ? AccumulateAvx2 : AccumulatePlain)(table.data(), c, scale, n_, out.data());
#else
        AccumulatePlain(table.data(), c, scale, n_, out.data());
#endif
    }
    // Each grid point sums its own products in coefficient order, so the wide
    // form gives the same bits as the plain one (no fused multiply-add).
    static void AccumulatePlain(const double* table, const double* c, double scale, std::uint32_t n, double* sum) {
        Accumulate(table, c, scale, n, sum);
    }
#if defined(__x86_64__)
    // Four grid points a step, multiply then add as the plain form does.
    __attribute__((target("avx2"))) static void AccumulateAvx2(const double* table, const double* c, double scale,
                                                               std::uint32_t n, double* __restrict sum) {
        constexpr int kWide = (kGrid + 1) / 4 * 4;
        for (std::uint32_t d = 0; d < n; ++d) {
            const double* __restrict row = table + static_cast<std::size_t>(d) * (kGrid + 1);
            const double weight = scale * c[d];
            const __m256d w = _mm256_set1_pd(weight);
            for (int k = 0; k < kWide; k += 4) {
                const __m256d product = _mm256_mul_pd(w, _mm256_loadu_pd(row + k));
                _mm256_storeu_pd(sum + k, _mm256_add_pd(_mm256_loadu_pd(sum + k), product));
            }
            for (int k = kWide; k <= kGrid; ++k) sum[k] += weight * row[k];
        }
    }
#endif
    __attribute__((always_inline)) static inline void Accumulate(const double* table, const double* c, double scale,
                                                                 std::uint32_t n, double* __restrict sum) {
        for (std::uint32_t d = 0; d < n; ++d) {
            const double* __restrict row = table + static_cast<std::size_t>(d) * (kGrid + 1);
            const double weight = scale * c[d];
            for (int k = 0; k <= kGrid; ++k) sum[k] += weight * row[k];
        }
    }

    std::uint32_t n_;
    std::vector<double> warped_, linear_;
};

// Coefficients C1.. of each frame within both limits; `c0` per frame.
void GuardSpectra(const Voice& v, const std::vector<Frame>& frames, const std::vector<double>& c0, std::uint32_t count,
                  std::vector<double>& mcp) {
    // One table per thread: the networks may run on several threads.
    static thread_local std::unique_ptr<SpectrumGuard> guard;
    if (!guard || guard->Size() != count) guard = std::make_unique<SpectrumGuard>(count, v.alpha);
    std::vector<double> enhanced, plain, linear;
    std::vector<double> plain_track;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        double* c = mcp.data() + i * count;
        guard->Warped(c, enhanced);
        if (SpectrumGuard::Peak(enhanced) > kLogAmplitudeBound) {
            if (plain_track.empty()) GenerateMcp(v, frames, 1, count, plain_track, false);
            const double* p = plain_track.data() + i * count;
            guard->Warped(p, plain);
            const double share = SpectrumGuard::Share(plain, enhanced);
            for (std::uint32_t d = 0; d < count; ++d) c[d] = p[d] + share * (c[d] - p[d]);
            if (share == 0.0) {
                const double peak = SpectrumGuard::Peak(plain);
                for (std::uint32_t d = 0; d < count; ++d) c[d] *= kLogAmplitudeBound / peak;
            }
            guard->Warped(c, enhanced);
        }
        // The level is at most exp(C0) times the largest amplitude.
        double highest = 0.0;
        for (double a : enhanced) highest = std::max(highest, a);
        if (c0[i] + highest + 0.05 <= std::log(kLevelBound)) continue;
        // The spectrum is linear in the coefficients, so one evaluation serves
        // every scale.
        guard->Linear(c, linear);
        if (SpectrumGuard::Level(c0[i], linear, 1.0) <= kLevelBound) continue;
        // The level falls as the spectrum flattens: halve the interval.
        double low = 0.0, high = 1.0;
        for (int step = 0; step < 20; ++step) {
            const double mid = 0.5 * (low + high);
            (SpectrumGuard::Level(c0[i], linear, mid) > kLevelBound ? high : low) = mid;
        }
        for (std::uint32_t d = 0; d < count; ++d) c[d] *= low;
    }
}

void Cnn2(const Voice& v, const float* in, float* out) {
    const int width = htsvoice::kCnn1Out + htsvoice::kFfnnOut;
    const std::uint32_t order = v.models[htsvoice::kMcp].dimensions;
    const int out_width = static_cast<int>(order) - 1 + htsvoice::kBands;
    std::fill(out, out + static_cast<std::ptrdiff_t>(htsvoice::kCnnSegment) * out_width, 0.0f);
    ForEachRun(in, width, htsvoice::kCnn1Out, htsvoice::kCnnSegment, [&](int begin, int end) {
        std::vector<Frame> frames;
        for (int r = begin; r < end; ++r)
            frames.push_back(FrameOf(v, in + static_cast<std::ptrdiff_t>(r) * width + htsvoice::kCnn1Out));
        std::vector<double> mcp;
        GenerateMcp(v, frames, 1, order - 1, mcp);
        std::vector<double> c0;
        for (int r = begin; r < end; ++r) c0.push_back(in[static_cast<std::ptrdiff_t>(r) * width + 2]);
        GuardSpectra(v, frames, c0, order - 1, mcp);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const std::ptrdiff_t r = static_cast<std::ptrdiff_t>(begin) + static_cast<std::ptrdiff_t>(i);
            float* row = out + r * out_width;
            for (std::uint32_t d = 0; d + 1 < order; ++d) row[d] = static_cast<float>(mcp[i * (order - 1) + d]);
            Bands(in[r * width + 1] >= 0.5f, row + order - 1);
        }
    });
}

Instance* Get(void* instance) { return Valid(instance) ? static_cast<Instance*>(instance) : nullptr; }

}  // namespace

EXPORT std::int32_t Initialize(std::uint32_t, char* token) {
    const std::string folder = OwnFolder();
    if (folder.empty() || token == nullptr) return 0;
    auto instance = std::make_unique<Instance>();
    if (!ReadVoice(folder + "/" + htsvoice::kModelFileName, instance->voice)) return 0;
    orvane2::MakeModelToken(instance.get(), token);
    std::lock_guard<std::mutex> hold(g_lock);
    g_live.push_back(instance.release());
    return 1;
}

EXPORT std::int32_t RunFFNN(void* instance, const float* input, float* output) {
    Instance* self = Get(instance);
    if (self == nullptr) return 0;
    const Voice& v = self->voice;
    const std::ptrdiff_t in = 1 + static_cast<std::ptrdiff_t>(v.questions);
    for (int r = 0; r < htsvoice::kFfnnSegment; ++r) Ffnn(v, input + r * in, output + r * htsvoice::kFfnnOut);
    return 1;
}

EXPORT std::int32_t RunCNN1(void* instance, const float* input, float* output) {
    Instance* self = Get(instance);
    if (self == nullptr) return 0;
    try {
        Cnn1(self->voice, input, output);
    } catch (...) {
        return 0;  // nothing may cross the C boundary
    }
    return 1;
}

EXPORT std::int32_t RunCNN2(void* instance, const float* input, float* output) {
    Instance* self = Get(instance);
    if (self == nullptr) return 0;
    try {
        Cnn2(self->voice, input, output);
    } catch (...) {
        return 0;  // nothing may cross the C boundary
    }
    return 1;
}

EXPORT std::int32_t Finalize(void* instance) {
    std::lock_guard<std::mutex> hold(g_lock);
    const auto it = std::find(g_live.begin(), g_live.end(), instance);
    if (it == g_live.end()) return 0;
    delete *it;
    g_live.erase(it);
    return 1;
}
