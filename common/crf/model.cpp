#include "common/crf/model.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "common/crf/error.h"
#include "common/crf/options.h"
#include "common/crf/tagger.h"
#include "common/crf/text_model.h"

namespace crf {
namespace {

constexpr std::uint32_t kModelVersion = 100;
constexpr std::size_t kMaxLabels = 65536;  // label indices are 16-bit in the format family

std::uint32_t le32(const char* p) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[3])) << 24;
}

// Little-endian cursor over untrusted bytes; every read is bounds-checked.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    std::uint64_t remaining() const { return bytes_.size() - pos_; }

    std::string_view take(std::size_t count, const char* what) {
        if (count > remaining())
            throw Error(std::string("model file is broken: ") + what + " runs past the end");
        std::string_view out = bytes_.substr(pos_, count);
        pos_ += count;
        return out;
    }

    std::string block(std::size_t count, const char* what) { return std::string(take(count, what)); }
    void read(void* out, std::size_t count, const char* what) {
        if (count > 0) std::memcpy(out, take(count, what).data(), count);
    }
    std::uint32_t u32(const char* what) { return le32(take(4, what).data()); }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// The same cursor over an open file of known size: the large blocks go
// straight into the model's vectors, so loading never holds the file twice.
class FileReader {
public:
    FileReader(std::ifstream& file, std::uint64_t size, const std::string& path)
        : file_(file), size_(size), path_(path) {}

    std::uint64_t remaining() const { return size_ - pos_; }

    std::string block(std::size_t count, const char* what) {
        std::string out(check(count, what), '\0');
        read_checked(out.data(), count);
        return out;
    }
    void read(void* out, std::size_t count, const char* what) {
        read_checked(out, check(count, what));
    }
    std::uint32_t u32(const char* what) {
        char bytes[4];
        read(bytes, 4, what);
        return le32(bytes);
    }

private:
    std::size_t check(std::size_t count, const char* what) const {
        if (count > remaining())
            throw Error(std::string("model file is broken: ") + what + " runs past the end");
        return count;
    }
    void read_checked(void* out, std::size_t count) {
        if (count == 0) return;
        file_.read(static_cast<char*>(out), static_cast<std::streamsize>(count));
        if (static_cast<std::size_t>(file_.gcount()) != count) throw Error("cannot read model file: " + path_);
        pos_ += count;
    }

    std::ifstream& file_;
    std::uint64_t size_;
    const std::string& path_;
    std::uint64_t pos_ = 0;
};

// Splits a NUL-separated block into its non-empty strings.
std::vector<std::string> split_on_nul(std::string_view block) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < block.size()) {
        std::size_t end = block.find('\0', start);
        if (end == std::string_view::npos) end = block.size();
        if (end > start) out.emplace_back(block.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

void check_labels(const std::vector<std::string>& labels) {
    if (labels.empty()) throw Error("model file is broken: no labels");
    if (labels.size() > kMaxLabels) throw Error("model file is broken: too many labels");
}

std::uint32_t swap_bytes(std::uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
}

thread_local std::string g_last_error;

template <typename Make>
auto guarded(Make make) -> decltype(make()) {
    try {
        auto result = make();
        g_last_error.clear();
        return result;
    } catch (const Error& e) {
        g_last_error = e.what();
        return nullptr;
    }
}

std::vector<std::string> to_vector(int argc, const char* const* argv) {
    if (argc > 0 && argv == nullptr) throw Error("null argument vector");
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) {
        if (argv[i] == nullptr) throw Error("null argument");
        arguments.emplace_back(argv[i]);
    }
    return arguments;
}

std::unique_ptr<Model> load_from_options(const std::vector<std::string>& arguments) {
    Options options = parse_options(arguments);
    if (options.model_path.empty()) throw Error("no model file given (-m)");
    return Model::from_file(options.model_path, options.cost_factor);
}

std::unique_ptr<Model> load_from_bytes(const std::vector<std::string>& arguments, const void* data,
                                       std::size_t size) {
    Options options = parse_options(arguments);
    if (data == nullptr && size != 0) throw Error("null model bytes");
    std::string_view bytes(size == 0 ? "" : static_cast<const char*>(data), size);
    return Model::from_bytes(bytes, options.cost_factor);
}

}  // namespace

