// Groups the tokens of a tree into chunks from the B/I tags of a CRF model.
// The tagger lives in the tree, so trees may be chunked in parallel.
#pragma once

#include <memory>

#include "src/frontend/cabocha_069/analyzer.h"

namespace crf {
class Model;
}

namespace CaboCha {

class Chunker : public Analyzer {
public:
    Chunker();
    ~Chunker() override;
    // Loads the model member named by "chunker-model".
    bool open(const Param& param, Kro::IPackage* package) override;
    bool open(const Param& param) override;
    void close() override;
    bool parse(Tree* tree) const override;

private:
    std::unique_ptr<crf::Model> model_;
};

}  // namespace CaboCha
