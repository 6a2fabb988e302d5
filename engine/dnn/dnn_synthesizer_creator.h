// The per-voice factory of DNN synthesizers: loads the DNN voice, its HMM
// voice set and the optional neural vocoder once, then builds one
// DnnSynthesizer per job.
//
// Neural voice file (as the registered loader reads it):
//   u32, u32            not used
//   u8 kind             0 SINGER, 1 TALKER, 2 TALKER_ja_JP (the label format)
//   voice block         u64 length L, then L enciphered bytes: the DNN
//                       voice (settings, question block) and the HMM voice
//                       set package
//   vocoder block       optional; u64 length, enciphered bytes: the
//                       neural-vocoder settings
// Model libraries are looked up in the voice file's own directory only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/facade/synthesizer_interface.h"
#include "engine/foundation/mutex.h"
#include "engine/hmm/hmm_voice_set.h"

namespace orvane2 {

class DnnVoice;
class IInputRandomAccessStream;
class IInputStream;
class NeuralVocoder;

class DnnSynthesizerCreator : public ISynthesizerCreator {
public:
    DnnSynthesizerCreator();
    ~DnnSynthesizerCreator() override;
    DnnSynthesizerCreator(const DnnSynthesizerCreator&) = delete;
    DnnSynthesizerCreator& operator=(const DnnSynthesizerCreator&) = delete;

    // The analyzer is borrowed and must outlive the creator. False leaves
    // nothing loaded.
    bool Load(const LabelAnalyzer* analyzer, IInputStream& voice_data, IInputStream& vocoder_settings,
              const std::vector<std::string>& search_directories);

    ISynthesizer* Create(const Configuration& configuration) override;
    const LabelAnalyzer* GetLabelAnalyzer() override { return analyzer_; }
    // SynthesizerException "DnnSynthesizerCreator::GetOutputSamplingFrequency() Not loaded."
    std::uint64_t GetOutputSamplingFrequency() override;

    // Keeps an analyzer the creator itself owns (the file loader's).
    void AdoptLabelAnalyzer(std::unique_ptr<LabelAnalyzer> analyzer);

private:
    void CleanUp() noexcept;

    const LabelAnalyzer* analyzer_ = nullptr;
    CriticalSection lock_;
    std::unique_ptr<DnnVoice> voice_;
    HmmVoiceSet hmm_voices_;
    std::unique_ptr<NeuralVocoder> vocoder_;
    std::unique_ptr<LabelAnalyzer> owned_analyzer_;
};

// Reads a neural voice file (layout above) into a loaded creator; null when
// the file is not one or does not load.
std::unique_ptr<DnnSynthesizerCreator> LoadDnnVoiceFile(const std::string& path,
                                                        std::vector<std::string>& names);
// The same from the voice file `path`, already open in `file` at its start;
// its model libraries are looked for in the folder of `path` only.
std::unique_ptr<DnnSynthesizerCreator> LoadDnnVoice(const std::string& path, IInputRandomAccessStream& file,
                                                    std::vector<std::string>& names);

// Adds the DNN voice loader to the facade's voice creator registry (under
// the name "DNN"); call once at start-up.
void RegisterDnnVoiceCreator();

}  // namespace orvane2
