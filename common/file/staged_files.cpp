#include "common/file/staged_files.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <system_error>

namespace sorvel::file {

namespace {

class StdioSink : public FileSink {
public:
    explicit StdioSink(std::FILE* file) : file_(file) {}
    ~StdioSink() override {
        if (file_ != nullptr) std::fclose(file_);
    }
    bool Write(const void* data, std::size_t size, std::string& reason) override {
        if (size == 0) return true;
        errno = 0;
        if (std::fwrite(data, 1, size, file_) == size) return true;
        reason = Cause();
        return false;
    }
    bool Close(std::string& reason) override {
        errno = 0;
        // A full disk may only show when the buffer goes out.
        bool ok = std::fflush(file_) == 0 && std::ferror(file_) == 0;
        if (!ok) reason = Cause();
        errno = 0;
        const int closed = std::fclose(file_);
        file_ = nullptr;
        if (closed != 0 && ok) {
            reason = Cause();
            ok = false;
        }
        return ok;
    }

private:
    static std::string Cause() { return errno != 0 ? std::strerror(errno) : "write error"; }
    std::FILE* file_;
};

std::mutex& FactoryMutex() {
    static std::mutex m;
    return m;
}

SinkFactory& Factory() {
    static SinkFactory factory;
    return factory;
}

std::unique_ptr<FileSink> OpenSink(const std::string& path, std::string& reason) {
    SinkFactory factory;
    {
        std::lock_guard<std::mutex> lock(FactoryMutex());
        factory = Factory();
    }
    return factory ? factory(path, reason) : OpenFileSink(path, reason);
}

// A name no other writer uses: the target's name, a process-wide token and
// a count.
std::string TemporaryName(const std::string& target) {
    static const unsigned long long token = [] {
        std::random_device device;
        return (static_cast<unsigned long long>(device()) << 32) ^ device();
    }();
    static std::atomic<unsigned long long> count{0};
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".partial-%llx-%llu", token & 0xFFFFFFFFFFull, ++count);
    return target + suffix;
}

}  // namespace

void SetSinkFactoryForTesting(SinkFactory factory) {
    std::lock_guard<std::mutex> lock(FactoryMutex());
    Factory() = std::move(factory);
}

std::unique_ptr<FileSink> OpenFileSink(const std::string& path, std::string& reason) {
    errno = 0;
    // "x": never take over a file that is there already.
    std::FILE* file = std::fopen(path.c_str(), "wbx");
    if (file == nullptr) {
        reason = errno != 0 ? std::strerror(errno) : "cannot be created";
        return nullptr;
    }
    return std::make_unique<StdioSink>(file);
}

StagedFile::StagedFile(std::string target) : target_(std::move(target)) {}

StagedFile::~StagedFile() {
    if (!committed_) Abandon();
}

bool StagedFile::Fail(std::string why) {
    if (error_.empty()) error_ = std::move(why);
    sink_.reset();
    Abandon();
    return false;
}

bool StagedFile::Open() {
    std::string reason;
    for (int attempt = 0; attempt < 8; ++attempt) {
        temporary_ = TemporaryName(target_);
        sink_ = OpenSink(temporary_, reason);
        if (sink_) return true;
        if (reason != std::strerror(EEXIST)) break;
    }
    temporary_.clear();
    return Fail("cannot create " + target_ + ": " + reason);
}

bool StagedFile::Write(const void* data, std::size_t size) {
    if (failed() || finished_ || committed_) return false;
    if (!sink_ && !Open()) return false;
    std::string reason;
    if (!sink_->Write(data, size, reason)) return Fail("cannot write " + target_ + ": " + reason);
    return true;
}

bool StagedFile::Finish() {
    if (failed() || committed_) return false;
    if (finished_) return true;
    if (!sink_ && !Open()) return false;
    std::string reason;
    const bool closed = sink_->Close(reason);
    sink_.reset();
    if (!closed) return Fail("cannot write " + target_ + ": " + reason);
    finished_ = true;
    return true;
}

bool StagedFile::Rename() {
    std::error_code ec;
    std::filesystem::rename(temporary_, target_, ec);
    if (ec) return Fail("cannot replace " + target_ + ": " + ec.message());
    committed_ = true;
    temporary_.clear();
    return true;
}

bool StagedFile::Commit() { return Finish() && Rename(); }

void StagedFile::Abandon() {
    sink_.reset();
    finished_ = false;
    if (temporary_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
    temporary_.clear();
}

StagedFiles::~StagedFiles() { Abandon(); }

bool StagedFiles::Stage(const std::string& path, std::string_view bytes) {
    auto file = std::make_unique<StagedFile>(path);
    if (!file->Write(bytes.data(), bytes.size()) || !file->Finish()) {
        error_ = file->error();
        failed_ = true;
        return false;
    }
    files_.push_back(std::move(file));
    return true;
}

bool StagedFiles::Commit() {
    if (failed_) {
        Abandon();
        return false;
    }
    for (auto& file : files_) {
        if (!file->Rename()) {
            error_ = file->error();
            failed_ = true;
            Abandon();
            return false;
        }
    }
    files_.clear();
    return true;
}

void StagedFiles::Abandon() {
    for (auto& file : files_) file->Abandon();
    files_.clear();
}

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& error) {
    StagedFile file(path);
    if (!file.Write(bytes.data(), bytes.size()) || !file.Commit()) {
        error = file.error();
        return false;
    }
    return true;
}

}  // namespace sorvel::file
