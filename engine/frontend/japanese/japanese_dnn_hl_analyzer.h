#pragma once
// The neural high/low estimator: writes one Japanese talker label per mora,
// compiles each with the question set of the language dictionary, runs the
// network over 60-mora windows and takes from it every mora's high/low
// letter and whether an accent phrase starts there.
#include <functional>
#include <string>
#include <vector>

#include "engine/dnn/dnn_label_compiler.h"
#include "engine/frontend/japanese/dnn_hl_analyzer_module.h"
#include "engine/frontend/japanese/japanese_hl_analyzer.h"
#include "engine/label/label_analyzer.h"
#include "engine/label/label_pattern.h"

namespace orvane2 {

class AnalyzedLabel;

// Fills the kHlInputsPerMora values of one row (zeroed before the call);
// false when the row cannot be made.
using HlRowSource = std::function<bool(size_t row, double* values)>;

// Windows of 60 rows, each after the first moved on by 48 and used from its
// row 12 on, so that every mora after the first window sees 12 morae of left
// context. Rows come one at a time and a window runs as soon as it is full,
// so that a long sentence never holds more than one window of them.
class HlWindowEstimator {
public:
    explicit HlWindowEstimator(DnnHlAnalyzerModule& module);
    // kHlInputsPerMora values; false once a run has failed.
    bool Add(const double* row);
    // The letters of every row: `hl` 'h'/'l', `join` '1'/'0'. False for no
    // rows or a failed run.
    bool Finish(std::string& hl, std::string& join);

private:
    bool RunWindow();

    DnnHlAnalyzerModule& module_;
    std::vector<float> input_;
    std::vector<float> output_;
    std::vector<float> result_;
    size_t start_ = 0;  // row number of the window's first row
    size_t held_ = 0;   // rows of the window received so far
    size_t rows_ = 0;
    bool ran_ = false;
    bool failed_ = false;
};

// The estimator over n rows made by `rows`, each once and in order. False
// for no rows, a row that cannot be made or a failed run.
bool EstimateHl(size_t n, const HlRowSource& rows, DnnHlAnalyzerModule& module, std::string& hl,
                std::string& join);

// The accent of an accent phrase from its joined letters: the position of
// the last 'l' right after an 'h' (0 when none). False (leave the phrase as
// it is) for no letters or a letter other than 'h'/'l' after the first.
bool HlPhraseAccent(const std::string& letters, int& accent);

class JapaneseDnnHlAnalyzer : public IJapaneseHlAnalyzer {
public:
    JapaneseDnnHlAnalyzer();
    ~JapaneseDnnHlAnalyzer() override;

    void Clear() override;
    // A u64 length and that many bytes of question lines (at most 529
    // questions). An empty set leaves the estimator unloaded and is no error.
    // A set that does not read, or a network that cannot be built for it,
    // is refused with the reason on stderr.
    bool Load(IInputStream& stream) override;
    bool IsLoaded() const override { return compiler_.GetQuestionCount() > 0; }
    bool Analyze(StructuredText& text) override;

    // Test seam: the network runner (the Arm NN one is made by Load).
    DnnHlAnalyzerModule& GetModule() { return module_; }
    const LabelAnalyzer& GetLabelAnalyzer() const { return labelAnalyzer_; }
    // Applies the network letters (one per label) to the text; `moraLabels`
    // says which labels are morae (not silences or pauses), in text order.
    // The label layer puts pauses between breath groups and accent phrases,
    // so the positions are read from the labels rather than counted.
    static void ApplyLetters(StructuredText::DataManager& text, const std::vector<size_t>& moraLabels,
                             const std::string& hl, const std::string& join);

private:
    LabelAnalyzer labelAnalyzer_;
    LabelPatternPool patternPool_;
    DnnLabelCompiler compiler_;
    DnnHlAnalyzerModule module_;
};

}  // namespace orvane2
