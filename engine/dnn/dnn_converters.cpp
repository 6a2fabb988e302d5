#include "engine/dnn/dnn_converters.h"

#include <algorithm>
#include <stdexcept>

#include "engine/foundation/engine_log.h"
#include "engine/foundation/exceptions.h"
#include "engine/label/analyzed_label.h"

namespace orvane2 {

namespace {
constexpr const char* kNotOpened = "Failed to seek. Label compiler is not opened.";
}

DnnLabelConverter::DnnLabelConverter(const DnnLabelCompiler* compiler, IRandomAccessParameter<double>* source,
                                     ITimingInfoGetter* timing, std::vector<Range> ranges)
    : ForwardingParameter<double>(source), compiler_(compiler), timing_(timing), ranges_(std::move(ranges)) {
    if (compiler_ == nullptr || source_ == nullptr || timing_ == nullptr) {
        throw std::invalid_argument("DnnLabelConverter::DnnLabelConverter() Null pointer.");
    }
}

bool DnnLabelConverter::Open(const ILabel& labels) {
    labels_ = nullptr;
    runs_width_ = ~std::uint64_t{0};  // the questions may have changed
    if (!source_->Open(labels)) return false;
    labels_ = &labels;
    return true;
}

void DnnLabelConverter::Close() { labels_ = nullptr; }

std::uint64_t DnnLabelConverter::Read(std::uint64_t count, IParameters<double>& out) {
    if (labels_ == nullptr) throw SynthesizerException(kNotOpened);
    if (count == 0) return 0;
    const std::uint64_t start = source_->GetPosition();
    const std::uint64_t n = source_->Read(count, out);
    if (n == 0) return 0;
    const std::uint64_t width = out.GetVectorLength();
    if (width != runs_width_) SplitRuns(width);
    std::uint64_t previous_phoneme = ~std::uint64_t{0};
    for (std::uint64_t i = 0; i < n; ++i) {
        const std::uint64_t p = start + i;
        const ITimingInfoGetter::TimingInfo& info = timing_->GetTimingInfo(p);
        if (info.phoneme_length == 0 || info.state_length == 0 || info.phoneme >= labels_->GetSize()) {
            SeekSourceTo(*source_, p);
            return i;
        }
        const AnalyzedContext& context = labels_->GetContext(info.phoneme);
        double* row = out.GetVector(i);
        bool failed = false;
        if (i > 0 && info.phoneme == previous_phoneme) {
            // Another frame of the same phoneme: only the position answers change.
            const double* before = out.GetVector(i - 1);
            for (const Range& run : context_runs_) std::copy(before + run.first, before + run.second, row + run.first);
            for (const Range& run : position_runs_) {
                if (!compiler_->CompileFrame(context, info, row, run.first, run.second).IsSuccess()) {
                    failed = true;
                    break;
                }
            }
        } else if (ranges_.empty()) {
            failed = !compiler_->CompileFrame(context, info, row, 0, width).IsSuccess();
        } else {
            for (const Range& range : ranges_) {
                const std::uint64_t end = std::min(range.second, width);
                if (range.first >= end) continue;
                if (!compiler_->CompileFrame(context, info, row, range.first, end).IsSuccess()) {
                    failed = true;
                    break;
                }
            }
        }
        if (failed) {
            SeekSourceTo(*source_, p);
            return i;
        }
        previous_phoneme = info.phoneme;
    }
    return n;
}

void DnnLabelConverter::SplitRuns(std::uint64_t width) {
    runs_width_ = width;
    position_runs_.clear();
    context_runs_.clear();
    std::vector<Range> compiled = ranges_;
    if (compiled.empty()) compiled.push_back({0, width});
    const std::uint64_t questions = compiler_->GetQuestionCount();
    for (const Range& range : compiled) {
        const std::uint64_t end = std::min({range.second, width, questions});
        for (std::uint64_t c = range.first; c < end;) {
            const bool position = compiler_->GetKind(c) == 1;
            std::uint64_t stop = c + 1;
            while (stop < end && (compiler_->GetKind(stop) == 1) == position) ++stop;
            (position ? position_runs_ : context_runs_).push_back({c, stop});
            c = stop;
        }
    }
}

DnnParameterConverter::DnnParameterConverter(DnnEngine* engine, IRandomAccessParameter<double>* source,
                                             ITimingInfoGetter* timing, std::uint64_t input_offset,
                                             std::uint64_t input_dimension, std::uint64_t output_dimension,
                                             std::uint64_t segment_length, std::string name)
    : ForwardingParameter<double>(source),
      engine_(engine),
      timing_(timing),
      input_offset_(input_offset),
      input_dimension_(input_dimension),
      output_dimension_(output_dimension),
      segment_length_(segment_length),
      name_(std::move(name)) {
    if (engine_ == nullptr || source_ == nullptr) {
        throw std::invalid_argument("DnnParameterConverter::DnnParameterConverter() Null pointer.");
    }
}

void DnnParameterConverter::ClearBuffers() noexcept {
    // Freed, not only emptied: a segment's buffers are megabytes, and
    // several converters of a voice would each keep theirs between reads.
    std::vector<double>().swap(work_);
    std::vector<float>().swap(network_input_);
    std::vector<float>().swap(network_output_);
}

bool DnnParameterConverter::Open(const ILabel& labels) {
    ClearBuffers();
    labels_ = nullptr;
    if (!source_->Open(labels)) return false;
    labels_ = &labels;
    return true;
}

void DnnParameterConverter::Close() {
    labels_ = nullptr;
    ClearBuffers();
}

std::uint64_t DnnParameterConverter::Read(std::uint64_t count, IParameters<double>& out) {
    if (labels_ == nullptr) throw SynthesizerException(kNotOpened);
    if (count == 0) return 0;
    if (out.GetVectorLength() < output_dimension_) {
        throw std::logic_error("DnnParameterConverter::Read() Vector length is too short.");
    }
    const std::uint64_t start = source_->GetPosition();
    const std::uint64_t width = input_offset_ + input_dimension_;
    // One read is sized in memory at once: keep its product representable.
    const std::uint64_t segment_frames = std::max<std::uint64_t>(segment_length_, 1);
    const std::uint64_t limit =
        (std::uint64_t{1} << 40) / (std::max<std::uint64_t>(width, output_dimension_) + 1);
    if (count > limit || segment_frames > limit) {
        throw std::logic_error("DnnParameterConverter::Read() Too many frames.");
    }
    work_.assign(count * width, 0.0);
    VectorParameterWrapper<double> work(work_.data(), width);
    const std::uint64_t n = std::min(source_->Read(count, work), count);
    if (n == 0) {
        ClearBuffers();
        return 0;
    }
    const std::uint64_t segment = std::max<std::uint64_t>(segment_length_, 1);
    const std::uint64_t padded = (n + segment - 1) / segment * segment;
    network_input_.assign(padded * input_dimension_, 0.0f);
    for (std::uint64_t i = 0; i < n; ++i) {
        const double* frame = work_.data() + i * width + input_offset_;
        float* to = network_input_.data() + i * input_dimension_;
        for (std::uint64_t j = 0; j < input_dimension_; ++j) to[j] = static_cast<float>(frame[j]);
    }
    std::vector<double>().swap(work_);
    const StatusCode status = engine_->RunModel(network_input_, network_output_);
    std::vector<float>().swap(network_input_);
    if (!status.IsSuccess() || network_output_.size() < n * output_dimension_) {
        SeekSourceTo(*source_, start);
        ClearBuffers();
        return 0;
    }
    for (std::uint64_t i = 0; i < n; ++i) {
        double* row = out.GetVector(i);
        const float* from = network_output_.data() + i * output_dimension_;
        for (std::uint64_t j = 0; j < output_dimension_; ++j) row[j] = static_cast<double>(from[j]);
    }
    ClearBuffers();
    return n;
}

}  // namespace orvane2
