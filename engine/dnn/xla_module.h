// Binding of the per-voice model libraries: the acoustic model library of a
// DNN voice (XlaModule, one Processor per network) and the neural-vocoder
// library (NeuralVocoderModule).
//
// A library is loaded only from the given search directories, by a relative
// name: absolute names, empty components and ".." are refused, and there is
// no fall-back to the system loader's own search, so a voice file can only
// bring in code that lies beside it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/dnn/model_library_abi.h"
#include "engine/foundation/platform/dynamic_library.h"

namespace orvane2 {

// True when `name` may name a model library below a search directory.
bool IsSafeLibraryName(const std::string& name);

// Hardware threads reported by the platform, at least 1.
std::uint32_t GetHardwareThreadCount();

// Opens `name` in the first search directory that holds it; false when the
// name is unsafe or no directory has a loadable library.
bool OpenModelLibrary(platform::DynamicLibrary& library, const std::string& name,
                      const std::vector<std::string>& search_directories);

class XlaModule {
public:
    enum class Network { kFfnn = 0, kCnn1 = 1, kCnn2 = 2, kDurnn = 3 };

    // Calls one network entry; reads the module's entry and handle at each
    // call, so it may be made before the module loads.
    class Processor {
    public:
        Processor(const XlaModule* module, Network network) noexcept : module_(module), network_(network) {}
        virtual ~Processor() = default;
        // False when the module is not initialised, lacks the entry, or the
        // library reports failure.
        bool operator()(const float* input, float* output) const;
        Network GetNetwork() const noexcept { return network_; }

    private:
        const XlaModule* module_;  // not owned
        Network network_;
    };

    XlaModule() = default;
    virtual ~XlaModule();
    XlaModule(const XlaModule&) = delete;
    XlaModule& operator=(const XlaModule&) = delete;

    bool Load(const std::string& name, std::uint32_t thread_count,
              const std::vector<std::string>& search_directories);
    void Unload() noexcept;

    bool IsInitialized() const noexcept { return instance_ != nullptr; }
    bool HasEntry(Network network) const noexcept { return entries_[static_cast<int>(network)] != nullptr; }

private:
    platform::DynamicLibrary library_;
    void* instance_ = nullptr;
    OrvaneModelRunFunction entries_[4] = {nullptr, nullptr, nullptr, nullptr};
};

class NeuralVocoderModule {
public:
    NeuralVocoderModule() = default;
    virtual ~NeuralVocoderModule();
    NeuralVocoderModule(const NeuralVocoderModule&) = delete;
    NeuralVocoderModule& operator=(const NeuralVocoderModule&) = delete;

    bool Load(const std::string& name, std::uint32_t thread_count, std::uint32_t segment_length,
              std::uint32_t frame_period, const std::vector<std::string>& search_directories);
    void Unload() noexcept;
    bool IsInitialized() const noexcept { return instance_ != nullptr; }

    // The library's "Run"; false when not initialised or on failure.
    bool Run(std::uint32_t continuation, const float* frame_features, const float* sample_features,
             float* recurrent_state, float* samples) const;

private:
    platform::DynamicLibrary library_;
    void* instance_ = nullptr;
    OrvaneVocoderRunFunction run_ = nullptr;
};

}  // namespace orvane2
