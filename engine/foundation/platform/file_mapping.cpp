#include "engine/foundation/platform/file_mapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/foundation/platform/file_system.h"

namespace orvane2::platform {

ReadOnlyFileMapping::~ReadOnlyFileMapping() { Close(); }

bool ReadOnlyFileMapping::Open(const std::string& path) {
    Close();
    const std::string native = ToNativePath(path);
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        ::close(fd);
        return false;
    }
    const std::size_t size = static_cast<std::size_t>(st.st_size);
    if (size == 0) {
        ::close(fd);
        open_ = true;
        return true;
    }
    void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);  // the mapping keeps the file alive
    if (p == MAP_FAILED) return false;
    data_ = static_cast<const char*>(p);
    size_ = size;
    open_ = true;
    return true;
}

void ReadOnlyFileMapping::Close() noexcept {
    if (data_ != nullptr) ::munmap(const_cast<char*>(data_), size_);
    data_ = nullptr;
    size_ = 0;
    open_ = false;
}

}  // namespace orvane2::platform
