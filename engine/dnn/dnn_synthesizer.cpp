#include "engine/dnn/dnn_synthesizer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/dnn/dnn_timing_generator.h"
#include "engine/dnn/dnn_voice.h"
#include "engine/dnn/neural_vocoder.h"
#include "engine/foundation/exceptions.h"
#include "engine/hmm/timing_generator_base.h"
#include "engine/pipeline/equalizer.h"
#include "engine/pipeline/mlsa_filter.h"
#include "engine/pipeline/vocoder.h"

namespace orvane2 {

DnnSynthesizer::DnnSynthesizer(DnnVoice* voice, HmmVoiceSet* hmm_voices, NeuralVocoder* vocoder,
                               const LabelAnalyzer* analyzer)
    : voice_(voice), hmm_voices_(hmm_voices), vocoder_(vocoder), analyzer_(analyzer) {}

DnnSynthesizer::~DnnSynthesizer() { Clear(); }

void DnnSynthesizer::RequireBuilt(const char* what) const {
    if (output_ == nullptr) throw SynthesizerException(what);
}

void DnnSynthesizer::StopGeneration() {
    for (auto it = async_.rbegin(); it != async_.rend(); ++it) (*it)->StopGeneration();
}

void DnnSynthesizer::ReleaseCache() {
    for (auto& list : release_lists_) {
        for (IParameterCacheReleaser* releaser : list) releaser->ReleaseCache();
    }
    part_valid_ = false;
}

void DnnSynthesizer::DropGeneratedFrames() {
    StopGeneration();
    ReleaseCache();
}

void DnnSynthesizer::Close() {
    StopGeneration();
    labels_.Clear();
    opened_ = false;
    part_valid_ = false;
    cursor_frame_.clear();
    cursor_offset_ = 0;
    if (output_ != nullptr) {
        output_->Close();
        if (timing_generator_) timing_generator_->Close();
        if (states_) states_->Close();
    }
}

void DnnSynthesizer::Clear() {
    Close();
    tasks_.Stop();
    for (auto& list : release_lists_) list.clear();
    frame_caches_.clear();
    network_caches_.clear();
    state_cache_ = nullptr;
    async_.clear();
    streams_.clear();
    changers_.clear();
    excitation_changers_.clear();
    overwriters_.clear();
    stream_widths_.clear();
    output_ = nullptr;
    vocoder_stage_ = nullptr;
    excitation_stage_ = nullptr;
    part_equalizer_ = nullptr;
    timing_ = nullptr;
    elements_.Clear();
    for (DnnEngine& engine : engines_) engine.SetModel(nullptr);
    ratio_.SetRatios({1.0});
    filter_.reset();
    dnn_timing_ = nullptr;
    timing_generator_.reset();
    states_.reset();
    samples_per_frame_ = 0;
    neural_back_end_ = false;
    given_excitation_ = false;
}

bool DnnSynthesizer::RegisterParameterStream(const std::string& name, IRandomAccessParameter<double>* element,
                                             std::uint64_t width) {
    if (!streams_.emplace(name, element).second) return false;
    stream_widths_[name] = width;
    return true;
}

std::uint64_t DnnSynthesizer::GetStreamWidth(const std::string& name) const {
    const auto it = stream_widths_.find(name);
    return it == stream_widths_.end() ? 0 : it->second;
}

IRandomAccessParameter<double>* DnnSynthesizer::FindParameterStream(const std::string& name) const {
    const auto it = streams_.find(name);
    return it == streams_.end() ? nullptr : it->second;
}

ParameterChangerSet<double>* DnnSynthesizer::FindChanger(const std::string& name) const {
    const auto it = changers_.find(name);
    return it == changers_.end() ? nullptr : it->second.get();
}

IParameterOverwriter<double>* DnnSynthesizer::FindOverwriter(const std::string& name) const {
    const auto it = overwriters_.find(name);
    return it == overwriters_.end() ? nullptr : it->second;
}

std::uint64_t DnnSynthesizer::GetMlsaPadeOrder() const noexcept {
    return filter_ ? filter_->GetPadeOrder() : 0;
}

bool DnnSynthesizer::Open(const ILabel& labels) {
    if (output_ == nullptr) throw SynthesizerException("DnnSynthesizer::Open() Not constructed.");
    const DnnVoice::Settings& s = voice_->GetSettings();
    if (s.sampling_frequency == 0) throw SynthesizerException("DnnSynthesizer::Open() No voice is loaded.");
    if (labels.GetSize() == 0) return false;
    if (opened_ || labels_.GetSize() != 0) Close();
    if (s.frame_period == 0) throw SynthesizerException("DnnSynthesizer::Synthesize() Frame period is zero.");
    // Label times (100 ns units) become frames for the timing chain.
    const double frames_per_unit =
        static_cast<double>(s.sampling_frequency) / static_cast<double>(s.frame_period) * 1e-7;
    const auto* timed = dynamic_cast<const ILabelWithTime*>(&labels);
    // The contexts stay where they are (the caller keeps them while the
    // utterance is open); only the times are the synthesizer's own.
    labels_.Reset(&labels);
    for (std::uint64_t i = 0; i < labels.GetSize(); ++i) {
        double start = timed != nullptr ? timed->GetStartTime(i) : -1.0;
        double end = timed != nullptr ? timed->GetEndTime(i) : -1.0;
        if (start > 0) start *= frames_per_unit;
        if (end > 0) end *= frames_per_unit;
        labels_.PushTime(LabelTime(start, end));
    }
    if (!timing_generator_->Open(labels_)) return false;
    if (!states_->Open(labels_)) return false;
    if (!output_->Open(labels_)) return false;
    SizeFullCaches();
    opened_ = true;
    return true;
}

void DnnSynthesizer::SizeFullCaches() {
    std::vector<std::uint64_t> ends;
    std::uint64_t frames = 0;
    if (timing_generator_->GetTimingParameters(ends) && !ends.empty()) {
        frames = *std::max_element(ends.begin(), ends.end());
    }
    for (ExclusiveFullParameterCache<double>* cache : frame_caches_) cache->SetExpectedFrames(frames);
    for (ExclusiveFullParameterCache<double, float>* cache : network_caches_)
        cache->SetExpectedFrames(frames);
    if (dnn_timing_ != nullptr) dnn_timing_->SetExpectedFrames(frames);
    if (state_cache_ != nullptr)
        state_cache_->SetExpectedFrames(labels_.GetSize() * voice_->GetSettings().num_states);
}

std::uint64_t DnnSynthesizer::GetFramePeriod() {
    RequireBuilt("DnnSynthesizer::GetFramePeriod() Not constructed.");
    return samples_per_frame_;
}

std::uint64_t DnnSynthesizer::GetSamplingFrequency() {
    RequireBuilt("DnnSynthesizer::GetSamplingFrequency() Not constructed.");
    if (neural_back_end_) return vocoder_->GetModel().GetSettings().sampling_frequency;
    return voice_->GetSettings().sampling_frequency;
}

std::uint64_t DnnSynthesizer::Seek(std::int32_t offset, std::int32_t direction) {
    RequireBuilt("DnnSynthesizer::Seek() Not opened.");
    const std::uint64_t current = output_->GetPosition();
    const std::uint64_t target = ComputeSeekPosition(current, offset, direction);
    if (target != current) {
        StopGeneration();
        for (IParameterCacheReleaser* releaser : release_lists_[2]) releaser->ReleaseCache();
    }
    part_valid_ = false;
    cursor_frame_.clear();
    cursor_offset_ = 0;
    return output_->Seek(offset, direction);
}

std::uint64_t DnnSynthesizer::GetPosition() {
    RequireBuilt("DnnSynthesizer::GetPosition() Not opened.");
    return output_->GetPosition();
}

std::uint64_t DnnSynthesizer::Read(std::uint64_t count, double* samples) {
    RequireBuilt("DnnSynthesizer::Read() Not opened.");
    if (count == 0) return 0;
    cursor_frame_.clear();
    cursor_offset_ = 0;
    VectorParameterWrapper<double> out(samples, samples_per_frame_);
    return output_->Read(count, out);
}

std::uint64_t DnnSynthesizer::ReadSamples(std::uint64_t count, double* samples) {
    RequireBuilt("DnnSynthesizer::Read() Not opened.");
    std::uint64_t done = 0;
    while (done < count) {
        if (cursor_offset_ >= cursor_frame_.size()) {
            cursor_frame_.assign(samples_per_frame_, 0.0);
            cursor_offset_ = 0;
            VectorParameterWrapper<double> frame(cursor_frame_.data(), samples_per_frame_);
            if (output_->Read(1, frame) != 1) {
                cursor_frame_.clear();
                break;
            }
        }
        const std::uint64_t take =
            std::min<std::uint64_t>(count - done, cursor_frame_.size() - cursor_offset_);
        std::copy_n(cursor_frame_.data() + cursor_offset_, take, samples + done);
        cursor_offset_ += take;
        done += take;
    }
    return done;
}

// Part reads render the vocoder, and the equaliser when it follows it
// directly; any other stage after them needs whole frames.
bool DnnSynthesizer::CanReadPartOfFrame() {
    return vocoder_stage_ != nullptr &&
           (output_ == vocoder_stage_ || (part_equalizer_ != nullptr && output_ == part_equalizer_));
}

std::uint64_t DnnSynthesizer::ReadPartOfFrame(std::uint64_t frame, std::uint64_t count, double* samples) {
    RequireBuilt("DnnSynthesizer::Read() Not opened.");
    if (vocoder_stage_ == nullptr || count == 0) return 0;
    if (!opened_) throw SynthesizerException("Vocoder::ReadPartOfFrame() Not opened.");
    if (!part_valid_ || part_frame_ != frame) {
        // A new frame: its excitation is rendered once and filtered piece by
        // piece; with a given excitation the caller's samples are filtered.
        if (!given_excitation_) {
            part_excitation_.assign(samples_per_frame_, 0.0);
            VectorParameterWrapper<double> block(part_excitation_.data(), samples_per_frame_);
            if (!SeekSourceTo(*excitation_stage_, frame) || excitation_stage_->Read(1, block) != 1) {
                part_valid_ = false;
                return 0;
            }
        }
        part_frame_ = frame;
        part_offset_ = 0;
        part_valid_ = true;
    }
    const std::uint64_t n = std::min(count, samples_per_frame_ - part_offset_);
    if (n == 0) return 0;
    if (!given_excitation_) std::copy_n(part_excitation_.data() + part_offset_, n, samples);
    if (vocoder_stage_->ReadPartOfFrame(frame, n, samples) != n) {
        part_valid_ = false;
        return 0;
    }
    if (part_equalizer_ != nullptr)
        part_equalizer_->FilterPart(frame, part_offset_, samples_per_frame_, n, samples);
    part_offset_ += n;
    return n;
}

void DnnSynthesizer::SetSpeed(double ratio) {
    RequireBuilt("DnnSynthesizer::SetSpeed() Not constructed.");
    if (ratio == timing_generator_->GetSpeed()) return;
    DropGeneratedFrames();
    timing_generator_->SetSpeed(ratio);
}

double DnnSynthesizer::GetSpeed() {
    RequireBuilt("DnnSynthesizer::GetSpeed() Not constructed.");
    return timing_generator_->GetSpeed();
}

bool DnnSynthesizer::SetGlobalParameter(std::uint64_t index, double value) {
    // 4: C0 shift (the speaker volume), 5: log F0 shift.
    const char* name = index == 4 ? "C0" : index == 5 ? "LF0" : nullptr;
    if (name == nullptr || !std::isfinite(value)) return false;
    ParameterChangerSet<double>* changer = FindChanger(name);
    if (changer == nullptr) return false;
    if (changer->GetChange(0) == value) return true;
    // Caches below the changer hold frames made with the old amount.
    DropGeneratedFrames();
    changer->SetChange(0, value);
    return true;
}

bool DnnSynthesizer::SetInterpolationRatios(const std::vector<double>& ratios) {
    const std::size_t count = std::max<std::size_t>(1, voice_->GetSettings().emotion_codes.size());
    if (ratios.size() > count) return false;
    for (double r : ratios) {
        if (!std::isfinite(r) || r < 0.0) return false;
    }
    std::vector<double> mixed(count, 0.0);
    if (ratios.empty()) {
        mixed[0] = 1.0;
    } else {
        std::copy(ratios.begin(), ratios.end(), mixed.begin());
        NormalizeRatios(count, mixed.data());
    }
    if (mixed == ratio_.GetDefaultRatios()) return true;
    DropGeneratedFrames();
    ratio_.SetRatios(mixed);
    return true;
}

bool DnnSynthesizer::SetUtteranceParameters(std::uint64_t index, const std::vector<double>& values) {
    // Index 1: interpolation ratios per label, one row of the ratio count
    // each (kParameterNotSet keeps the default); empty drops them.
    if (index != 1 || !opened_) return false;
    if (!values.empty() && values.size() != labels_.GetSize() * ratio_.GetCount()) return false;
    for (double v : values) {
        if (v == kParameterNotSet || v == kParameterKeepSource) continue;
        if (!std::isfinite(v) || v < 0.0) return false;
    }
    DropGeneratedFrames();
    ratio_.SetLineRatios(values);
    return true;
}

bool DnnSynthesizer::GetUtteranceParameters(std::uint64_t index, std::vector<double>& values) {
    // Index 1: the interpolation ratios of every label, concatenated.
    if (index != 1 || !opened_) return false;
    const std::uint64_t count = ratio_.GetCount();
    values.assign(labels_.GetSize() * count, 0.0);
    for (std::uint64_t i = 0; i < labels_.GetSize(); ++i) ratio_.GetRatios(i, values.data() + i * count);
    return true;
}

bool DnnSynthesizer::GetStateEnds(std::vector<std::uint64_t>& ends) {
    if (!opened_ || !timing_generator_) return false;
    if (!timing_generator_->GetTimingParameters(ends)) return false;
    std::uint64_t previous = 0;
    for (std::uint64_t& end : ends) {
        end = std::max(end, previous);
        previous = end;
    }
    return true;
}

namespace {
// State parameter indices of the facade: 2 state durations (seconds), 4 and
// 5 the C0 and the log F0 of each state.
const char* StateStreamName(std::uint64_t index) { return index == 4 ? "C0" : index == 5 ? "LF0" : nullptr; }
}  // namespace

bool DnnSynthesizer::SetStateParameters(std::uint64_t index, const std::vector<double>& values) {
    if (!opened_) return false;
    std::vector<std::uint64_t> ends;
    if (!GetStateEnds(ends)) return false;
    if (index == 2) {
        if (values.empty()) {
            DropGeneratedFrames();
            timing_generator_->ClearOverwriting();
            return true;
        }
        // The same states as the timing: durations in seconds become end
        // frames, summed before rounding so that no rounding accumulates.
        if (values.size() != ends.size()) return false;
        const DnnVoice::Settings& s = voice_->GetSettings();
        const double frames_per_second =
            static_cast<double>(s.sampling_frequency) / static_cast<double>(s.frame_period);
        std::vector<std::uint64_t> given(values.size());
        double seconds = 0.0;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (!std::isfinite(values[i]) || values[i] < 0.0) return false;
            seconds += values[i];
            const double frame = std::floor(seconds * frames_per_second + 0.5);
            if (frame > 4294967295.0) return false;
            given[i] = static_cast<std::uint64_t>(frame);
        }
        DropGeneratedFrames();
        return timing_generator_->SetOverwriting(given);
    }
    const char* name = StateStreamName(index);
    if (name == nullptr || values.size() != ends.size()) return false;
    // One value per state, forced onto every frame of the state.
    std::vector<double> frames(ends.empty() ? 0 : ends.back(), kParameterKeepSource);
    std::uint64_t begin = 0;
    for (std::size_t i = 0; i < ends.size(); ++i) {
        std::fill(frames.begin() + static_cast<std::ptrdiff_t>(begin),
                  frames.begin() + static_cast<std::ptrdiff_t>(ends[i]), values[i]);
        begin = ends[i];
    }
    return SetStreamFrames(name, frames);
}

