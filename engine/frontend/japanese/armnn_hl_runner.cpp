// The high/low network on Arm NN: its TensorFlow Lite parser reads the model
// and the CPU reference backend runs it.
#include <armnn/ArmNN.hpp>
#include <armnnTfLiteParser/ITfLiteParser.hpp>

#include <algorithm>
#include <exception>

#include "engine/frontend/japanese/dnn_hl_analyzer_module.h"

namespace orvane2 {
namespace {

class ArmnnHlRunner : public DnnHlAnalyzerModuleImpl {
public:
    ArmnnHlRunner() : runtime_(armnn::IRuntime::Create(armnn::IRuntime::CreationOptions())) {}
    ~ArmnnHlRunner() override {
        if (loaded_) runtime_->UnloadNetwork(network_);
    }

    bool Build(const std::vector<std::uint8_t>& model, std::string& error) {
        // The parser does not look at the file identifier.
        static const char kIdentifier[] = "TFL3";
        if (model.size() < 8 || !std::equal(kIdentifier, kIdentifier + 4, model.begin() + 4)) {
            error = "the high/low model is not a TensorFlow Lite flat buffer";
            return false;
        }
        armnnTfLiteParser::ITfLiteParserPtr parser = armnnTfLiteParser::ITfLiteParser::Create();
        armnn::INetworkPtr network = parser->CreateNetworkFromBinary(model);
        if (!network) {
            error = "the high/low model does not parse as a TensorFlow Lite model";
            return false;
        }
        if (parser->GetSubgraphCount() != 1 || parser->GetSubgraphInputTensorNames(0).size() != 1 ||
            parser->GetSubgraphOutputTensorNames(0).size() != 1) {
            error = "the high/low model must have one subgraph with one input and one output";
            return false;
        }
        input_ = parser->GetNetworkInputBindingInfo(0, parser->GetSubgraphInputTensorNames(0)[0]);
        output_ = parser->GetNetworkOutputBindingInfo(0, parser->GetSubgraphOutputTensorNames(0)[0]);
        if (input_.second.GetNumElements() != kHlInputCount ||
            output_.second.GetNumElements() != kHlOutputCount ||
            input_.second.GetDataType() != armnn::DataType::Float32 ||
            output_.second.GetDataType() != armnn::DataType::Float32) {
            error =
                "the high/low model must take 31740 32-bit floats (60 x 529) and give 300 (60 x 5); it takes " +
                std::to_string(input_.second.GetNumElements()) + " and gives " +
                std::to_string(output_.second.GetNumElements());
            return false;
        }
        armnn::IOptimizedNetworkPtr optimized =
            armnn::Optimize(*network, {armnn::Compute::CpuRef}, runtime_->GetDeviceSpec());
        if (!optimized) {
            error =
                "Arm NN found no CpuRef backend for the high/low model (is libarmnn-cpuref-backend22 installed?)";
            return false;
        }
        if (runtime_->LoadNetwork(network_, std::move(optimized)) != armnn::Status::Success) {
            error = "Arm NN could not load the high/low model";
            return false;
        }
        loaded_ = true;
        return true;
    }

    bool Run(const float* input, float* output) override {
        try {
            const armnn::InputTensors inputs{
                {input_.first,
                 armnn::ConstTensor(runtime_->GetInputTensorInfo(network_, input_.first), input)}};
            const armnn::OutputTensors outputs{
                {output_.first,
                 armnn::Tensor(runtime_->GetOutputTensorInfo(network_, output_.first), output)}};
            return runtime_->EnqueueWorkload(network_, inputs, outputs) == armnn::Status::Success;
        } catch (const std::exception&) {
            return false;
        }
    }

private:
    armnn::IRuntimePtr runtime_;
    armnn::NetworkId network_ = 0;
    bool loaded_ = false;
    armnnTfLiteParser::BindingPointInfo input_;
    armnnTfLiteParser::BindingPointInfo output_;
};

}  // namespace

std::unique_ptr<DnnHlAnalyzerModuleImpl> CreateArmnnHlRunner(const std::vector<std::uint8_t>& model,
                                                             std::uint64_t threads, std::string& error) {
    // The CpuRef backend of Arm NN 20.08 runs each workload on the calling
    // thread and has no thread setting, so one thread is all it can honour.
    if (threads != 1) {
        error = "the high/low model cannot run with " + std::to_string(threads) +
                " threads: Arm NN's CpuRef backend runs it on the calling thread only";
        return nullptr;
    }
    try {
        auto runner = std::make_unique<ArmnnHlRunner>();
        if (!runner->Build(model, error)) return nullptr;
        return runner;
    } catch (const std::exception& e) {
        error = std::string("the high/low model is refused by Arm NN: ") + e.what();
        return nullptr;
    }
}

}  // namespace orvane2