Model::~Model() = default;

void Model::set_features(std::vector<DoubleArray::Unit> units) {
    // The units are the index's working store while it is built, so a model
    // read from a file does not need a second array as large as its trie.
    std::optional<FeatureIndex> index = FeatureIndex::from_units(units);
    if (index) {
        index_ = std::move(*index);
        trie_ = DoubleArray();
    } else {
        index_ = FeatureIndex();
        trie_ = DoubleArray(std::move(units));
    }
}

void Model::set_templates(const std::vector<std::string>& lines, double cost_factor) {
    cost_factor_ = cost_factor;
    for (const std::string& line : lines) {
        if (line.empty() || (line[0] != 'U' && line[0] != 'B')) {
            throw Error("model file is broken: unknown template type: " + line);
        }
        (line[0] == 'U' ? unigram_ : bigram_).emplace_back(line, xsize_);
    }
}

std::unique_ptr<Model> Model::from_bytes(std::string_view bytes, double cost_factor) {
    if (!(cost_factor > 0.0)) throw Error("cost factor must be positive");
    if (looks_like_text_model(bytes)) return from_text(parse_text_model(bytes), cost_factor);
    ByteReader in(bytes);
    return from_binary(in, cost_factor);
}

template <typename Reader>
std::unique_ptr<Model> Model::from_binary(Reader& in, double cost_factor) {
    std::unique_ptr<Model> model(new Model());
    std::uint32_t version = in.u32("header");
    if (version / 100 != kModelVersion / 100) {
        if (version != 0 && swap_bytes(version) / 100 == kModelVersion / 100) {
            throw Error("model file is broken: written with the other byte order");
        }
        throw Error("model file is broken: unknown version " + std::to_string(version));
    }
    in.block(4, "header");  // type: written as 0, never used
    in.block(8, "header");  // cost factor: always replaced by the caller's
    std::uint32_t maxid = in.u32("header");
    std::uint32_t xsize = in.u32("header");
    std::uint32_t dsize = in.u32("header");
    std::uint32_t label_bytes = in.u32("header");
    const std::string label_block = in.block(label_bytes, "label block");
    std::uint32_t template_bytes = in.u32("template size");
    const std::string template_block = in.block(template_bytes, "template block");
    if (dsize % 8 != 0) throw Error("model file is broken: trie size is not a multiple of 8");
    if (in.remaining() < dsize) throw Error("model file is broken: trie runs past the end");
    if (in.remaining() - dsize != static_cast<std::uint64_t>(maxid) * 4) {
        throw Error("model file is broken: weight block does not match maxid");
    }

    model->xsize_ = xsize;
    if (!label_block.empty() && label_block.back() != '\0') {
        throw Error("model file is broken: last label is not terminated");
    }
    if (label_block.find(std::string_view("\0\0", 2)) != std::string::npos ||
        std::string_view(label_block).substr(0, 1) == std::string_view("\0", 1)) {
        throw Error("model file is broken: empty label");
    }
    model->labels_ = split_on_nul(label_block);
    check_labels(model->labels_);
    model->set_templates(split_on_nul(template_block), cost_factor);

    const std::size_t units = dsize / 8;
    if (units == 0) throw Error("model file is broken: empty trie");
    std::vector<DoubleArray::Unit> trie(units);
    if constexpr (std::endian::native == std::endian::little && sizeof(DoubleArray::Unit) == 8) {
        in.read(trie.data(), dsize, "trie");
    } else {
        for (std::size_t k = 0; k < units; ++k) {
            trie[k].base = static_cast<std::int32_t>(in.u32("trie"));
            trie[k].check = in.u32("trie");
        }
    }
    model->set_features(std::move(trie));
    model->weights_.resize(maxid);
    if constexpr (std::endian::native == std::endian::little && sizeof(float) == 4) {
        in.read(model->weights_.data(), static_cast<std::size_t>(maxid) * 4, "weights");
    } else {
        for (std::size_t k = 0; k < maxid; ++k) model->weights_[k] = std::bit_cast<float>(in.u32("weights"));
    }
    return model;
}