bool DnnSynthesizer::GetStateParameters(std::uint64_t index, std::vector<double>& values) {
    std::vector<std::uint64_t> ends;
    if (index == 2) {
        // The state durations of every phoneme in seconds.
        if (!GetStateEnds(ends)) return false;
        const DnnVoice::Settings& s = voice_->GetSettings();
        const double seconds =
            static_cast<double>(s.frame_period) / static_cast<double>(s.sampling_frequency);
        values.resize(ends.size());
        std::uint64_t previous = 0;
        for (std::size_t i = 0; i < ends.size(); ++i) {
            values[i] = static_cast<double>(ends[i] - previous) * seconds;
            previous = ends[i];
        }
        return true;
    }
    const char* name = StateStreamName(index);
    if (name == nullptr || !GetStateEnds(ends)) return false;
    std::vector<double> frames;
    if (!GetStreamFrames(name, frames, kParameterNotSet, kParameterNotSet)) return false;
    // The mean of each state's frames that carry a value (unvoiced log F0
    // frames do not); kParameterNotSet for a state without any.
    values.assign(ends.size(), kParameterNotSet);
    std::uint64_t begin = 0;
    for (std::size_t i = 0; i < ends.size(); ++i) {
        double sum = 0.0;
        std::uint64_t n = 0;
        for (std::uint64_t f = begin; f < ends[i] && f < frames.size(); ++f) {
            if (frames[f] == kParameterNotSet) continue;
            sum += frames[f];
            ++n;
        }
        if (n > 0) values[i] = sum / static_cast<double>(n);
        begin = ends[i];
    }
    return true;
}

