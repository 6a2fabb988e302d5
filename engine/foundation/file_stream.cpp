#include "engine/foundation/file_stream.h"

#include <stdexcept>

#include "engine/foundation/exceptions.h"
#include "engine/foundation/platform/file_system.h"

namespace orvane2 {
namespace {

std::ios::seekdir ToSeekDir(std::int32_t direction) {
    switch (direction) {
        case FROM_BEGIN:
            return std::ios::beg;
        case FROM_CURRENT:
            return std::ios::cur;
        case FROM_END:
            return std::ios::end;
        default:
            throw std::invalid_argument("Invalid direction of seek.");
    }
}

}  // namespace

InputRandomAccessFileWrapper::InputRandomAccessFileWrapper(std::istream& stream, bool is_open)
    : stream_(stream) {
    if (!is_open) return;
    if (stream_.fail()) throw StreamException("InputRandomAccessFileWrapper::seek() stream is fail");
    stream_.seekg(0, std::ios::cur);
    const std::streamoff position = stream_.tellg();
    base_ = position < 0 ? 0 : static_cast<std::uint64_t>(position);
}

std::uint64_t InputRandomAccessFileWrapper::Read(void* buffer, std::uint64_t size) {
    if (stream_.eof()) return 0;
    stream_.read(static_cast<char*>(buffer), static_cast<std::streamsize>(size));
    const std::streamsize got = stream_.gcount();
    if (got > 0) return static_cast<std::uint64_t>(got);
    if (!stream_.eof()) throw StreamException("InputStreamWrapper::Read()");
    return 0;
}

std::uint64_t InputRandomAccessFileWrapper::Seek(std::int32_t offset, std::int32_t direction) {
    if (stream_.fail()) throw StreamException("InputRandomAccessFileWrapper::seek() stream is fail");
    if (direction == FROM_BEGIN)
        stream_.seekg(static_cast<std::streamoff>(base_) + offset, std::ios::beg);
    else
        stream_.seekg(offset, ToSeekDir(direction));
    return GetPosition();
}

std::uint64_t InputRandomAccessFileWrapper::GetPosition() {
    const std::streamoff position = stream_.tellg();
    if (position < 0 || static_cast<std::uint64_t>(position) < base_)
        throw std::range_error("InputRandomAccessFileWrapper::GetPosition. Invalid position.");
    return static_cast<std::uint64_t>(position) - base_;
}

OutputRandomAccessFileWrapper::OutputRandomAccessFileWrapper(std::ostream& stream, bool is_open)
    : stream_(stream) {
    if (!is_open) return;
    if (stream_.fail()) throw StreamException("OutputRandomAccessFileWrapper::seek() stream is fail");
    stream_.seekp(0, std::ios::cur);
    const std::streamoff position = stream_.tellp();
    base_ = position < 0 ? 0 : static_cast<std::uint64_t>(position);
}

std::uint64_t OutputRandomAccessFileWrapper::Write(const void* buffer, std::uint64_t size) {
    stream_.write(static_cast<const char*>(buffer), static_cast<std::streamsize>(size));
    if (stream_.fail()) throw StreamException("OutputStreamWrapper::write()");
    return size;
}

std::uint64_t OutputRandomAccessFileWrapper::Seek(std::int32_t offset, std::int32_t direction) {
    if (stream_.fail()) throw StreamException("OutputRandomAccessFileWrapper::seek() stream is fail");
    if (direction == FROM_BEGIN)
        stream_.seekp(static_cast<std::streamoff>(base_) + offset, std::ios::beg);
    else
        stream_.seekp(offset, ToSeekDir(direction));
    return GetPosition();
}

std::uint64_t OutputRandomAccessFileWrapper::GetPosition() {
    const std::streamoff position = stream_.tellp();
    if (position < 0 || static_cast<std::uint64_t>(position) < base_)
        throw std::range_error("OutputRandomAccessFileWrapper::GetPosition. Invalid position.");
    return static_cast<std::uint64_t>(position) - base_;
}

// Paths are UTF-8 and the file system takes them as bytes, so no wide
// conversion is needed here.
InputFile::InputFile(const std::string& path, std::ios::openmode mode)
    : file_(path, mode | std::ios::in), wrapper_(file_, file_.is_open()) {}

InputFile::~InputFile() = default;

OutputFile::OutputFile(const std::string& path)
    : file_(path, std::ios::out | std::ios::binary | std::ios::trunc), wrapper_(file_, file_.is_open()) {}

OutputFile::~OutputFile() = default;

StagedOutputFile::StagedOutputFile(const std::string& path) : file_(platform::ToNativePath(path)) {}

std::uint64_t StagedOutputFile::Write(const void* buffer, std::uint64_t size) {
    return file_.Write(buffer, static_cast<std::size_t>(size)) ? size : 0;
}

}  // namespace orvane2
