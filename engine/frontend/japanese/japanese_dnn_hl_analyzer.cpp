#include "engine/foundation/engine_log.h"
#include "engine/frontend/japanese/japanese_dnn_hl_analyzer.h"

#include <algorithm>
#include <cstdio>

#include "engine/foundation/exceptions.h"
#include "engine/frontend/japanese/japanese_hl_analyzer_label_data.h"
#include "engine/frontend/japanese/japanese_phrase_analyzer.h"
#include "engine/label/analyzed_label.h"
#include "engine/label/label_formats.h"
#include "engine/label/label_writer.h"
#include "engine/label/talker_label_structure.h"

namespace orvane2 {
namespace {

using Level = StructuredText::PhraseLevel;

std::uint64_t Morae(const StructuredText::Word& word) { return word.GetSyllables().size(); }

}  // namespace

HlWindowEstimator::HlWindowEstimator(DnnHlAnalyzerModule& module)
    : module_(module), input_(kHlInputCount, 0.0f), output_(kHlOutputCount) {}

bool HlWindowEstimator::Add(const double* row) {
    if (failed_) return false;
    std::transform(row, row + kHlInputsPerMora,
                   input_.begin() + static_cast<std::ptrdiff_t>(held_ * kHlInputsPerMora),
                   [](double v) { return static_cast<float>(v); });
    ++held_;
    ++rows_;
    result_.resize(rows_ * kHlOutputsPerMora, 0.0f);
    if (held_ < kHlWindowMorae) return true;
    if (!RunWindow()) return false;
    // The next window begins 48 rows on and keeps the 12 rows both share.
    constexpr size_t kStep = kHlWindowMorae - 12;
    std::copy(input_.begin() + static_cast<std::ptrdiff_t>(kStep * kHlInputsPerMora), input_.end(),
              input_.begin());
    start_ += kStep;
    held_ -= kStep;
    return true;
}

bool HlWindowEstimator::RunWindow() {
    std::fill(input_.begin() + static_cast<std::ptrdiff_t>(held_ * kHlInputsPerMora), input_.end(), 0.0f);
    if (!module_.Run(input_.data(), output_.data())) {
        failed_ = true;
        return false;
    }
    // The first window gives all its rows, later ones those after the shared 12.
    for (size_t r = ran_ ? 12 : 0; r < held_; ++r) {
        std::copy_n(output_.begin() + static_cast<std::ptrdiff_t>(r * kHlOutputsPerMora), kHlOutputsPerMora,
                    result_.begin() + static_cast<std::ptrdiff_t>((start_ + r) * kHlOutputsPerMora));
    }
    ran_ = true;
    return true;
}

bool HlWindowEstimator::Finish(std::string& hl, std::string& join) {
    hl.clear();
    join.clear();
    if (failed_ || rows_ == 0) return false;
    // A last, shorter window runs when it holds rows no window gave yet.
    if ((!ran_ || held_ > 12) && !RunWindow()) return false;
    for (size_t i = 0; i < rows_; ++i) {
        const float* o = &result_[i * kHlOutputsPerMora];
        hl += o[1] > o[2] ? 'h' : 'l';
        join += o[3] > o[4] ? '1' : '0';
    }
    return true;
}

bool EstimateHl(size_t n, const HlRowSource& rows, DnnHlAnalyzerModule& module, std::string& hl,
                std::string& join) {
    hl.clear();
    join.clear();
    HlWindowEstimator estimator(module);
    std::vector<double> row(kHlInputsPerMora);
    for (size_t i = 0; i < n; ++i) {
        std::fill(row.begin(), row.end(), 0.0);
        if (!rows(i, row.data()) || !estimator.Add(row.data())) return false;
    }
    return estimator.Finish(hl, join);
}

bool HlPhraseAccent(const std::string& letters, int& accent) {
    if (letters.empty()) return false;
    accent = 0;
    if (letters.size() == 1) return true;
    for (size_t i = 1; i < letters.size(); ++i) {
        if (letters[i] != 'h' && letters[i] != 'l') return false;
    }
    for (size_t i = 1; i < letters.size(); ++i) {
        if (letters[i] == 'l' && letters[i - 1] == 'h') accent = static_cast<int>(i);
    }
    return true;
}

JapaneseDnnHlAnalyzer::JapaneseDnnHlAnalyzer()
    : patternPool_(&labelAnalyzer_), compiler_(&labelAnalyzer_, &patternPool_) {
    labelAnalyzer_.SetFormat(std::string(kJapaneseTalkerLabelFormat));
}

JapaneseDnnHlAnalyzer::~JapaneseDnnHlAnalyzer() { Clear(); }

void JapaneseDnnHlAnalyzer::Clear() {
    compiler_.Clear();
    patternPool_.Clear();
    labelAnalyzer_.Clear();
}

bool JapaneseDnnHlAnalyzer::Load(IInputStream& stream) {
    Clear();
    labelAnalyzer_.SetFormat(std::string(kJapaneseTalkerLabelFormat));
    const StatusCode status = compiler_.LoadQuestions(stream);
    if (!status.IsSuccess()) {
        OutputLog(kLogError, "JapaneseDnnHlAnalyzer::Load(): the high/low question set does not read.");
        Clear();
        return false;
    }
    if (compiler_.GetQuestionCount() > kHlInputsPerMora) {
        OutputLog(kLogError, "JapaneseDnnHlAnalyzer::Load(): %zu high/low questions, the network reads %zu.",
                  compiler_.GetQuestionCount(), kHlInputsPerMora);
        Clear();
        return false;
    }
    if (IsLoaded() && !module_.IsReady()) {
        std::string error;
        if (!module_.Create(DefaultHlModel(), 1, error)) {
            OutputLog(kLogError, "JapaneseDnnHlAnalyzer::Load(): %s.", error.c_str());
            Clear();
            return false;
        }
    }
    return true;
}

void JapaneseDnnHlAnalyzer::ApplyLetters(StructuredText::DataManager& text,
                                         const std::vector<size_t>& moraLabels, const std::string& hl,
                                         const std::string& join) {
    const std::uint64_t count = text.GetNumberOfWords();
    if (count == 0) return;
    auto letterAt = [&](const std::string& letters, size_t mora) {
        if (mora >= moraLabels.size() || moraLabels[mora] >= letters.size()) return '\0';
        return letters[moraLabels[mora]];
    };

    // Accent-phrase ends: a given "chain" decides, otherwise the network's
    // join letter at the word's first mora.
    size_t mora = Morae(*text.GetWord(0));
    for (std::uint64_t w = 1; w < count; ++w) {
        const StructuredText::Word& word = *text.GetWord(w);
        const std::string chain = word.GetAttribute("chain");
        if (chain == "1") {
            text.SetEndOfPhrase(w - 1, false, Level::kLinguistic);
        } else if (chain == "0") {
            text.SetEndOfPhrase(w - 1, true, Level::kLinguistic);
        } else {
            text.SetEndOfPhrase(w - 1, letterAt(join, mora) == '0', Level::kLinguistic);
        }
        mora += Morae(word);
    }
    text.SetEndOfPhrase(count - 1, true, Level::kLinguistic);
    JoinMarkOnlyPhrases(text, Level::kLinguistic);

    // Letters of every spoken word.
    mora = 0;
    for (std::uint64_t w = 0; w < count; ++w) {
        StructuredText::Word& word = *text.GetWord(w);
        if (word.IsMark()) continue;
        const size_t m = Morae(word);
        std::string network;
        for (size_t i = 0; i < m && letterAt(hl, mora + i) != '\0'; ++i) network += letterAt(hl, mora + i);
        mora += m;
        std::string letters = network;
        if (word.HasAttribute("_tmphl")) {
            letters = word.GetAttribute("_tmphl");
            letters.resize(m, 'u');
            for (size_t i = 0; i < letters.size() && i < network.size(); ++i) {
                if (letters[i] == 'u') letters[i] = network[i];
            }
        }
        word.SetAttribute("hl", letters);
        word.SetAttribute("_lang_dependent_attr3", letters);
    }

    // Accent of every accent phrase from its joined letters.
    std::uint64_t first = 0;
    for (std::uint64_t p = 0; p < text.GetNumberOfLinguisticPhrases(); ++p) {
        const std::uint64_t words = text.GetLinguisticPhrase(p)->GetWordCount();
        std::string letters;
        for (std::uint64_t w = first; w < first + words && w < count; ++w) {
            if (!text.GetWord(w)->IsMark()) letters += text.GetWord(w)->GetAttribute("hl");
        }
        int accent = 0;
        if (HlPhraseAccent(letters, accent)) {
            text.GetLinguisticPhrase(p)->SetAttribute("_lang_dependent_attr1", std::to_string(accent));
        }
        first += words;
    }
}

namespace {

// Compiles each label as the writer closes it and hands it to the
// estimator, keeping only which labels are morae.
class EstimatingSink : public ILabelSink {
public:
    EstimatingSink(DnnLabelCompiler& compiler, HlWindowEstimator& estimator)
        : compiler_(compiler), estimator_(estimator), row_(kHlInputsPerMora) {}