namespace {
// Frame parameter indices of the facade and the streams behind them.
const char* FrameStreamName(std::uint64_t index) {
    switch (index) {
        case 3:
            return "ALPHA";
        case 4:
            return "C0";
        case 5:
            return "LF0";
        case 9:
            return "HUSKY";
        case 10:
            return "TUNE";
        case 12:
            return "VIB";
        case 13:
            return "LF0_WITH_VIBRATO";
        default:
            return nullptr;
    }
}
}  // namespace

std::uint64_t DnnSynthesizer::CountFrames() {
    std::vector<std::uint64_t> ends;
    if (!GetStateEnds(ends) || ends.empty()) return 0;
    return ends.back();
}

bool DnnSynthesizer::GetStreamFrames(const std::string& name, std::vector<double>& values, double unset_fill,
                                     double missing_fill) {
    if (!opened_) return false;
    const std::uint64_t frames = CountFrames();
    const std::uint64_t width = GetStreamWidth(name);
    IRandomAccessParameter<double>* stream = FindParameterStream(name);
    if (frames == 0 || width == 0 || stream == nullptr) return false;
    values.assign(frames * width, missing_fill);
    const std::uint64_t kept = stream->GetPosition();
    if (!SeekSourceTo(*stream, 0)) return false;
    VectorParameterWrapper<double> block(values.data(), width);
    const std::uint64_t got = stream->Read(frames, block);
    for (std::uint64_t i = 0; i < got * width; ++i) {
        if (values[i] == kParameterNotSet) values[i] = unset_fill;
    }
    for (std::uint64_t i = got * width; i < values.size(); ++i) values[i] = missing_fill;
    SeekSourceTo(*stream, kept);
    return true;
}

