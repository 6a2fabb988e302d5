#include "src/frontend/cabocha_069/mmap.h"

#include <cstdio>
#include <new>

#include "nlp/package/package.h"
#include "nlp/platform/file.h"

namespace CaboCha {

void Mmap::close() {
    data_.reset();
    size_ = 0;
}

bool Mmap::open(const char* name) {
    close();
    name_ = name ? name : "";
    if (package_ == nullptr) {
        log_ << "mmap(" << __LINE__ << ") [false] package is not exist: " << name_;
        return false;
    }
    // A resource file without its model line names no member, and a
    // directory opens as a file on some systems with a size that no read
    // delivers: both are refused before any size is trusted.
    if (name_.empty()) {
        log_ << "mmap(" << __LINE__ << ") [*filename] no member named: " << name_;
        return false;
    }
    if (package_->isDirectory(name_.c_str())) {
        log_ << "mmap(" << __LINE__ << ") [!isDirectory(filename)] a folder, not a member: " << name_;
        return false;
    }
    Kro::File* fp = package_->openFile(name_.c_str(), "rb");
    if (fp == nullptr) {
        log_ << "mmap(" << __LINE__
             << ") [(fp = (*pkg)->openFile(filename, \"rb\")) != nullptr] open failed: " << name_;
        return false;
    }
    bool ok = false;
    if (fp->seek && fp->tell && fp->read && fp->seek(fp->user, fp->handle, 0, SEEK_END) == 0) {
        const std::int64_t size = fp->tell(fp->user, fp->handle);
        if (size >= 0 && fp->seek(fp->user, fp->handle, 0, SEEK_SET) == 0) {
            // One extra byte so an empty member still has a buffer.
            data_.reset(new (std::nothrow) char[static_cast<std::size_t>(size) + 1]);
            if (!data_) {
                Kro::CloseFile(fp);
                log_ << "mmap(" << __LINE__ << ") [data] member too large to read: " << name_ << " (" << size
                     << " bytes)";
                return false;
            }
            const std::size_t got =
                size == 0 ? 0
                          : fp->read(fp->user, data_.get(), 1, static_cast<std::size_t>(size), fp->handle);
            ok = got == static_cast<std::size_t>(size);
            if (ok) size_ = static_cast<std::size_t>(size);
        }
    }
    Kro::CloseFile(fp);
    if (!ok) {
        close();
        log_ << "mmap(" << __LINE__ << ") [false] read() failed: " << name_;
    }
    return ok;
}

}  // namespace CaboCha
