// Makes the files this process writes through sorvel::file fail part-way,
// as a full disk would: the first `budget` bytes (over all files, while the
// object lives) reach the real temporaries, the next write fails with
// "No space left on device".
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "common/file/staged_files.h"

namespace sorvel_test {

class FailingSink {
public:
    explicit FailingSink(std::size_t budget) : left_(std::make_shared<std::size_t>(budget)) {
        auto left = left_;
        sorvel::file::SetSinkFactoryForTesting([left](const std::string& path, std::string& reason) {
            std::unique_ptr<sorvel::file::FileSink> file = sorvel::file::OpenFileSink(path, reason);
            if (!file) return file;
            return std::unique_ptr<sorvel::file::FileSink>(new Sink(std::move(file), left));
        });
    }
    ~FailingSink() { sorvel::file::SetSinkFactoryForTesting(nullptr); }
    FailingSink(const FailingSink&) = delete;
    FailingSink& operator=(const FailingSink&) = delete;

    // True when some write was refused.
    bool Tripped() const { return *left_ == 0; }

private:
    class Sink : public sorvel::file::FileSink {
    public:
        Sink(std::unique_ptr<sorvel::file::FileSink> file, std::shared_ptr<std::size_t> left)
            : file_(std::move(file)), left_(std::move(left)) {}
        bool Write(const void* data, std::size_t size, std::string& reason) override {
            const std::size_t taken = size < *left_ ? size : *left_;
            if (taken > 0 && !file_->Write(data, taken, reason)) return false;
            *left_ -= taken;
            if (taken == size) return true;
            reason = std::strerror(ENOSPC);
            return false;
        }
        bool Close(std::string& reason) override { return file_->Close(reason); }

    private:
        std::unique_ptr<sorvel::file::FileSink> file_;
        std::shared_ptr<std::size_t> left_;
    };
    std::shared_ptr<std::size_t> left_;
};

}  // namespace sorvel_test
