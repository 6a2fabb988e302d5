// One network of a DNN voice (DnnModel: widths, segment length, the lock held
// around each library call) and the runner that feeds it a whole utterance
// segment by segment (DnnEngine).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/dnn/xla_module.h"
#include "engine/foundation/mutex.h"
#include "engine/foundation/status_code.h"

namespace orvane2 {

class Configuration;

class DnnModel {
public:
    DnnModel() = default;
    virtual ~DnnModel() = default;
    DnnModel(const DnnModel&) = delete;
    DnnModel& operator=(const DnnModel&) = delete;

    // Reads <name>_NUM_INPUT_DIMENSIONS, <name>_NUM_OUTPUT_DIMENSIONS and
    // <name>_SEGMENT_LENGTH. 2 when any is missing or empty (not set then).
    StatusCode Load(const std::string& name, const XlaModule::Processor* processor,
                    const Configuration& configuration, bool segmented);
    // Back to not set.
    void Reset() noexcept;

    // One segment: segment length x input width floats in, segment length x
    // output width out. 0, or 2 when the library fails. Throws
    // std::logic_error "DnnModel::Run() Not set." when not set.
    StatusCode Run(const float* input, float* output);

    bool IsSet() const noexcept { return processor_ != nullptr; }
    std::uint64_t GetInputDimensions() const noexcept { return input_dimensions_; }
    std::uint64_t GetOutputDimensions() const noexcept { return output_dimensions_; }
    std::uint64_t GetSegmentLength() const noexcept { return segment_length_; }
    bool IsSegmented() const noexcept { return segmented_; }

private:
    const XlaModule::Processor* processor_ = nullptr;  // not owned
    std::uint64_t input_dimensions_ = 0;
    std::uint64_t output_dimensions_ = 0;
    std::uint64_t segment_length_ = 0;
    bool segmented_ = false;
    CriticalSection lock_;
};

class DnnEngine {
public:
    DnnEngine() = default;
    virtual ~DnnEngine();
    DnnEngine(const DnnEngine&) = delete;
    DnnEngine& operator=(const DnnEngine&) = delete;

    void SetModel(DnnModel* model) noexcept { model_ = model; }
    DnnModel* GetModel() const noexcept { return model_; }

    // Runs the model over every frame of `input` (whole frames of the input
    // width) into `output` (resized). 0; 1 a library call failed; 5 the input
    // does not fit the model; 6 no usable model.
    StatusCode RunModel(const std::vector<float>& input, std::vector<float>& output);

private:
    DnnModel* model_ = nullptr;  // not owned
    std::vector<float> input_padding_;
    std::vector<float> output_padding_;
};

}  // namespace orvane2
