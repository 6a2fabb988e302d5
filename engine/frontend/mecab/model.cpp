// Model, tagger and lattice implementations.
#include <algorithm>
#include <atomic>
#include <mutex>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/frontend/mecab/check_message.h"
#include "engine/frontend/mecab/mecab.h"
#include "engine/frontend/mecab/nbest_generator.h"
#include "engine/frontend/mecab/param.h"
#include "engine/frontend/mecab/utils.h"
#include "engine/frontend/mecab/viterbi.h"
#include "engine/frontend/mecab/writer.h"

namespace orvane2::open_jtalk::MeCab {

namespace {

char g_error[4096] = {};  // room for a where-chain and a long path
std::mutex& GlobalErrorLock() {
    static std::mutex m;
    return m;
}

constexpr std::size_t kMaxNBest = 512;

class ModelImpl;

class LatticeImpl : public Lattice {
public:
    explicit LatticeImpl(const Writer* writer) : writer_(writer) {}

    void clear() override {
        allocator_.free();
        if (ostrs_) ostrs_->clear();
        begin_nodes_.clear();
        end_nodes_.clear();
        boundary_constraint_.clear();
        next_boundary_.clear();
        feature_constraint_.clear();
        size_ = 0;
        theta_ = 0.75;
        Z_ = 0;
        sentence_ = nullptr;
    }
    bool isReady() const override {
        return sentence_ != nullptr && !begin_nodes_.empty() && !end_nodes_.empty();
    }
    mecab_node_t* firstNode() const override { return end_nodes_.empty() ? nullptr : end_nodes_[0]; }
    mecab_node_t* lastNode() const override { return begin_nodes_.empty() ? nullptr : begin_nodes_[size_]; }
    mecab_node_t* nodesStartingAt(std::size_t pos) const override {
        return pos < begin_nodes_.size() ? begin_nodes_[pos] : nullptr;
    }
    mecab_node_t** startTable() override { return begin_nodes_.data(); }
    mecab_node_t* nodesEndingAt(std::size_t pos) const override {
        return pos < end_nodes_.size() ? end_nodes_[pos] : nullptr;
    }
    mecab_node_t** endTable() override { return end_nodes_.data(); }
    const char* sentenceText() const override { return sentence_; }
    void setText(const char* text, std::size_t length) override {
        clear();
        // Node lengths are 16-bit and positions index the tables; the
        // tables' four spare entries cover the sentence ends.
        begin_nodes_.assign(length + 4, nullptr);
        end_nodes_.assign(length + 4, nullptr);
        if (hasRequestType(MECAB_ALLOCATE_SENTENCE) || hasRequestType(MECAB_PARTIAL)) {
            sentence_ = allocator_.strdup(text, length);
        } else {
            sentence_ = text;
        }
        size_ = length;
    }
    void setText(const char* text) override { setText(text, std::strlen(text)); }
    std::size_t sentenceLength() const override { return size_; }
    void setPartition(double z) override { Z_ = z; }
    double partition() const override { return Z_; }
    void setTheta(float theta) override { theta_ = theta; }
    float getTheta() const override { return static_cast<float>(theta_); }
    bool nextResult() override {
        if (!hasRequestType(MECAB_NBEST)) {
            setErrorText("MECAB_NBEST request type is not set");
            return false;
        }
        if (!allocator_.nbest_generator()->next()) return false;
        if (hasRequestType(MECAB_ALL_MORPHS)) {
            mecab_node_t* prev = firstNode();
            for (std::size_t pos = 0; pos <= size_; ++pos)
                for (mecab_node_t* n = begin_nodes_[pos]; n != nullptr; n = n->begin_link) {
                    prev->next = n;
                    prev = n;
                }
        }
        return true;
    }
    int requestType() const override { return request_type_; }
    bool hasRequestType(int type) const override { return (request_type_ & type) != 0; }
    void setRequestType(int type) override { request_type_ = type; }
    void addRequestType(int type) override { request_type_ |= type; }
    void removeRequestType(int type) override { request_type_ &= ~type; }
    LatticeAllocator* nodeAllocator() override { return &allocator_; }
    mecab_node_t* makeNode() override { return allocator_.newNode(); }

    const char* formatNodeInto(const mecab_node_t* node, char* out, std::size_t size) override {
        StringBuffer os(out, size);
        return formatNodeTo(node, &os);
    }
    const char* formatInto(char* out, std::size_t size) override {
        StringBuffer os(out, size);
        return formatTo(&os);
    }
    const char* formatNodeText(const mecab_node_t* node) override {
        StringBuffer* os = buffer();
        return formatNodeTo(node, os);
    }
    const char* formatText() override { return formatTo(buffer()); }
    const char* formatNBestInto(std::size_t n, char* out, std::size_t size) override {
        StringBuffer os(out, size);
        return formatNBestTo(n, &os);
    }
    const char* formatNBestText(std::size_t n) override { return formatNBestTo(n, buffer()); }

