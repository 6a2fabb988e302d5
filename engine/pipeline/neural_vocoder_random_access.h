// The last element of a neural-vocoder voice: cuts the utterance into
// overlapping segments of frame features (and per-sample excitation
// features), runs the vocoder model once per segment and hands the samples
// out one frame per row.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/pipeline/neural_vocoder_model.h"
#include "engine/pipeline/random_access_parameter.h"
#include "engine/pipeline/random_generator.h"

namespace orvane2 {

class NeuralVocoderRandomAccess : public IRandomAccessParameter<double>, public IParameterCacheReleaser {
public:
    // Joins the acoustic streams into one frame-feature vector laid out as
    // the vocoder's feature list says ("LF0" takes the continuous log F0),
    // followed by a voicing flag (1 where log F0 is set, else 0).
    class FrameFeatureGenerator : public IRandomAccessParameter<double> {
    public:
        FrameFeatureGenerator(const NeuralVocoderSettings& settings, IRandomAccessParameter<double>* lf0,
                              IRandomAccessParameter<double>* continuous_lf0,
                              IRandomAccessParameter<double>* mgc, IRandomAccessParameter<double>* bap,
                              IRandomAccessParameter<double>* alpha, std::uint64_t mgc_dimension);

        bool Open(const ILabel& labels) override;
        void Close() override;
        std::uint64_t Read(std::uint64_t count, IParameters<double>& parameters) override;
        std::uint64_t Seek(std::int32_t offset, std::int32_t direction) override;
        std::uint64_t GetPosition() override;

    private:
        struct Stream {
            IRandomAccessParameter<double>* source;
            std::uint64_t width;
            const char* name;
            GeneratedParameters<double> buffer;
        };
        enum { kLf0, kContinuousLf0, kMgc, kBap, kAlpha, kStreamCount };
        // Where each feature's values come from: stream, first value, count.
        struct Placement {
            int stream;  // -1: zeros
            std::uint64_t offset;
            std::uint64_t count;
        };

        const NeuralVocoderSettings& settings_;
        Stream streams_[kStreamCount];
        std::vector<Placement> layout_;
        const ILabel* labels_ = nullptr;
        std::uint64_t position_ = 0;
    };

    // Per-sample excitation features over the log-F0 stream: value 0 is a
    // sine at the frame's F0 (amplitude 0.1) with a little Gaussian noise
    // (0.003) when voiced, Gaussian noise of 0.1 / 3 when not; value 1 (when
    // the vocoder takes two or more) the voicing flag; further values 0.
    // Frames are frame_period samples of that many values each. The phase
    // and the noise run on while frames are read in order; a jump restarts
    // them.
    class SampleFeatureGenerator : public IRandomAccessParameter<double>, public IParameterCacheReleaser {
    public:
        SampleFeatureGenerator(const NeuralVocoderSettings& settings, IRandomAccessParameter<double>* lf0);

        // Does not open the log-F0 stream; the frame features own it.
        bool Open(const ILabel& labels) override;
        void Close() override;
        std::uint64_t Read(std::uint64_t count, IParameters<double>& parameters) override;
        std::uint64_t Seek(std::int32_t offset, std::int32_t direction) override;
        std::uint64_t GetPosition() override;
        void ReleaseCache() override;

    private:
        const NeuralVocoderSettings& settings_;
        IRandomAccessParameter<double>* lf0_;
        double phase_step_;  // 2 pi / sampling frequency
        double phase_ = 0.0;
        GaussianRandomGenerator random_;
        std::int64_t next_frame_ = -1;  // frame that continues the phase
        GeneratedParameters<double> lf0_buffer_;
        const ILabel* labels_ = nullptr;
        std::uint64_t position_ = 0;
    };

    NeuralVocoderRandomAccess(INeuralVocoderModel* model, IRandomAccessParameter<double>* lf0,
                              IRandomAccessParameter<double>* continuous_lf0,
                              IRandomAccessParameter<double>* mgc, IRandomAccessParameter<double>* bap,
                              IRandomAccessParameter<double>* alpha, std::uint64_t mgc_dimension);

    bool Open(const ILabel& labels) override;
    void Close() override;
    // Each output frame holds frame_period samples. A failed model run
    // throws SynthesizerException; its samples are never handed out.
    std::uint64_t Read(std::uint64_t count, IParameters<double>& parameters) override;
    std::uint64_t Seek(std::int32_t offset, std::int32_t direction) override;
    std::uint64_t GetPosition() override;
    void ReleaseCache() override;

private:
    bool RunSegment();
    void SizeBuffers();

    INeuralVocoderModel* model_;
    const NeuralVocoderSettings& settings_;
    FrameFeatureGenerator frame_features_;
    SampleFeatureGenerator sample_features_;
    GeneratedParameters<double> segment_frames_;
    GeneratedParameters<double> segment_samples_;
    std::vector<float> frame_floats_;
    std::vector<float> sample_floats_;
    std::vector<float> recurrent_state_;
    std::vector<float> output_;
    std::vector<double> segment_output_;  // v frames x frame_period
    std::uint64_t segment_begin_ = 0;     // first output frame of the segment
    std::uint64_t segment_frames_count_ = 0;
    bool has_run_ = false;
    const ILabel* labels_ = nullptr;
    std::uint64_t position_ = 0;
};

}  // namespace orvane2