bool DnnSynthesizer::SetStreamFrames(const std::string& name, const std::vector<double>& values) {
    IParameterOverwriter<double>* overwriter = FindOverwriter(name);
    const std::uint64_t width = GetStreamWidth(name);
    if (!opened_ || overwriter == nullptr || width == 0 || values.size() % width != 0) return false;
    DropGeneratedFrames();
    if (values.empty()) {
        overwriter->ClearOverwriteValues();
        return true;
    }
    std::vector<double> column(values.size() / width);
    for (std::uint64_t d = 0; d < width; ++d) {
        for (std::size_t f = 0; f < column.size(); ++f) column[f] = values[f * width + d];
        overwriter->SetOverwriteValues(d, &column);
    }
    return true;
}

bool DnnSynthesizer::SetFrameParameters(std::uint64_t index, const std::vector<double>& values) {
    const char* name = FrameStreamName(index);
    return name != nullptr && SetStreamFrames(name, values);
}

bool DnnSynthesizer::GetFrameParameters(std::uint64_t index, std::vector<double>& values, double unset_fill,
                                        double missing_fill) {
    const char* name = FrameStreamName(index);
    return name != nullptr && GetStreamFrames(name, values, unset_fill, missing_fill);
}

bool DnnSynthesizer::GetFrameParameters(const std::string& name, std::uint64_t first, std::uint64_t count,
                                        std::uint64_t width, ParameterContainer& container) {
    if (width == 0)
        throw std::invalid_argument("DnnSynthesizer::GetFrameParameters() Vector length is zero.");
    if (!container.HasBlock()) return true;
    IRandomAccessParameter<double>* stream = FindParameterStream(name);
    if (stream == nullptr) return false;
    if (count == 0) return true;
    // Without labels the pipeline has no frames to read.
    if (!opened_) return false;
    if (!container.Fits(width)) return false;
    frame_scratch_.assign(count * width, 0.0);
    const std::uint64_t kept = stream->GetPosition();
    bool ok = SeekSourceTo(*stream, first);
    if (ok) {
        VectorParameterWrapper<double> block(frame_scratch_.data(), width);
        ok = stream->Read(count, block) == count;
    }
    const bool back = SeekSourceTo(*stream, kept);
    if (!ok || !back) return false;
    for (std::uint64_t i = 0; i < count; ++i) container.SetParameters(i, frame_scratch_.data() + i * width);
    return true;
}

bool DnnSynthesizer::GetFrameParameters(const std::string& name, std::uint64_t first, std::uint64_t count,
                                        std::uint64_t width, std::vector<double>& out) {
    out.assign(count * width, 0.0);
    // An empty vector has no block, yet the name must still be known.
    if (count == 0) {
        if (width == 0)
            throw std::invalid_argument("DnnSynthesizer::GetFrameParameters() Vector length is zero.");
        return FindParameterStream(name) != nullptr;
    }
    ParameterContainer container(out.data(), count, width, width);
    return GetFrameParameters(name, first, count, width, container);
}

}  // namespace orvane2
