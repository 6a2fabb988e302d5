#include "src/frontend/cabocha_069/parser.h"

#include <cstring>
#include <memory>
#include <string>

#include "nlp/package/package.h"
#include "src/frontend/cabocha_069/charset_names.h"
#include "src/frontend/cabocha_069/chunker.h"
#include "src/frontend/cabocha_069/dependency_parser.h"
#include "src/frontend/cabocha_069/ne_tagger.h"
#include "src/frontend/cabocha_069/selector.h"
#include "src/frontend/cabocha_069/tree.h"

namespace CaboCha {

ParserImpl::ParserImpl() = default;

ParserImpl::~ParserImpl() {
    close();
    tree_.reset();
}

void ParserImpl::close() {
    analyzers_.clear();
    input_layer_ = 0;
    output_format_ = 0;
    output_layer_ = 4;
}

int ParserImpl::resolveCharset(const Param& param, Kro::IPackage* package) {
    const std::string file = param.getString("charset-file");
    if (!file.empty() && package != nullptr) {
        std::unique_ptr<Kro::basic_ifstream> in(package->openStream(file.c_str(), std::ios_base::in));
        std::string line;
        if (in && *in && std::getline(*in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty()) return ParseCharsetName(line);
        }
    }
    return ParseCharsetName(param.getString("charset"));
}

bool ParserImpl::append(std::unique_ptr<Analyzer> analyzer, const Param& param, Kro::IPackage* package,
                        bool withPackage) {
    analyzer->set_charset(charset_);
    analyzer->set_posset(posset_);
    if (!(withPackage ? analyzer->open(param, package) : analyzer->open(param))) {
        log_ << analyzer->what();
        return false;
    }
    analyzers_.push_back(std::move(analyzer));
    return true;
}

bool ParserImpl::open(Param& param, Kro::IPackage* package) {
    close();
    if (package != nullptr) {
        std::unique_ptr<Kro::basic_ifstream> in(package->openStream("cabochamrc", std::ios_base::in));
        // A missing resource file loads as empty.
        if (in && *in && !param.load(*in)) {
            log_ << param.what();
            close();
            return false;
        }
    }
    close();
    input_layer_ = param.getInt("input-layer");
    output_layer_ = param.getInt("output-layer");
    output_format_ = param.getInt("output-format");
    const int actionMode = param.getInt("action-mode");
    const int ne = param.getInt("ne");
    if (actionMode == 1) output_format_ = FORMAT_NONE;
    if (output_layer_ != OUTPUT_DEP) output_format_ = FORMAT_LATTICE;
    charset_ = resolveCharset(param, package);
    posset_ = ParsePossetName(param.getString("posset"));

    const bool fromPos = input_layer_ == INPUT_POS;
    const bool chunker = fromPos && output_layer_ >= 2 && output_layer_ <= 4;
    const bool selector =
        (fromPos || input_layer_ == INPUT_CHUNK) && (output_layer_ == 3 || output_layer_ == 4);
    const bool dependency =
        input_layer_ >= INPUT_POS && input_layer_ <= INPUT_SELECTION && output_layer_ == 4;
    if (fromPos && ne != 0 && !append(std::make_unique<NE>(), param, package, true)) return false;
    if (chunker && !append(std::make_unique<Chunker>(), param, package, true)) return false;
    if (selector && !append(std::make_unique<Selector>(), param, package, false)) return false;
    if (dependency && !append(std::make_unique<DependencyParser>(), param, package, true)) return false;
    return true;
}

Tree* ParserImpl::parse(Tree* tree) const {
    if (tree == nullptr) return nullptr;
    tree->charset = charset_;
    tree->posset = posset_;
    tree->output_layer = output_layer_;
    for (const auto& analyzer : analyzers_)
        if (!analyzer->parse(tree)) return nullptr;
    return tree;
}

Tree* ParserImpl::parse(const char* input, std::size_t length) {
    if (input == nullptr) {
        log_ << "NULL pointer is given";
        return nullptr;
    }
    if (!tree_) tree_ = std::make_unique<Tree>();
    tree_->charset = charset_;
    tree_->posset = posset_;
    if (!tree_->Read(input, length, input_layer_)) {
        log_ << "format error: [" << std::string(input, length) << "] ";
        return nullptr;
    }
    if (parse(tree_.get()) == nullptr) {
        log_ << tree_->allocator()->log.Text();
        return nullptr;
    }
    return tree_.get();
}

Tree* ParserImpl::parse(const char* input) {
    return input ? parse(input, std::strlen(input)) : parse(input, 0);
}

const char* ParserImpl::parseToText(const char* input, std::size_t length) {
    if (input == nullptr) {
        log_ << "NULL pointer is given";
        return nullptr;
    }
    Tree* tree = parse(input, length);
    return tree ? tree->ToText(output_format_) : nullptr;
}

const char* ParserImpl::parseToText(const char* input, std::size_t length, char* output,
                                    std::size_t outputLength) {
    if (input == nullptr) {
        log_ << "NULL pointer is given";
        return nullptr;
    }
    Tree* tree = parse(input, length);
    return tree ? tree->ToTextInto(output_format_, output, outputLength) : nullptr;
}

const char* ParserImpl::parseToText(const char* input) {
    return input ? parseToText(input, std::strlen(input)) : parseToText(input, 0);
}

std::unique_ptr<ParserImpl> CreateCaboChaParser(Kro::IPackage* package) {
    auto parser = std::make_unique<ParserImpl>();
    Param param;
    param.setup("cabocha", ParserOptions());
    if (!parser->open(param, package)) return nullptr;
    return parser;
}

}  // namespace CaboCha
