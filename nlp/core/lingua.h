// The analysis of one sentence of a text object against one dictionary. An
// analyser builds a new Lingua for every call; the sentence stages run
// through the seams of the analysis subsystems.
#pragma once

#include <cstddef>
#include <string>

#include "nlp/api/nlp.h"
#include "nlp/config/global_config.h"

namespace nlp {

class Dictionary;
class UserWordDics;
class UserKeywordDics;

class Lingua {
public:
    Lingua(const Dictionary& dictionary, const GlobalConfig& config);
    virtual ~Lingua() = default;

    void SetUserDics(UserWordDics* words, UserKeywordDics* keywords);

    std::string AnalyzeToString(IText& text, bool flag);
    void AnalyzeToAnalysis(IText& text, IAnalysis& analysis, int parts, bool flag);
    void AnalyzeInPlace(IText& text, bool flag);

    // The number-rule state word handed to the number stage.
    std::uint32_t numberState() const noexcept { return numberState_; }

private:
    void Analyze(IText& text, bool flag, std::string* out, IAnalysis* analysis, int parts);

    const Dictionary& dictionary_;
    GlobalConfig config_;
    std::uint32_t numberState_ = 0x311111;
    UserWordDics* words_ = nullptr;
    UserKeywordDics* keywords_ = nullptr;
};

}  // namespace nlp
