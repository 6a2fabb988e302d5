// Gives every token of a tree a named-entity tag from a CRF model; runs of
// number tokens are tagged by their first token.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "src/frontend/cabocha_069/analyzer.h"

namespace crf {
class Model;
}

namespace CaboCha {

// Character class of a UCS-2 code point as the tagger's models expect it.
int CharClass(std::uint32_t code);
// "S"/"M"/"T" summary of the classes of a surface's characters.
std::string CharClassText(std::string_view surface, int charset);

class NE : public Analyzer {
public:
    NE();
    ~NE() override;
    // Loads "ne-model"; a model that fails to load makes every parse fail.
    bool open(const Param& param, Kro::IPackage* package) override;
    bool open(const Param& param) override;
    void close() override;
    bool parse(Tree* tree) const override;

private:
    std::unique_ptr<crf::Model> model_;
    std::string numberPrefix_[3];
};

}  // namespace CaboCha
