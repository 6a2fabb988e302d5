// A file record: an open handle with the callbacks that operate on it, so
// that disk files and members of a tar package are read the same way. All
// file access of the language-processing library goes through it.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace Kro {

struct File {
    void* handle = nullptr;
    void* user = nullptr;  // first argument of every callback
    void* (*open)(void* user, const char* path, const char* mode) = nullptr;
    int (*close)(void* user, void* handle) = nullptr;
    std::size_t (*read)(void* user, void* buffer, std::size_t size, std::size_t count,
                        void* handle) = nullptr;
    std::size_t (*write)(void* user, const void* buffer, std::size_t size, std::size_t count,
                         void* handle) = nullptr;
    int (*seek)(void* user, void* handle, std::int64_t offset, int origin) = nullptr;
    std::int64_t (*tell)(void* user, void* handle) = nullptr;
    int (*flush)(void* user, void* handle) = nullptr;                                           // may be null
    int (*vprintf)(void* user, void* handle, const char* format, std::va_list args) = nullptr;  // may be null
};

// Callback records of the same shape for the platform's mutexes, memory and
// clock. The library itself only uses the file record; these serve code that
// is handed a platform table.
struct MutexTable {
    void* user = nullptr;
    int (*create)(void* user, void** handle) = nullptr;  // 0, or -1 when out of memory
    int (*destroy)(void* user, void* handle) = nullptr;  // closes and frees; null ignored
    int (*wait)(void* user, void* handle) = nullptr;     // blocks without time-out
    int (*release)(void* user, void* handle) = nullptr;
};

struct MemoryTable {
    void* user = nullptr;
    void* (*malloc)(void* user, std::size_t size) = nullptr;
    void (*free)(void* user, void* block) = nullptr;
    void* (*calloc)(void* user, std::size_t count, std::size_t size) = nullptr;
    void* (*realloc)(void* user, void* block, std::size_t size) = nullptr;
};

struct ClockTable {
    void* user = nullptr;
    // Milliseconds since system start; a null out is ignored.
    void (*ticks)(void* user, std::uint64_t* milliseconds) = nullptr;
};

MutexTable DefaultMutexTable() noexcept;
MemoryTable DefaultMemoryTable() noexcept;
ClockTable DefaultClockTable() noexcept;

// The callbacks of disk files (over the C runtime's FILE), without a handle.
File DefaultFileTable() noexcept;

// Opens a disk file; null when it cannot be opened or memory runs out.
File* OpenFile(const char* path, const char* mode) noexcept;

// Closes through the record's close callback and frees the record; returns
// that callback's result. Null is ignored (returns 0).
int CloseFile(File* file) noexcept;

// True when path names an existing directory.
bool IsDirectoryPath(const char* path) noexcept;

// True when path names something that is neither a regular file nor a
// directory (a named pipe, a device, a socket): opening one can block or
// read without end, so it is never a member.
bool IsSpecialFilePath(const char* path) noexcept;

}  // namespace Kro
