#include "engine/dnn/xla_module.h"

#include <thread>

namespace orvane2 {

namespace {

// Finalises an initialised instance, then drops entries and the library.
void FinalizeAndClose(platform::DynamicLibrary& library, void*& instance) noexcept {
    if (instance != nullptr && library.IsOpen()) {
        auto finalize = reinterpret_cast<OrvaneFinalizeFunction>(library.GetSymbol("Finalize"));
        if (finalize != nullptr) finalize(instance);
    }
    instance = nullptr;
    library.Close();
}

// Runs the token check on what "Initialize" wrote; null on any failure.
void* InstanceFromToken(char* buffer) noexcept {
    buffer[kModelTokenLength] = '\0';
    void* instance = nullptr;
    if (!ParseModelToken(buffer, instance)) return nullptr;
    return instance;
}

}  // namespace

bool IsSafeLibraryName(const std::string& name) {
    if (name.empty()) return false;
    if (name.find('\0') != std::string::npos) return false;
    if (name.front() == '/' || name.front() == '\\') return false;
    // A drive letter ("C:") would make the name absolute on other systems.
    if (name.find(':') != std::string::npos) return false;
    std::size_t begin = 0;
    while (begin <= name.size()) {
        std::size_t end = name.find_first_of("/\\", begin);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(begin, end - begin);
        if (part.empty() || part == "." || part == "..") return false;
        begin = end + 1;
    }
    return true;
}

std::uint32_t GetHardwareThreadCount() {
    const unsigned count = std::thread::hardware_concurrency();
    return count == 0 ? 1u : static_cast<std::uint32_t>(count);
}

bool OpenModelLibrary(platform::DynamicLibrary& library, const std::string& name,
                      const std::vector<std::string>& search_directories) {
    library.Close();
    if (!IsSafeLibraryName(name)) return false;
    std::string relative = name;
    for (char& c : relative) {
        if (c == '\\') c = '/';
    }
    for (const std::string& directory : search_directories) {
        if (directory.empty()) continue;
        std::string path = directory;
        if (path.back() != '/' && path.back() != '\\') path += '/';
        path += relative;
        if (library.Open(path)) return true;
    }
    return false;
}

bool XlaModule::Processor::operator()(const float* input, float* output) const {
    if (module_ == nullptr || module_->instance_ == nullptr) return false;
    const OrvaneModelRunFunction entry = module_->entries_[static_cast<int>(network_)];
    if (entry == nullptr) return false;
    return entry(module_->instance_, input, output) != 0;
}

XlaModule::~XlaModule() { Unload(); }

bool XlaModule::Load(const std::string& name, std::uint32_t thread_count,
                     const std::vector<std::string>& search_directories) {
    Unload();
    if (!OpenModelLibrary(library_, name, search_directories)) return false;
    auto initialize = reinterpret_cast<OrvaneModelInitializeFunction>(library_.GetSymbol("Initialize"));
    if (initialize == nullptr) {
        Unload();
        return false;
    }
    static const char* const kEntries[3] = {"RunFFNN", "RunCNN1", "RunCNN2"};
    for (int i = 0; i < 3; ++i) {
        entries_[i] = reinterpret_cast<OrvaneModelRunFunction>(library_.GetSymbol(kEntries[i]));
        if (entries_[i] == nullptr) {
            Unload();
            return false;
        }
    }
    entries_[3] = reinterpret_cast<OrvaneModelRunFunction>(library_.GetSymbol("RunDURNN"));
    char token[kModelTokenBufferSize] = {};
    if (initialize(thread_count, token) == 0) {
        Unload();
        return false;
    }
    void* instance = InstanceFromToken(token);
    if (instance == nullptr) {
        Unload();
        return false;
    }
    instance_ = instance;
    return true;
}

void XlaModule::Unload() noexcept {
    FinalizeAndClose(library_, instance_);
    for (auto& entry : entries_) entry = nullptr;
}

NeuralVocoderModule::~NeuralVocoderModule() { Unload(); }

bool NeuralVocoderModule::Load(const std::string& name, std::uint32_t thread_count,
                               std::uint32_t segment_length, std::uint32_t frame_period,
                               const std::vector<std::string>& search_directories) {
    Unload();
    if (!OpenModelLibrary(library_, name, search_directories)) return false;
    auto initialize = reinterpret_cast<OrvaneVocoderInitializeFunction>(library_.GetSymbol("Initialize"));
    if (initialize == nullptr) {
        Unload();
        return false;
    }
    run_ = reinterpret_cast<OrvaneVocoderRunFunction>(library_.GetSymbol("Run"));
    if (run_ == nullptr) {
        Unload();
        return false;
    }
    char token[kModelTokenBufferSize] = {};
    if (initialize(thread_count, segment_length, frame_period, token) == 0) {
        Unload();
        return false;
    }
    void* instance = InstanceFromToken(token);
    if (instance == nullptr) {
        Unload();
        return false;
    }
    instance_ = instance;
    return true;
}

void NeuralVocoderModule::Unload() noexcept {
    FinalizeAndClose(library_, instance_);
    run_ = nullptr;
}

bool NeuralVocoderModule::Run(std::uint32_t continuation, const float* frame_features,
                              const float* sample_features, float* recurrent_state, float* samples) const {
    if (instance_ == nullptr || run_ == nullptr) return false;
    return run_(instance_, continuation, frame_features, sample_features, recurrent_state, samples) != 0;
}

}  // namespace orvane2
