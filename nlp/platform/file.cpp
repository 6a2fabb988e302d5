#include "nlp/platform/file.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>

namespace Kro {
namespace {

void* DiskOpen(void*, const char* path, const char* mode) {
    if (path == nullptr || mode == nullptr) return nullptr;
    return std::fopen(path, mode);
}
int DiskClose(void*, void* handle) { return std::fclose(static_cast<std::FILE*>(handle)); }
std::size_t DiskRead(void*, void* buffer, std::size_t size, std::size_t count, void* handle) {
    return std::fread(buffer, size, count, static_cast<std::FILE*>(handle));
}
std::size_t DiskWrite(void*, const void* buffer, std::size_t size, std::size_t count, void* handle) {
    return std::fwrite(buffer, size, count, static_cast<std::FILE*>(handle));
}
int DiskSeek(void*, void* handle, std::int64_t offset, int origin) {
    static_assert(sizeof(off_t) == 8, "64-bit file offsets");
    return fseeko(static_cast<std::FILE*>(handle), static_cast<off_t>(offset), origin);
}
std::int64_t DiskTell(void*, void* handle) { return ftello(static_cast<std::FILE*>(handle)); }
int DiskFlush(void*, void* handle) { return std::fflush(static_cast<std::FILE*>(handle)); }
int DiskVprintf(void*, void* handle, const char* format, std::va_list args) {
    return std::vfprintf(static_cast<std::FILE*>(handle), format, args);
}

int MutexCreate(void*, void** handle) {
    if (handle == nullptr) return -1;
    *handle = new (std::nothrow) std::mutex;
    return *handle != nullptr ? 0 : -1;
}
int MutexDestroy(void*, void* handle) {
    delete static_cast<std::mutex*>(handle);
    return 0;
}
int MutexWait(void*, void* handle) {
    static_cast<std::mutex*>(handle)->lock();
    return 0;
}
int MutexRelease(void*, void* handle) {
    static_cast<std::mutex*>(handle)->unlock();
    return 0;
}

void* MemoryMalloc(void*, std::size_t size) { return std::malloc(size); }
void MemoryFree(void*, void* block) { std::free(block); }
void* MemoryCalloc(void*, std::size_t count, std::size_t size) { return std::calloc(count, size); }
void* MemoryRealloc(void*, void* block, std::size_t size) { return std::realloc(block, size); }

void ClockTicks(void*, std::uint64_t* milliseconds) {
    if (milliseconds == nullptr) return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    *milliseconds =
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace

MutexTable DefaultMutexTable() noexcept {
    MutexTable table;
    table.create = MutexCreate;
    table.destroy = MutexDestroy;
    table.wait = MutexWait;
    table.release = MutexRelease;
    return table;
}

MemoryTable DefaultMemoryTable() noexcept {
    MemoryTable table;
    table.malloc = MemoryMalloc;
    table.free = MemoryFree;
    table.calloc = MemoryCalloc;
    table.realloc = MemoryRealloc;
    return table;
}

ClockTable DefaultClockTable() noexcept {
    ClockTable table;
    table.ticks = ClockTicks;
    return table;
}

File DefaultFileTable() noexcept {
    File table;
    table.open = DiskOpen;
    table.close = DiskClose;
    table.read = DiskRead;
    table.write = DiskWrite;
    table.seek = DiskSeek;
    table.tell = DiskTell;
    table.flush = DiskFlush;
    table.vprintf = DiskVprintf;
    return table;
}

File* OpenFile(const char* path, const char* mode) noexcept {
    File* file = new (std::nothrow) File(DefaultFileTable());
    if (file == nullptr) return nullptr;
    file->handle = file->open(file->user, path, mode);
    if (file->handle == nullptr) {
        delete file;
        return nullptr;
    }
    return file;
}

int CloseFile(File* file) noexcept {
    if (file == nullptr) return 0;
    const int result = file->close != nullptr ? file->close(file->user, file->handle) : 0;
    delete file;
    return result;
}

bool IsDirectoryPath(const char* path) noexcept {
    if (path == nullptr) return false;
    struct stat info {};
    return ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsSpecialFilePath(const char* path) noexcept {
    if (path == nullptr) return false;
    struct stat info {};
    return ::stat(path, &info) == 0 && !S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode);
}

}  // namespace Kro