    bool hasConstraints() const override { return !boundary_constraint_.empty(); }
    int boundaryAt(std::size_t pos) const override {
        return pos < boundary_constraint_.size() ? boundary_constraint_[pos] : 0;
    }
    const char* featureAt(std::size_t pos) const override {
        return pos < feature_constraint_.size() ? feature_constraint_[pos] : nullptr;
    }
    std::size_t nextTokenBoundary(std::size_t pos) const override {
        // Built once per set of constraints: asking at every position of a
        // long span must not rescan the span each time.
        if (next_boundary_.empty()) {
            next_boundary_.assign(size_ + 1, size_);
            for (std::size_t p = size_; p-- > 0;) {
                const std::size_t after = p + 1;
                next_boundary_[p] = after < size_ && boundaryAt(after) == MECAB_TOKEN_BOUNDARY
                                        ? after
                                        : next_boundary_[after];
            }
        }
        return pos < next_boundary_.size() ? next_boundary_[pos] : size_;
    }
    void setBoundary(std::size_t pos, int type) override {
        if (boundary_constraint_.empty()) boundary_constraint_.assign(size_ + 4, 0);
        next_boundary_.clear();
        if (pos < boundary_constraint_.size()) boundary_constraint_[pos] = static_cast<unsigned char>(type);
    }
    void setFeatureSpan(std::size_t begin, std::size_t end, const char* feature) override {
        if (begin >= end || feature == nullptr) return;
        if (feature_constraint_.empty()) feature_constraint_.assign(size_ + 4, nullptr);
        end = std::min(end, size_);
        if (begin >= end) return;
        setBoundary(begin, MECAB_TOKEN_BOUNDARY);
        setBoundary(end, MECAB_TOKEN_BOUNDARY);
        for (std::size_t i = begin + 1; i < end; ++i) setBoundary(i, MECAB_INSIDE_TOKEN);
        feature_constraint_[begin] = feature;
    }
    bool setTokens(const char* result) override;
    const char* errorText() const override { return what_.c_str(); }
    void setErrorText(const char* text) override { what_ = text; }

private:
    StringBuffer* buffer() {
        if (!ostrs_) ostrs_ = std::make_unique<StringBuffer>();
        ostrs_->clear();
        return ostrs_.get();
    }
    const char* finish(StringBuffer* os) {
        const char* s = os->str();
        if (s == nullptr) setErrorText("output buffer overflow");
        return s;
    }
    bool writeResult(StringBuffer* os) {
        // A lattice that was set up but never analysed has no path to write.
        if (firstNode() == nullptr) {
            setErrorText("lattice is not analyzed");
            return false;
        }
        if (writer_ != nullptr) {
            if (!isReady()) return false;
            return writer_->write(this, os);
        }
        for (const mecab_node_t* node = firstNode()->next; node != nullptr && node->next != nullptr;
             node = node->next) {
            os->write(node->surface, node->length);
            os->write('\t');
            os->write(node->feature);
            os->write('\n');
        }
        os->write("EOS\n", 4);
        return true;
    }
    const char* formatTo(StringBuffer* os) {
        if (!isReady() || !writeResult(os)) return nullptr;
        return finish(os);
    }
    const char* formatNodeTo(const mecab_node_t* node, StringBuffer* os) {
        if (node == nullptr) {
            setErrorText("node is NULL");
            return nullptr;
        }
        if (writer_ != nullptr) {
            if (!writer_->writeNode(this, node, os)) return nullptr;
        } else {
            os->write(node->surface, node->length);
            os->write('\t');
            os->write(node->feature);
        }
        return finish(os);
    }
    const char* formatNBestTo(std::size_t n, StringBuffer* os) {
        if (n == 0 || n > kMaxNBest) {
            setErrorText("nbest size must be 1 <= nbest <= 512");
            return nullptr;
        }
        if (!isReady()) return nullptr;
        for (std::size_t i = 0; i < n; ++i) {
            if (!nextResult()) break;
            if (!writeResult(os)) return nullptr;
        }
        if (writer_ != nullptr && !writer_->writeEON(this, os)) return nullptr;
        return finish(os);
    }

