#include "engine/dnn/dnn_synthesizer_creator.h"

#include <limits>

#include "engine/dnn/dnn_synthesizer.h"
#include "engine/dnn/dnn_voice.h"
#include "engine/dnn/neural_vocoder.h"
#include "engine/facade/voice_creator_registry.h"
#include "engine/foundation/configuration.h"
#include "engine/foundation/exceptions.h"
#include "engine/foundation/file_stream.h"
#include "engine/foundation/memory_stream.h"
#include "engine/foundation/stream_decryptor.h"
#include "engine/hmm/synthesis_configuration.h"
#include "engine/label/label_analyzer.h"

namespace orvane2 {

namespace {

// a / rate_a == b / rate_b, without overflow (a product that does not fit
// compares unequal: no real rate or frame comes near it).
bool SameFrameLength(std::uint64_t a, std::uint64_t rate_a, std::uint64_t b, std::uint64_t rate_b) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    if ((a != 0 && rate_b > kMax / a) || (b != 0 && rate_a > kMax / b)) return false;
    return a * rate_b == b * rate_a;
}

}  // namespace

DnnSynthesizerCreator::DnnSynthesizerCreator() = default;

DnnSynthesizerCreator::~DnnSynthesizerCreator() { CleanUp(); }

void DnnSynthesizerCreator::CleanUp() noexcept {
    vocoder_.reset();
    voice_.reset();
    hmm_voices_.Clear();
    analyzer_ = nullptr;
}

void DnnSynthesizerCreator::AdoptLabelAnalyzer(std::unique_ptr<LabelAnalyzer> analyzer) {
    owned_analyzer_ = std::move(analyzer);
}

bool DnnSynthesizerCreator::Load(const LabelAnalyzer* analyzer, IInputStream& voice_data,
                                 IInputStream& vocoder_settings,
                                 const std::vector<std::string>& search_directories) {
    CleanUp();
    auto voice = std::make_unique<DnnVoice>(analyzer);
    if (!voice->Load(voice_data, search_directories).IsSuccess()) return false;
    try {
        if (!hmm_voices_.Load(const_cast<LabelAnalyzer*>(analyzer), voice_data)) {
            CleanUp();
            return false;
        }
    } catch (const StreamException&) {
        CleanUp();
        return false;
    }
    auto vocoder = std::make_unique<NeuralVocoder>();
    if (!vocoder->Load(vocoder_settings, search_directories).IsSuccess()) {
        CleanUp();
        return false;
    }
    if (vocoder->GetType() != 0) {
        const DnnVoice::Settings& s = voice->GetSettings();
        const auto& v = vocoder->GetModel().GetSettings();
        // The vocoder may sample at its own rate (the facade converts its
        // samples to the output rate), but its frames must last as long as
        // the voice's: each voice frame becomes one vocoder frame, so frames
        // of another length would play the speech at another speed.
        bool fits =
            vocoder->GetGamma() == s.gamma && s.min_alpha <= vocoder->GetMinAlpha() &&
            vocoder->GetMaxAlpha() <= s.max_alpha &&
            SameFrameLength(s.frame_period, s.sampling_frequency, v.frame_period, v.sampling_frequency);
        const auto& names = vocoder->GetAcousticFeatures();
        const auto& widths = vocoder->GetAcousticFeatureDimensions();
        for (std::size_t i = 0; fits && i < names.size(); ++i) {
            if (names[i] == "BAP") {
                fits = widths[i] == 22;
                continue;
            }
            std::size_t j = 0;
            while (j < s.acoustic_features.size() && s.acoustic_features[j] != names[i]) ++j;
            fits = j < s.acoustic_features.size() && s.acoustic_feature_dimensions[j] == widths[i];
        }
        if (!fits) {
            CleanUp();
            return false;
        }
        vocoder_ = std::move(vocoder);
    }
    voice_ = std::move(voice);
    analyzer_ = analyzer;
    return true;
}

ISynthesizer* DnnSynthesizerCreator::Create(const Configuration& configuration) {
    if (analyzer_ == nullptr) return nullptr;
    // The voice's own SYNTHESIZER_ settings win over the job's (the engine's
    // per-job defaults); keys the voice leaves out keep the job's values.
    Configuration merged = configuration;
    for (const auto& [key, value] : voice_->GetSynthesisSettings()) merged.Set(key, value);
    SynthesisConfiguration settings;
    if (!settings.Load(merged, *analyzer_)) return nullptr;
    MutexLocker locker(lock_);
    auto synthesizer =
        std::make_unique<DnnSynthesizer>(voice_.get(), &hmm_voices_, vocoder_.get(), analyzer_);
    if (!synthesizer->Build(settings).IsSuccess()) return nullptr;
    return synthesizer.release();
}

std::uint64_t DnnSynthesizerCreator::GetOutputSamplingFrequency() {
    if (!voice_)
        throw SynthesizerException("DnnSynthesizerCreator::GetOutputSamplingFrequency() Not loaded.");
    return voice_->GetSettings().sampling_frequency;
}

namespace {

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string LastComponent(const std::string& directory) {
    const std::size_t slash = directory.find_last_of("/\\");
    return slash == std::string::npos ? directory : directory.substr(slash + 1);
}

}  // namespace

std::unique_ptr<DnnSynthesizerCreator> LoadDnnVoiceFile(const std::string& path,
                                                        std::vector<std::string>& names) {
    names.clear();
    InputFile file(path);
    if (!file.IsOpen()) return nullptr;
    return LoadDnnVoice(path, file, names);
}

std::unique_ptr<DnnSynthesizerCreator> LoadDnnVoice(const std::string& path, IInputRandomAccessStream& file,
                                                    std::vector<std::string>& names) {
    names.clear();
    auto analyzer = std::make_unique<LabelAnalyzer>();
    std::string kind;
    try {
        if (!ReadVoiceKindHeader(file, kind, *analyzer).IsSuccess()) return nullptr;
    } catch (const StreamException&) {
        return nullptr;
    }
    // Model libraries are opened only from the voice's own folder.
    const std::vector<std::string> search = {DirectoryOf(path)};
    auto creator = std::make_unique<DnnSynthesizerCreator>();
    bool loaded = false;
    try {
        StreamBlockDecryptor voice_data(file);
        MemoryStream voice_bytes;
        voice_bytes.FromStream(voice_data);
        voice_bytes.Seek(0, FROM_BEGIN);
        // A file that ends after the voice block has no neural vocoder.
        MemoryStream vocoder_settings;
        std::uint8_t probe = 0;
        if (file.Read(&probe, 1) == 1) {
            file.Seek(-1, FROM_CURRENT);
            StreamBlockDecryptor vocoder_block(file);
            vocoder_settings.FromStream(vocoder_block);
        } else {
            Configuration().ToStream(vocoder_settings);
        }
        vocoder_settings.Seek(0, FROM_BEGIN);
        loaded = creator->Load(analyzer.get(), voice_bytes, vocoder_settings, search);
    } catch (const StreamException&) {
        loaded = false;
    }
    // Other loaders may own files that merely look like ours: give the file
    // back rather than fail it.
    if (!loaded) return nullptr;
    creator->AdoptLabelAnalyzer(std::move(analyzer));
    names.push_back(LastComponent(DirectoryOf(path)));
    return creator;
}

void RegisterDnnVoiceCreator() {
    VoiceCreatorRegistry::Default().Register(
        "DNN",
        [](const VoiceFileSource& source,
           std::vector<std::string>& names) -> std::unique_ptr<ISynthesizerCreator> {
            return LoadDnnVoice(source.path, source.stream, names);
        });
}

}  // namespace orvane2
