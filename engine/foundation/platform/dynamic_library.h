// Run-time loading of shared libraries (model and vocoder plug-ins).
#pragma once

#include <string>

namespace orvane2::platform {

// Owns one loaded library; the library is unloaded by Close or destruction.
// Symbols looked up stay valid only while the library is loaded.
class DynamicLibrary {
public:
    DynamicLibrary() noexcept = default;
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;
    DynamicLibrary(DynamicLibrary&& other) noexcept;
    DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;

    // Loads the library at `path` exactly as given (no extension or prefix is
    // added; a name without "/" is searched on the loader's path). Any
    // library held before is unloaded first. All symbols are resolved now,
    // so a library with missing dependencies fails here, not at a call.
    bool Open(const std::string& path);
    // The address of an exported symbol, or null.
    void* GetSymbol(const std::string& name) const;
    void Close() noexcept;

    bool IsOpen() const noexcept { return handle_ != nullptr; }
    // The loader's message for the last failed Open or GetSymbol.
    const std::string& GetLastError() const noexcept { return last_error_; }

private:
    void* handle_ = nullptr;
    mutable std::string last_error_;
};

}  // namespace orvane2::platform
