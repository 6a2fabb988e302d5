// Decides each chunk's head chunk by a left-to-right shift-reduce walk that
// asks a support vector classifier whether chunk src depends on chunk dst.
// All per-parse data lives in the tree, so one parser serves many trees.
#pragma once

#include <memory>

#include "src/frontend/cabocha_069/analyzer.h"

namespace CaboCha {

class SVMModelInterface;

class DependencyParser : public Analyzer {
public:
    DependencyParser();
    ~DependencyParser() override;
    // Loads the model named by "parser-model": the binary form first, then
    // the text form.
    bool open(const Param& param, Kro::IPackage* package) override;
    bool open(const Param& param) override;
    void close() override;
    bool parse(Tree* tree) const override;

    // For tests and tools: a model made elsewhere.
    void set_model(std::unique_ptr<SVMModelInterface> model);

private:
    bool checkModel();

    std::unique_ptr<SVMModelInterface> model_;
};

}  // namespace CaboCha
