// Read-only mapped file viewed as units of T. size() counts whole units;
// trailing bytes that do not fill a unit are left out, and the byte size
// is kept for the callers that check it.
#pragma once

#include <cstddef>
#include <string>

#include "engine/foundation/platform/file_mapping.h"
#include "engine/frontend/mecab/check_message.h"

namespace orvane2::open_jtalk::MeCab {

template <typename T>
class Mmap {
public:
    Mmap() = default;
    virtual ~Mmap() = default;
    Mmap(const Mmap&) = delete;
    Mmap& operator=(const Mmap&) = delete;

    bool open(const std::string& file, const char* /*mode*/ = "r") {
        close();
        what_.clear();
        file_name_ = file;
        if (!mapping_.Open(file)) {
            what_ = MECAB_CHECK_TEXT("text", "open failed: " + file);
            return false;
        }
        return true;
    }
    void close() { mapping_.Close(); }

    const T* begin() const { return reinterpret_cast<const T*>(mapping_.Data()); }
    const T* end() const { return begin() + size(); }
    std::size_t size() const { return mapping_.Size() / sizeof(T); }
    std::size_t byte_size() const { return mapping_.Size(); }
    const char* bytes() const { return mapping_.Data(); }
    const std::string& file_name() const { return file_name_; }
    const std::string& what() const { return what_; }

private:
    platform::ReadOnlyFileMapping mapping_;
    std::string file_name_;
    std::string what_;
};

}  // namespace orvane2::open_jtalk::MeCab