    const char* sentence_ = nullptr;
    std::size_t size_ = 0;
    double theta_ = 0.75;
    double Z_ = 0;
    int request_type_ = MECAB_ONE_BEST;
    std::string what_;
    std::vector<mecab_node_t*> begin_nodes_;
    std::vector<mecab_node_t*> end_nodes_;
    std::vector<unsigned char> boundary_constraint_;
    mutable std::vector<std::size_t> next_boundary_;
    std::vector<const char*> feature_constraint_;
    const Writer* writer_;
    std::unique_ptr<StringBuffer> ostrs_;
    LatticeAllocator allocator_;
};

bool LatticeImpl::setTokens(const char* result) {
    const std::string text = result;
    std::vector<std::string> surfaces;
    std::vector<std::string> features;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        const std::string line = text.substr(pos, nl - pos);
        pos = nl + 1;
        if (line == "EOS") break;
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) break;
        surfaces.push_back(line.substr(0, tab));
        features.push_back(line.substr(tab + 1));
    }
    std::string sentence;
    for (const std::string& s : surfaces) sentence += s;
    // Node lengths are 16-bit.
    for (const std::string& s : surfaces)
        if (s.size() > 0xFFFF) {
            setErrorText("too long token");
            return false;
        }
    const int keep = request_type_;
    request_type_ |= MECAB_ALLOCATE_SENTENCE;
    setText(sentence.data(), sentence.size());
    request_type_ = keep;

    mecab_node_t* bos = allocator_.newNode();
    bos->surface = sentence_;
    bos->feature = "BOS/EOS";
    bos->status = MECAB_BOS_NODE;
    bos->is_best = 1;
    mecab_node_t* eos = allocator_.newNode();
    eos->surface = sentence_ + size_;
    eos->feature = "BOS/EOS";
    eos->status = MECAB_EOS_NODE;
    eos->is_best = 1;
    end_nodes_[0] = bos;
    mecab_node_t* prev = bos;
    std::size_t offset = 0;
    for (std::size_t i = 0; i < surfaces.size(); ++i) {
        mecab_node_t* node = allocator_.newNode();
        node->status = MECAB_NOR_NODE;
        node->is_best = 1;
        node->surface = sentence_ + offset;
        node->length = static_cast<std::uint16_t>(surfaces[i].size());
        node->real_length = node->length;
        node->feature = allocator_.strdup(features[i].data(), features[i].size());
        prev->next = node;
        node->prev = prev;
        node->begin_link = begin_nodes_[offset];
        begin_nodes_[offset] = node;
        offset += surfaces[i].size();
        node->end_link = end_nodes_[offset];
        end_nodes_[offset] = node;
        prev = node;
    }
    prev->next = eos;
    eos->prev = prev;
    begin_nodes_[size_] = eos;
    return true;
}

class ModelImpl : public Model {
public:
    bool open(int argc, const char* const* argv);

    const mecab_dictionary_info_t* dictionaryInfo() const override {
        return viterbi_ ? viterbi_->tokenizer()->dictionary_info() : nullptr;
    }
    int connectionCost(std::uint16_t rightId, std::uint16_t leftId) const override {
        const Connector* c = viterbi_->connector();
        if (!c->is_valid(rightId, leftId)) return 0;
        return c->cost(rightId, leftId);
    }
    mecab_node_t* lookupPrefix(const char* begin, const char* end, Lattice* lattice) const override {
        return viterbi_->tokenizer()->lookup(begin, end, lattice->nodeAllocator());
    }
    Tagger* makeTagger() const override;
    Lattice* makeLattice() const override {
        if (!viterbi_ || !writer_) {
            setGlobalError("Model is not available");
            return nullptr;
        }
        return new LatticeImpl(writer_.get());
    }
    bool replaceWith(Model* model) override;

    bool analyze(Lattice* lattice) const {
        ReadLock lock(this);
        return viterbi_->analyze(lattice);
    }
    int request_type() const { return request_type_; }
    double theta() const { return theta_; }

private:
    struct ReadLock {
        explicit ReadLock(const ModelImpl* m) : model(m) {
            for (;;) {
                while (model->waiting_writers_.load() != 0) std::this_thread::yield();
                model->lock_word_.fetch_add(2);
                if ((model->lock_word_.load() & 1u) == 0) break;
                model->lock_word_.fetch_sub(2);
            }
        }
        ~ReadLock() { model->lock_word_.fetch_sub(2); }
        const ModelImpl* model;
    };

    std::unique_ptr<Viterbi> viterbi_;
    std::unique_ptr<Writer> writer_;
    int request_type_ = MECAB_ONE_BEST;
    double theta_ = 0.75;
    mutable std::atomic<std::uint32_t> lock_word_{0};
    mutable std::atomic<std::uint32_t> waiting_writers_{0};
};

