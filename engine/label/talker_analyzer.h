// The engine-side text analyzer behind the facade: loads the front end of
// one language, installs that language's label format and turns a text into
// an analysed text.
#pragma once

#include <memory>
#include <string>

#include "engine/foundation/status_code.h"
#include "engine/label/analyzed_label.h"
#include "engine/label/label_analyzer.h"
#include "engine/label/structured_text.h"

namespace orvane2 {

class LanguageAnalyzerRegistry;
class TextAnalyzer;

// The result of one analysis; owns all its parts.
class TalkerAnalyzedText {
public:
    TalkerAnalyzedText() = default;
    virtual ~TalkerAnalyzedText() = default;
    TalkerAnalyzedText(const TalkerAnalyzedText&) = delete;
    TalkerAnalyzedText& operator=(const TalkerAnalyzedText&) = delete;

    // Which label field holds the current phoneme; -1 until an analysis
    // succeeded.
    const LabelContextExtractor& GetCurrentPhonemeExtractor() const noexcept { return extractor_; }
    std::int64_t GetCurrentPhonemeIndex() const noexcept { return extractor_.GetIndex(); }
    StructuredText& GetStructuredText() noexcept { return structured_text_; }
    const StructuredText& GetStructuredText() const noexcept { return structured_text_; }
    AnalyzedLabel& GetLabel() noexcept { return label_; }
    const AnalyzedLabel& GetLabel() const noexcept { return label_; }
    const std::string& GetTaggedText() const noexcept { return tagged_text_; }

private:
    friend class TalkerAnalyzer;
    LabelContextExtractor extractor_;
    StructuredText structured_text_;
    AnalyzedLabel label_;
    std::string tagged_text_;
};

class TalkerAnalyzer {
public:
    // Front ends come from `registry` (the engine's default when null),
    // which must outlive this object.
    explicit TalkerAnalyzer(const LanguageAnalyzerRegistry* registry = nullptr);
    virtual ~TalkerAnalyzer();
    TalkerAnalyzer(const TalkerAnalyzer&) = delete;
    TalkerAnalyzer& operator=(const TalkerAnalyzer&) = delete;

    // 0 on success; 2 when the configuration file cannot be read or the
    // front end cannot be loaded (the format is installed all the same).
    StatusCode Load(const std::string& language, const std::string& directory,
                    const std::string& user_dictionary, const std::string& configuration_path);
    // 0 on success; 5 without a Load or when the analysis fails.
    StatusCode Analyze(const std::string& text, TalkerAnalyzedText& analyzed);
    // Empties the label format and deletes the text analyzer.
    void Clear();

    const LabelAnalyzer& GetLabelAnalyzer() const noexcept { return format_; }

private:
    const LanguageAnalyzerRegistry& registry_;
    LabelAnalyzer format_;
    std::unique_ptr<TextAnalyzer> text_analyzer_;
};

}  // namespace orvane2
