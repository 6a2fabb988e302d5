// Pipeline elements between the label side of a DNN voice and its networks:
// DnnLabelConverter writes the question answers into each frame of its
// source, and DnnParameterConverter runs one network over the frames of its
// source (PdfSequenceInfoGenerator, which walks their states, lives in the
// pipeline so that the HMM timing generator can embed it too).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/dnn/dnn_label_compiler.h"
#include "engine/dnn/dnn_model.h"
#include "engine/pipeline/forwarding_parameter.h"
#include "engine/pipeline/pdf_sequence_info_generator.h"
#include "engine/pipeline/timing_info_getter.h"

namespace orvane2 {

class ILabel;

class DnnLabelConverter : public ForwardingParameter<double> {
public:
    using Range = std::pair<std::uint64_t, std::uint64_t>;

    // Nothing is owned. Without ranges every question is compiled; question
    // elements past a frame's width are never written.
    DnnLabelConverter(const DnnLabelCompiler* compiler, IRandomAccessParameter<double>* source,
                      ITimingInfoGetter* timing, std::vector<Range> ranges = {});

    // Close leaves the source open.
    bool Open(const ILabel& labels) override;
    void Close() override;
    std::uint64_t Read(std::uint64_t count, IParameters<double>& out) override;

private:
    const DnnLabelCompiler* compiler_;
    ITimingInfoGetter* timing_;
    const ILabel* labels_ = nullptr;
    std::vector<Range> ranges_;
    // The compiled columns split into runs of position questions and runs of
    // the others, which a phoneme's states share (for `runs_width_`).
    void SplitRuns(std::uint64_t width);
    std::uint64_t runs_width_ = ~std::uint64_t{0};
    std::vector<Range> position_runs_, context_runs_;
};

class DnnParameterConverter : public ForwardingParameter<double> {
public:
    // Frames of the source have input_offset + input_dimension values; the
    // network sees the last input_dimension of them, padded to a multiple of
    // segment_length frames.
    DnnParameterConverter(DnnEngine* engine, IRandomAccessParameter<double>* source,
                          ITimingInfoGetter* timing, std::uint64_t input_offset,
                          std::uint64_t input_dimension, std::uint64_t output_dimension,
                          std::uint64_t segment_length, std::string name);

    // Close leaves the source open.
    bool Open(const ILabel& labels) override;
    void Close() override;
    // Throws std::logic_error when `out` is narrower than the output.
    std::uint64_t Read(std::uint64_t count, IParameters<double>& out) override;

    const std::string& GetName() const noexcept { return name_; }

private:
    void ClearBuffers() noexcept;

    DnnEngine* engine_;
    ITimingInfoGetter* timing_;
    const ILabel* labels_ = nullptr;
    std::uint64_t input_offset_;
    std::uint64_t input_dimension_;
    std::uint64_t output_dimension_;
    std::uint64_t segment_length_;
    std::vector<double> work_;
    std::vector<float> network_input_;
    std::vector<float> network_output_;
    std::string name_;
};

}  // namespace orvane2