class TaggerImpl : public Tagger {
public:
    explicit TaggerImpl(const ModelImpl* model) : model_(model) {
        setTheta(static_cast<float>(model->theta()));
        setRequestType(model->request_type());
    }

    const char* parseText(const char* text, std::size_t length) override {
        Lattice* l = prepare(text, length, false);
        return l == nullptr ? nullptr : check(l->formatText());
    }
    const char* parseTextInto(const char* text, std::size_t length, char* out, std::size_t size) override {
        Lattice* l = prepare(text, length, false);
        return l == nullptr ? nullptr : check(l->formatInto(out, size));
    }
    const char* parseText(const char* text) override { return parseText(text, std::strlen(text)); }
    bool parseLattice(Lattice* lattice) const override { return model_->analyze(lattice); }
    const mecab_node_t* parseToNodes(const char* text, std::size_t length) override {
        Lattice* l = prepare(text, length, false);
        return l == nullptr ? nullptr : l->firstNode();
    }
    const mecab_node_t* parseToNodes(const char* text) override {
        return parseToNodes(text, std::strlen(text));
    }
    const char* parseNBestInto(std::size_t n, const char* text, std::size_t length, char* out,
                               std::size_t size) override {
        Lattice* l = prepare(text, length, true);
        return l == nullptr ? nullptr : check(l->formatNBestInto(n, out, size));
    }
    const char* parseNBestText(std::size_t n, const char* text, std::size_t length) override {
        Lattice* l = prepare(text, length, true);
        return l == nullptr ? nullptr : check(l->formatNBestText(n));
    }
    const char* parseNBestText(std::size_t n, const char* text) override {
        return parseNBestText(n, text, std::strlen(text));
    }
    bool startNBest(const char* text, std::size_t length) override {
        return prepare(text, length, true) != nullptr;
    }
    bool startNBest(const char* text) override { return startNBest(text, std::strlen(text)); }
    const mecab_node_t* nextNodes() override {
        Lattice* l = lattice();
        if (l == nullptr) return nullptr;
        if (!l->nextResult()) {
            l->setErrorText("no more results");
            what_ = l->errorText();
            return nullptr;
        }
        return l->firstNode();
    }
    const char* nextTextInto(char* out, std::size_t size) override {
        Lattice* l = lattice();
        if (l == nullptr) return nullptr;
        if (!l->nextResult()) {
            l->setErrorText("no more results");
            what_ = l->errorText();
            return nullptr;
        }
        return check(l->formatInto(out, size));
    }
    const char* nextText() override {
        Lattice* l = lattice();
        if (l == nullptr) return nullptr;
        if (!l->nextResult()) {
            l->setErrorText("no more results");
            what_ = l->errorText();
            return nullptr;
        }
        return check(l->formatText());
    }
    const char* formatNodeInto(const mecab_node_t* node, char* out, std::size_t size) override {
        Lattice* l = lattice();
        return l == nullptr ? nullptr : check(l->formatNodeInto(node, out, size));
    }
    const char* formatNodeText(const mecab_node_t* node) override {
        Lattice* l = lattice();
        return l == nullptr ? nullptr : check(l->formatNodeText(node));
    }
    void setRequestType(int type) override { request_type_ = type; }
    int requestType() const override { return request_type_; }
    bool isPartial() const override { return (request_type_ & MECAB_PARTIAL) != 0; }
    void setPartial(bool on) override {
        if (on)
            request_type_ |= MECAB_PARTIAL;
        else
            request_type_ &= ~MECAB_PARTIAL;
    }
    int latticeLevel() const override {
        if (request_type_ & MECAB_MARGINAL_PROB) return 2;
        if (request_type_ & MECAB_NBEST) return 1;
        return 0;
    }
    void setLatticeLevel(int level) override {
        switch (level) {
            case 0:
                request_type_ |= MECAB_ONE_BEST;
                break;
            case 1:
                request_type_ |= MECAB_NBEST;
                break;
            case 2:
                request_type_ |= MECAB_MARGINAL_PROB;
                break;
            default:
                break;
        }
    }
    bool isAllMorphs() const override { return (request_type_ & MECAB_ALL_MORPHS) != 0; }
    void setAllMorphs(bool on) override {
        if (on)
            request_type_ |= MECAB_ALL_MORPHS;
        else
            request_type_ &= ~MECAB_ALL_MORPHS;
    }
    void setTheta(float theta) override { theta_ = theta; }
    float getTheta() const override { return static_cast<float>(theta_); }
    const mecab_dictionary_info_t* dictionaryInfo() const override { return model_->dictionaryInfo(); }
    const char* errorText() const override { return what_.c_str(); }

private:
    Lattice* lattice() {
        if (!lattice_) lattice_.reset(model_->makeLattice());
        return lattice_.get();
    }
    Lattice* prepare(const char* text, std::size_t length, bool nbest) {
        Lattice* l = lattice();
        if (l == nullptr) {
            what_ = getGlobalError();
            return nullptr;
        }
        l->setRequestType(request_type_);
        l->setText(text, length);
        l->setTheta(static_cast<float>(theta_));
        if (nbest) l->addRequestType(MECAB_NBEST);
        if (!parseLattice(l)) {
            what_ = l->errorText();
            return nullptr;
        }
        return l;
    }
    const char* check(const char* r) {
        if (r == nullptr) what_ = lattice_->errorText();
        return r;
    }

