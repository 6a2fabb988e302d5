#pragma once
// One HTS-style HMM voice: global options, its label pattern pool, its
// parameter streams and its duration models, loaded from a voice block (a
// text header in sections followed by a data area) or from its stored form.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/stream.h"
#include "engine/hmm/hmm_duration.h"
#include "engine/hmm/hmm_stream.h"
#include "engine/hmm/voice_range_reader.h"
#include "engine/label/label_pattern.h"

namespace orvane2 {

class LabelAnalyzer;

class HmmVoice : public IStreamReadable, public IStreamWritable {
public:
    class GlobalOptions : public IStreamReadable, public IStreamWritable {
    public:
        // Reads [GLOBAL] lines up to "[STREAM]".
        bool Load(IInputStream& header);
        void Clear();
        IInputStream& FromStream(IInputStream& stream) override;
        IOutputStream& ToStream(IOutputStream& stream) override;

        std::string hts_voice_version;
        uint32_t sampling_frequency = 0;
        uint32_t frame_period = 0;
        uint32_t num_states = 0;
        uint32_t num_streams = 0;
        std::string stream_type;
        std::string fullcontext_format;
        std::string fullcontext_version;
        std::string comment;
    };

    explicit HmmVoice(LabelAnalyzer* analyzer);
    ~HmmVoice() override;
    HmmVoice(const HmmVoice&) = delete;
    HmmVoice& operator=(const HmmVoice&) = delete;

    // The stream is the whole voice block.
    bool Load(IInputRandomAccessStream& stream);
    bool LoadStreamOptions(IInputStream& header);
    bool LoadPositions(IInputStream& header, VoicePositionTable& table);
    bool LoadStreams(IInputRandomAccessStream& stream, bool enciphered, const VoicePositionTable& table);
    void ClearStreams();

    const GlobalOptions& GetGlobalOptions() const { return options_; }
    uint32_t GetNumStates() const { return options_.num_states; }
    const HmmDuration& GetDuration() const { return duration_; }
    size_t GetStreamCount() const { return streams_.size(); }
    const HmmStream& GetStream(size_t index) const { return *streams_.at(index); }
    // The stream of that name, null when the voice has none.
    const HmmStream* FindStream(const std::string& name) const;
    const LabelPatternList& GetSlurSmoothingPatterns() const { return slur_smoothing_; }
    uint8_t GetSmoothingType() const { return smoothing_type_; }
    bool IsEnciphered() const { return enciphered_; }
    LabelPatternPool& GetPatternPool() { return pool_; }
    const LabelPatternPool& GetPatternPool() const { return pool_; }

    // Version of the stored form that ToStream writes: 2 holds each stream's
    // MLPG windows. Version 1 was written both without windows (the first
    // form) and, by one release, with them; FromStream reads a version 1
    // voice from a stream it can seek by the one of the two forms that
    // reads, and refuses it when both or neither do, or when it cannot seek.
    static constexpr uint32_t kStoredFormVersion = 2;

    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    bool ApplyModification(const std::string& line, size_t off, size_t sep);
    // Everything after the header, each stream with or without its windows.
    void ReadStoredBody(IInputStream& stream, bool with_windows);
    // true when the body reads in that form (the voice then holds it).
    bool TryStoredBody(IInputStream& stream, bool with_windows);

    LabelPatternPool pool_;
    bool enciphered_ = false;
    GlobalOptions options_;
    HmmDuration duration_;
    std::vector<std::unique_ptr<HmmStream>> streams_;
    LabelPatternList slur_smoothing_;
    uint8_t smoothing_type_ = 0;
};

}  // namespace orvane2
