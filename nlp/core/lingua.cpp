#include "nlp/core/lingua.h"

#include "nlp/config/nlp_log.h"
#include "nlp/core/stage_seams.h"

namespace nlp {

Lingua::Lingua(const Dictionary& dictionary, const GlobalConfig& config) : dictionary_(dictionary), config_(config) {}

void Lingua::SetUserDics(UserWordDics* words, UserKeywordDics* keywords) {
    words_ = words;
    keywords_ = keywords;
}

void Lingua::Analyze(IText& text, bool flag, std::string* out, IAnalysis* analysis, int parts) {
    if (text.IsAtEnd()) {
        if (out != nullptr) out->clear();
        return;
    }
    stages::SentenceRequest request;
    request.dictionary = &dictionary_;
    request.config = &config_;
    request.words = words_;
    request.keywords = keywords_;
    request.out = out;
    request.analysis = analysis;
    request.parts = parts;
    request.flag = flag;
    if (!stages::AnalyzeSentence(text, request)) {
        NlpLog("Lingua::Analyze() the sentence could not be analysed.");
        if (out != nullptr) out->clear();
    }
}

std::string Lingua::AnalyzeToString(IText& text, bool flag) {
    std::string out;
    Analyze(text, flag, &out, nullptr, 0);
    return out;
}

void Lingua::AnalyzeToAnalysis(IText& text, IAnalysis& analysis, int parts, bool flag) {
    Analyze(text, flag, nullptr, &analysis, parts);
}

void Lingua::AnalyzeInPlace(IText& text, bool flag) { Analyze(text, flag, nullptr, nullptr, 0); }

}  // namespace nlp
