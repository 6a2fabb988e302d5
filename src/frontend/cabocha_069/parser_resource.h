// The dependency parser as a resource of a loaded dictionary: made at
// dictionary load from its package, shared by every analyser of it.
#pragma once

#include <memory>

#include "nlp/core/stage_seams.h"
#include "src/frontend/cabocha_069/parser.h"

namespace CaboCha {

class ParserResource : public nlp::stages::Resource {
public:
    ParserResource(std::unique_ptr<ParserImpl> parser, nlp::stages::PackagePtr package)
        : package_(std::move(package)), parser_(std::move(parser)) {}
    // Parsing a tree keeps all its state in the tree, so callers may share it.
    const ParserImpl& parser() const { return *parser_; }

private:
    nlp::stages::PackagePtr package_;
    std::unique_ptr<ParserImpl> parser_;
};

}  // namespace CaboCha
