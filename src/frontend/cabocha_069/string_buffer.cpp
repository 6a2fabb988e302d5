#include "src/frontend/cabocha_069/string_buffer.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace CaboCha {

bool StringBuffer::Reserve(std::size_t n) {
    if (error_) return false;
    if (n < capacity_ && length_ < capacity_ - n) return true;
    if (!owning_ || n > std::numeric_limits<std::size_t>::max() / 4 - length_) {
        error_ = true;
        return false;
    }
    std::size_t capacity = capacity_ == 0 ? 8192 : capacity_;
    do {
        capacity *= 2;
    } while (length_ + n >= capacity);
    auto grown = std::make_unique<char[]>(capacity);
    if (length_ > 0) std::memcpy(grown.get(), text_, length_);
    owned_ = std::move(grown);
    text_ = owned_.get();
    capacity_ = capacity;
    return true;
}

StringBuffer& StringBuffer::Write(const char* data, std::size_t n) {
    if (!Reserve(n)) return *this;
    if (n > 0) std::memcpy(text_ + length_, data, n);
    length_ += n;
    return *this;
}

StringBuffer& StringBuffer::WriteInt(long long value) {
    if (value < 0) {
        Write('-');
        return WriteUnsigned(0ULL - static_cast<unsigned long long>(value));
    }
    return WriteUnsigned(static_cast<unsigned long long>(value));
}

StringBuffer& StringBuffer::WriteUnsigned(unsigned long long value) {
    char digits[24];
    std::size_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    char out[24];
    for (std::size_t i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    return Write(out, n);
}

StringBuffer& StringBuffer::WriteFloat(double value) {
    const int n = std::snprintf(nullptr, 0, "%f", value);
    if (n <= 0) return *this;
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%f", value);
    return Write(text.data(), static_cast<std::size_t>(n));
}

}  // namespace CaboCha
