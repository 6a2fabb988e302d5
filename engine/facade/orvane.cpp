#include "engine/facade/orvane.h"

#include "engine/facade/voice_creator_registry.h"

#include "engine/foundation/exceptions.h"
#include "engine/foundation/file_stream.h"
#include "engine/label/analyzed_label.h"
#include "engine/label/talker_analyzer.h"

namespace orvane2 {

StatusCode Orvane::SetText(const AnalyzedLabel& labels) { return impl_->SetText(labels); }

QzAnalyzedText::QzAnalyzedText() : impl_(new TalkerAnalyzedText()) {}
QzAnalyzedText::~QzAnalyzedText() = default;

const AnalyzedLabel& QzAnalyzedText::GetLabels() const { return impl_->GetLabel(); }
std::int64_t QzAnalyzedText::GetLabelFormatIndex() const { return impl_->GetCurrentPhonemeIndex(); }
const std::string& QzAnalyzedText::GetTaggedText() const { return impl_->GetTaggedText(); }

std::string QzAnalyzedText::GetLabelText(std::uint64_t index) const {
    const AnalyzedLabel& labels = impl_->GetLabel();
    const std::int64_t field = GetLabelFormatIndex();
    if (index >= labels.GetSize() || field < 0) return std::string();
    const AnalyzedContext& context = labels.GetContext(index);
    if (static_cast<std::uint64_t>(field) >= context.GetSize()) return std::string();
    return context[static_cast<std::uint64_t>(field)];
}

QzAnalyzer::QzAnalyzer() : impl_(new TalkerAnalyzer()) {}
QzAnalyzer::~QzAnalyzer() = default;

QzResult QzAnalyzer::Load(const std::string& locale, const std::string& dictionary_root,
                          const std::string& user_dictionary, const std::string& extra) {
    if (locale != "zh_CN" && locale != "en_US") return QZ_RESULT_ANALYSIS_FAILURE;
    try {
        return impl_->Load(locale, dictionary_root, user_dictionary, extra).GetValue();
    } catch (...) {
        return ResultFromCurrentException();
    }
}

QzResult QzAnalyzer::Analyze(const std::string& text, QzAnalyzedText& analyzed) {
    try {
        return impl_->Analyze(text, analyzed.GetImpl()).GetValue();
    } catch (...) {
        return ResultFromCurrentException();
    }
}

QzNeuralVoice::QzNeuralVoice(ISynthesizerCreator* creator)
    : impl_(new ExclusiveSynthesizerNeuralVoice(creator)) {}
QzNeuralVoice::~QzNeuralVoice() = default;

QzResult QzNeuralVoice::Load(const std::string& path, std::vector<std::string>& names) {
    try {
        names.clear();
        // Voice back ends (the DNN creator) register their loaders; the first
        // one that recognises the file makes the voice's creator. Without any,
        // no voice file can be turned into a voice.
        for (const auto& [name, factory] : VoiceCreatorRegistry::Default().Factories()) {
            InputFile file(path);
            if (!file.IsOpen()) return QZ_RESULT_STREAM_FAILURE;
            std::vector<std::string> found;
            std::unique_ptr<ISynthesizerCreator> creator = factory(VoiceFileSource{path, file}, found);
            if (creator == nullptr) continue;
            impl_->SetCreator(creator.release());
            names = std::move(found);
            return QZ_RESULT_SUCCESS;
        }
        InputFile file(path);
        if (!file.IsOpen()) return QZ_RESULT_STREAM_FAILURE;
        return QZ_RESULT_FAILURE;
    } catch (...) {
        return ResultFromCurrentException();
    }
}

}  // namespace orvane2
