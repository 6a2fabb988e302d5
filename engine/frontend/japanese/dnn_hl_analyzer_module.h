#pragma once
// Runs the high/low network over one window of 60 morae: 60 x 529 input
// values in, 60 x 5 output values out, 32-bit floats.
//
//   std::string error;
//   DnnHlAnalyzerModule module;
//   if (!module.Create(DefaultHlModel(), 1, error)) ...;   // Arm NN
//   module.Run(input, output);
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvane2 {

inline constexpr std::size_t kHlWindowMorae = 60;
inline constexpr std::size_t kHlInputsPerMora = 529;
inline constexpr std::size_t kHlOutputsPerMora = 5;
inline constexpr std::size_t kHlInputCount = kHlWindowMorae * kHlInputsPerMora;    // 31,740
inline constexpr std::size_t kHlOutputCount = kHlWindowMorae * kHlOutputsPerMora;  // 300

// What actually evaluates the network; tests put a plain C++ one here.
class DnnHlAnalyzerModuleImpl {
public:
    virtual ~DnnHlAnalyzerModuleImpl() = default;
    // kHlInputCount values in, kHlOutputCount out; false when the run failed.
    virtual bool Run(const float* input, float* output) = 0;
};

// The Arm NN runner of a TensorFlow Lite model on the CPU reference backend.
// Null, with the reason in `error`, for a model that does not parse, is not
// a [60, 529] -> [60, 5] float network, finds no backend, or a thread count
// other than 1 (the backend runs on the calling thread).
std::unique_ptr<DnnHlAnalyzerModuleImpl> CreateArmnnHlRunner(const std::vector<std::uint8_t>& model,
                                                             std::uint64_t threads, std::string& error);

// The model held inside the library (generated at build time).
const std::vector<std::uint8_t>& DefaultHlModel();

class DnnHlAnalyzerModule {
public:
    DnnHlAnalyzerModule() = default;
    explicit DnnHlAnalyzerModule(std::unique_ptr<DnnHlAnalyzerModuleImpl> impl) : impl_(std::move(impl)) {}

    // Builds the Arm NN runner over `model`; false (not ready) with the reason.
    bool Create(const std::vector<std::uint8_t>& model, std::uint64_t threads, std::string& error);
    void Reset(std::unique_ptr<DnnHlAnalyzerModuleImpl> impl) { impl_ = std::move(impl); }
    bool IsReady() const noexcept { return impl_ != nullptr; }
    std::uint64_t GetThreadCount() const noexcept { return threads_; }

    // Output is written only when the run succeeds; a failed run (or no
    // runner) returns false so that nothing is read from a stale buffer.
    bool Run(const float* input, float* output);

private:
    std::uint64_t threads_ = 1;
    std::unique_ptr<DnnHlAnalyzerModuleImpl> impl_;
};

}  // namespace orvane2
