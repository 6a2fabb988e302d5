// Growable output text of the parse-tree writers; a non-owning buffer writes
// into a caller's fixed array and turns to error instead of growing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace CaboCha {

class StringBuffer {
public:
    StringBuffer() = default;
    StringBuffer(char* array, std::size_t size) : capacity_(size), text_(array), owning_(false) {}
    virtual ~StringBuffer() = default;
    StringBuffer(const StringBuffer&) = delete;
    StringBuffer& operator=(const StringBuffer&) = delete;

    bool Reserve(std::size_t n);
    StringBuffer& Write(const char* data, std::size_t n);
    StringBuffer& Write(std::string_view text) { return Write(text.data(), text.size()); }
    StringBuffer& Write(char c) { return Write(&c, 1); }
    StringBuffer& WriteInt(long long value);
    StringBuffer& WriteUnsigned(unsigned long long value);
    // Fixed notation with six decimals: 0.5 becomes 0.500000.
    StringBuffer& WriteFloat(double value);

    void Clear() noexcept { length_ = 0; }
    std::size_t Length() const noexcept { return length_; }
    const char* Text() const noexcept { return text_; }
    bool Error() const noexcept { return error_; }

private:
    std::size_t length_ = 0;
    std::size_t capacity_ = 0;
    char* text_ = nullptr;
    std::unique_ptr<char[]> owned_;
    bool owning_ = true;
    bool error_ = false;
};

}  // namespace CaboCha
