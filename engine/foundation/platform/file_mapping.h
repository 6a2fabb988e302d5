// Read-only mapping of a whole file into memory. Paths are UTF-8 and may
// use "/" or "\" between components.
#pragma once

#include <cstddef>
#include <string>

namespace orvane2::platform {

class ReadOnlyFileMapping {
public:
    ReadOnlyFileMapping() noexcept = default;
    ~ReadOnlyFileMapping();
    ReadOnlyFileMapping(const ReadOnlyFileMapping&) = delete;
    ReadOnlyFileMapping& operator=(const ReadOnlyFileMapping&) = delete;

    // Maps an existing regular file. An empty file opens with no bytes.
    // Whatever was mapped before is released first.
    bool Open(const std::string& path);
    void Close() noexcept;

    bool IsOpen() const noexcept { return open_; }
    const char* Data() const noexcept { return data_; }
    std::size_t Size() const noexcept { return size_; }

private:
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    bool open_ = false;
};

}  // namespace orvane2::platform
