// Files presented as engine byte streams. Opening never throws: a file that
// cannot be opened gives an object whose stream is in the failed state, which
// callers test (IsFail) before use; the first operation that needs the file
// throws.
#pragma once

#include <cstdint>
#include <fstream>
#include <ios>
#include <istream>
#include <ostream>
#include <string>

#include "common/file/staged_files.h"
#include "engine/foundation/stream.h"

namespace orvane2 {

// Positions count from the standard stream's position at construction.
class InputRandomAccessFileWrapper : public IInputRandomAccessStream {
public:
    // `is_open` tells whether the underlying file is open; when it is not,
    // the base is 0 and the stream is left alone.
    InputRandomAccessFileWrapper(std::istream& stream, bool is_open);
    std::uint64_t Read(void* buffer, std::uint64_t size) override;
    std::uint64_t Seek(std::int32_t offset, std::int32_t direction) override;
    std::uint64_t GetPosition() override;

private:
    std::istream& stream_;  // not owned
    std::uint64_t base_ = 0;
};

class OutputRandomAccessFileWrapper : public IOutputRandomAccessStream {
public:
    OutputRandomAccessFileWrapper(std::ostream& stream, bool is_open);
    std::uint64_t Write(const void* buffer, std::uint64_t size) override;
    std::uint64_t Seek(std::int32_t offset, std::int32_t direction) override;
    std::uint64_t GetPosition() override;

private:
    std::ostream& stream_;  // not owned
    std::uint64_t base_ = 0;
};

class InputFile : public IInputRandomAccessStream {
public:
    // `path` is UTF-8; `mode` gets std::ios::in added.
    explicit InputFile(const std::string& path, std::ios::openmode mode = std::ios::in | std::ios::binary);
    ~InputFile() override;

    std::uint64_t Read(void* buffer, std::uint64_t size) override { return wrapper_.Read(buffer, size); }
    std::uint64_t Seek(std::int32_t offset, std::int32_t direction) override {
        return wrapper_.Seek(offset, direction);
    }
    std::uint64_t GetPosition() override { return wrapper_.GetPosition(); }

    bool IsOpen() const { return file_.is_open(); }
    bool IsFail() const { return file_.fail(); }
    std::ifstream& GetStream() noexcept { return file_; }

private:
    std::ifstream file_;
    InputRandomAccessFileWrapper wrapper_;
};

class OutputFile : public IOutputRandomAccessStream {
public:
    // Creates or truncates `path` (UTF-8) for binary output.
    explicit OutputFile(const std::string& path);
    ~OutputFile() override;

    std::uint64_t Write(const void* buffer, std::uint64_t size) override {
        return wrapper_.Write(buffer, size);
    }
    std::uint64_t Seek(std::int32_t offset, std::int32_t direction) override {
        return wrapper_.Seek(offset, direction);
    }
    std::uint64_t GetPosition() override { return wrapper_.GetPosition(); }

    bool IsOpen() const { return file_.is_open(); }
    bool IsFail() const { return file_.fail(); }
    std::ofstream& GetStream() noexcept { return file_; }

private:
    std::ofstream file_;
    OutputRandomAccessFileWrapper wrapper_;
};

// A file that appears whole or not at all: bytes go to a temporary beside
// `path` (UTF-8), and Commit puts it in place once all are written and
// flushed. Destroyed before Commit, or after a failed write, it removes the
// temporary and leaves `path` as it was.
class StagedOutputFile : public IOutputStream {
public:
    explicit StagedOutputFile(const std::string& path);

    // 0 once a write failed (the Write1..Write8 helpers then throw).
    std::uint64_t Write(const void* buffer, std::uint64_t size) override;
    bool Commit() { return file_.Commit(); }
    // The path and the system's cause of the first failure.
    const std::string& Error() const { return file_.error(); }

private:
    sorvel::file::StagedFile file_;
};

}  // namespace orvane2
