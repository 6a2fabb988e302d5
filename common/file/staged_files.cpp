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
std::string TemporaryName(const std::string& target, const char* kind = ".partial") {
    static const unsigned long long token = [] {
        std::random_device device;
        return (static_cast<unsigned long long>(device()) << 32) ^ device();
    }();
    static std::atomic<unsigned long long> count{0};
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, "%s-%llx-%llu", kind, token & 0xFFFFFFFFFFull, ++count);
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
    // First every old target is kept under a name of its own, then the new
    // files go in; after a failure anywhere the kept ones go back, so the
    // set is all new or all as it was.
    struct Kept {
        std::string target;
        std::string aside;    // empty: there was no old target
        bool linked = false;  // aside is a second name, the target stays
        bool replaced = false;
    };
    std::vector<Kept> kept;
    kept.reserve(files_.size());
    const auto undo = [&](const std::string& reason) {
        error_ = reason;
        failed_ = true;
        std::error_code ignored;
        for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
            if (it->aside.empty()) {
                if (it->replaced) std::filesystem::remove(it->target, ignored);
            } else if (it->linked && !it->replaced) {
                // Renaming a link onto its own file would do nothing.
                std::filesystem::remove(it->aside, ignored);
            } else {
                std::filesystem::rename(it->aside, it->target, ignored);
            }
        }
        Abandon();
        return false;
    };
    for (auto& file : files_) {
        const std::string& target = file->target();
        std::error_code ec;
        const auto status = std::filesystem::symlink_status(target, ec);
        Kept k{target, {}};
        if (std::filesystem::is_directory(status))
            return undo("cannot replace " + target + ": " +
                        std::make_error_code(std::errc::is_a_directory).message());
        if (std::filesystem::exists(status)) {
            // A hard link keeps the target in place meanwhile; where links
            // are not to be had, the target moves aside.
            for (int attempt = 0; attempt < 8 && k.aside.empty(); ++attempt) {
                const std::string aside = TemporaryName(target, ".old");
                std::error_code link_ec;
                std::filesystem::create_hard_link(target, aside, link_ec);
                if (!link_ec) {
                    k.aside = aside;
                    k.linked = true;
                    break;
                }
                if (link_ec == std::errc::file_exists) continue;
                std::error_code move_ec;
                std::filesystem::rename(target, aside, move_ec);
                if (move_ec) return undo("cannot keep " + target + " aside: " + move_ec.message());
                k.aside = aside;
            }
            if (k.aside.empty()) return undo("cannot keep " + target + " aside: no free name");
        }
        kept.push_back(std::move(k));
    }
    for (std::size_t i = 0; i < files_.size(); ++i) {
        if (!files_[i]->Rename()) return undo(files_[i]->error());
        kept[i].replaced = true;
    }
    std::error_code ignored;
    for (const Kept& k : kept)
        if (!k.aside.empty()) std::filesystem::remove(k.aside, ignored);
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