std::unique_ptr<Model> Model::from_text(const TextModel& text, double cost_factor) {
    if (!(cost_factor > 0.0)) throw Error("cost factor must be positive");
    std::unique_ptr<Model> model(new Model());
    model->xsize_ = text.xsize;
    model->labels_ = text.labels;
    check_labels(model->labels_);
    for (const std::string& label : model->labels_) {
        if (label.empty()) throw Error("model file is broken: empty label");
    }
    model->set_templates(text.templates, cost_factor);
    if (text.weights.size() != text.maxid)
        throw Error("model file is broken: weight count does not match maxid");
    const std::uint64_t y = model->labels_.size();
    for (const auto& [key, id] : text.features) {
        if (key.empty() || (key[0] != 'U' && key[0] != 'B'))
            throw Error("model file is broken: bad feature key");
        if (id + (key[0] == 'U' ? y : y * y) > text.maxid)
            throw Error("model file is broken: feature id out of range");
    }
    // Decoding a text model must agree with decoding its binary twin, which
    // only keeps single-precision weights.
    model->weights_.assign(text.weights.begin(), text.weights.end());
    model->set_features(build_double_array(text.features).take_units());
    return model;
}

std::unique_ptr<Model> Model::from_file(const std::string& path, double cost_factor) {
    // Only regular files: a directory or a device would give no size, or an
    // endless stream, to read.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) throw Error("cannot open model file: " + path);
    std::ifstream file(path, std::ios::binary);
    if (!file) throw Error("cannot open model file: " + path);
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (size < 0) throw Error("cannot read model file: " + path);
    file.seekg(0, std::ios::beg);
    if (!(cost_factor > 0.0)) throw Error("cost factor must be positive");
    char start[8] = {};
    const std::size_t head = static_cast<std::size_t>(std::min<std::streamoff>(size, 8));
    file.read(start, static_cast<std::streamsize>(head));
    if (static_cast<std::size_t>(file.gcount()) != head) throw Error("cannot read model file: " + path);
    if (looks_like_text_model(std::string_view(start, head))) {
        // Text models are small and parsed whole.
        std::string bytes(static_cast<std::size_t>(size), '\0');
        file.seekg(0, std::ios::beg);
        file.read(bytes.data(), size);
        if (file.gcount() != size) throw Error("cannot read model file: " + path);
        return from_text(parse_text_model(bytes), cost_factor);
    }
    file.seekg(0, std::ios::beg);
    FileReader in(file, static_cast<std::uint64_t>(size), path);
    return from_binary(in, cost_factor);
}

std::unique_ptr<Tagger> Model::create_tagger() const { return std::make_unique<Tagger>(*this); }

const char* Model::yname(std::size_t label) const {
    return label < labels_.size() ? labels_[label].c_str() : "";
}

std::string Model::template_text() const {
    std::string out;
    for (const FeatureTemplate& t : unigram_) out += t.text() + "\n";
    for (const FeatureTemplate& t : bigram_) out += t.text() + "\n";
    return out;
}

std::unique_ptr<Model> create_model(const std::vector<std::string>& arguments) {
    return guarded([&] { return load_from_options(arguments); });
}

std::unique_ptr<Model> create_model(int argc, const char* const* argv) {
    return guarded([&] { return load_from_options(to_vector(argc, argv)); });
}

std::unique_ptr<Model> create_model_from_array(const std::vector<std::string>& arguments, const void* data,
                                               std::size_t size) {
    return guarded([&] { return load_from_bytes(arguments, data, size); });
}

std::unique_ptr<Model> create_model_from_array(int argc, const char* const* argv, const void* data,
                                               std::size_t size) {
    return guarded([&] { return load_from_bytes(to_vector(argc, argv), data, size); });
}

std::unique_ptr<Tagger> create_tagger(const std::vector<std::string>& arguments) {
    return guarded([&] { return std::make_unique<Tagger>(load_from_options(arguments)); });
}

std::unique_ptr<Tagger> create_tagger(int argc, const char* const* argv) {
    return guarded([&] { return std::make_unique<Tagger>(load_from_options(to_vector(argc, argv))); });
}

const char* last_error() { return g_last_error.c_str(); }

}  // namespace crf
