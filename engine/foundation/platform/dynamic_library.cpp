#include "engine/foundation/platform/dynamic_library.h"

#include <dlfcn.h>

#include <utility>

namespace orvane2::platform {
namespace {

std::string TakeLoaderError() {
    const char* message = dlerror();
    return message != nullptr ? std::string(message) : std::string();
}

}  // namespace

DynamicLibrary::~DynamicLibrary() { Close(); }

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), last_error_(std::move(other.last_error_)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, nullptr);
        last_error_ = std::move(other.last_error_);
    }
    return *this;
}

bool DynamicLibrary::Open(const std::string& path) {
    Close();
    last_error_.clear();
    if (path.empty()) {
        // dlopen("") would hand out the main program itself.
        last_error_ = "empty library path";
        return false;
    }
    dlerror();
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        last_error_ = TakeLoaderError();
        return false;
    }
    return true;
}

void* DynamicLibrary::GetSymbol(const std::string& name) const {
    if (handle_ == nullptr) {
        last_error_ = "no library is loaded";
        return nullptr;
    }
    dlerror();
    void* address = dlsym(handle_, name.c_str());
    const std::string error = TakeLoaderError();
    if (!error.empty()) {
        last_error_ = error;
        return nullptr;
    }
    return address;
}

void DynamicLibrary::Close() noexcept {
    if (handle_ != nullptr) {
        dlclose(handle_);
        handle_ = nullptr;
    }
}

}  // namespace orvane2::platform