    void PushBack(const AnalyzedContext& context, const LabelTime&) override {
        if (failed_) return;
        const std::string& name = context.GetSize() > 2 ? context[2] : std::string();
        if (name != "sil" && name != "pau") morae_.push_back(labels_);
        ++labels_;
        std::fill(row_.begin(), row_.end(), 0.0);
        failed_ = !compiler_.Compile(context, row_.data()).IsSuccess() || !estimator_.Add(row_.data());
    }

    bool Failed() const { return failed_; }
    const std::vector<size_t>& Morae() const { return morae_; }

private:
    DnnLabelCompiler& compiler_;
    HlWindowEstimator& estimator_;
    std::vector<double> row_;
    std::vector<size_t> morae_;
    size_t labels_ = 0;
    bool failed_ = false;
};

}  // namespace

bool JapaneseDnnHlAnalyzer::Analyze(StructuredText& text) {
    HlWindowEstimator estimator(module_);
    EstimatingSink sink(compiler_, estimator);
    {
        JapaneseHlAnalyzerLabelData data;
        data.Set(text);
        TalkerLabelStructure structure;
        structure.Set(data);
        JapaneseTalkerLabelWriter writer(sink);
        structure.WriteLabels(writer, false, true);
        structure.Clear();
    }
    std::string hl;
    std::string join;
    if (sink.Failed() || !estimator.Finish(hl, join)) return false;
    ApplyLetters(text.GetDataManager(), sink.Morae(), hl, join);
    return true;
}

}  // namespace orvane2