    const ModelImpl* model_;
    std::unique_ptr<Lattice> lattice_;
    double theta_ = 0.75;
    int request_type_ = MECAB_ONE_BEST;
    std::string what_;
};

Tagger* ModelImpl::makeTagger() const {
    if (!viterbi_ || !writer_) {
        setGlobalError("Model is not available");
        return nullptr;
    }
    return new TaggerImpl(this);
}

bool ModelImpl::open(int argc, const char* const* argv) {
    Param param;
    if (!param.open(argc, argv, kAnalyzerOptions) ||
        !param.load(create_filename(param.get_string("dicdir"), "dicrc"))) {
        setGlobalError(param.what().c_str());
        return false;
    }
    auto writer = std::make_unique<Writer>();
    auto viterbi = std::make_unique<Viterbi>();
    if (!writer->open(param) || !viterbi->open(param)) {
        std::string e = viterbi->what();
        if (!e.empty()) e += ' ';
        e += writer->what();
        setGlobalError(e.c_str());
        return false;
    }
    writer_ = std::move(writer);
    viterbi_ = std::move(viterbi);
    request_type_ = MECAB_ONE_BEST;
    if (param.get_bool("partial")) request_type_ |= MECAB_PARTIAL;
    if (param.get_bool("allocate-sentence")) request_type_ |= MECAB_ALLOCATE_SENTENCE;
    if (param.get_bool("all-morphs")) request_type_ |= MECAB_ALL_MORPHS;
    if (param.get_bool("marginal")) request_type_ |= MECAB_MARGINAL_PROB;
    if (param.get_int("nbest") > 1) request_type_ |= MECAB_NBEST;
    const int level = param.get_int("lattice-level");
    if (level > 0) request_type_ |= MECAB_NBEST;
    if (level > 1) request_type_ |= MECAB_MARGINAL_PROB;
    theta_ = param.get_double("theta");
    return viterbi_ && writer_;
}

bool ModelImpl::replaceWith(Model* model) {
    if (!viterbi_ || !writer_) {
        setGlobalError("current model is not available");
        delete model;
        return false;
    }
    if (model == nullptr) {
        setGlobalError("Invalid model is passed");
        return false;
    }
    auto* other = dynamic_cast<ModelImpl*>(model);
    if (other == nullptr || !other->viterbi_ || !other->writer_) {
        setGlobalError("Passed model is not available");
        delete model;
        return false;
    }
    std::unique_ptr<Viterbi> old;
    waiting_writers_.fetch_add(1);
    for (;;) {
        std::uint32_t expected = 0;
        if (lock_word_.compare_exchange_weak(expected, 1)) break;
        std::this_thread::yield();
    }
    old = std::move(viterbi_);
    viterbi_ = std::move(other->viterbi_);
    request_type_ = other->request_type_;
    theta_ = other->theta_;
    // Subtract, not store 0: a reader that added its 2 while we held the
    // word takes it away again itself.
    lock_word_.fetch_sub(1);
    waiting_writers_.fetch_sub(1);
    old.reset();
    delete model;
    return true;
}

}  // namespace

const char* getGlobalError() { return g_error; }

void setGlobalError(const char* text) {
    std::lock_guard<std::mutex> lock(GlobalErrorLock());
    std::strncpy(g_error, text, sizeof(g_error) - 1);
    g_error[sizeof(g_error) - 1] = '\0';
}

Model* createModel(int argc, const char* const* argv) {
    auto model = std::make_unique<ModelImpl>();
    if (!model->open(argc, argv)) return nullptr;
    return model.release();
}

Lattice* createLattice(const Model* model) { return model->makeLattice(); }

}  // namespace orvane2::open_jtalk::MeCab
