// Chooses each chunk's head and function tokens and writes the chunk's
// feature strings for the dependency parser. Patterns and texts are CP932.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "src/frontend/cabocha_069/analyzer.h"

namespace CaboCha {

class PatternMatcher {
public:
    // "(a|b|c)" gives alternatives; a leading '!' negates the result.
    bool compile(std::string_view pattern);
    bool matchExact(std::string_view text) const;
    bool matchPrefix(std::string_view text) const;

private:
    bool matched_ = true;
    std::vector<std::string> alternatives_;
};

class Selector : public Analyzer {
public:
    using Analyzer::open;
    bool open(const Param& param) override;
    void close() override {}
    bool parse(Tree* tree) const override;

private:
    PatternMatcher punctuation_, openBracket_, closeBracket_, dependentA_, case_;
    PatternMatcher ipaFunc_, ipaHead_, jumanFunc_, jumanHead_;
    PatternMatcher unidicFunc_, unidicHead_, unidicFunc2_, unidicHead2_, unidicHeadPrefix_;
};

}  // namespace CaboCha
