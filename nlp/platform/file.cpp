#include "nlp/platform/file.h"

#include <sys/stat.h>

#include <cstdio>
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

}  // namespace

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

}  // namespace Kro
