#include "engine/foundation/stream_decryptor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvane2 {
namespace {

std::uint64_t Mix64(std::uint64_t z) noexcept {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t KeystreamWord(std::uint64_t key, std::uint64_t group) noexcept {
    return Mix64(key ^ (group * 0x9E3779B97F4A7C15ULL));
}

// Moves the source to an absolute position with 32-bit seeks.
void SeekSourceTo(IInputRandomAccessStream& source, std::uint64_t target) {
    std::uint64_t current = source.GetPosition();
    constexpr std::uint64_t kStep = std::numeric_limits<std::int32_t>::max();
    if (target <= kStep) {
        if (current != target) source.Seek(static_cast<std::int32_t>(target), FROM_BEGIN);
        return;
    }
    while (current != target) {
        std::int64_t delta = static_cast<std::int64_t>(target) - static_cast<std::int64_t>(current);
        delta = std::clamp<std::int64_t>(delta, std::numeric_limits<std::int32_t>::min(), kStep);
        const std::uint64_t reached = source.Seek(static_cast<std::int32_t>(delta), FROM_CURRENT);
        if (reached == current) throw std::range_error("StreamDecryptor::Seek() Out of range.");
        current = reached;
    }
}

}  // namespace

std::uint64_t GetCipherKey() {
    const char* setting = std::getenv(kCipherKeyVariable);
    if (setting == nullptr || *setting == '\0') return kDefaultCipherKey;
    std::string digits = setting;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits.erase(0, 2);
    if (digits.empty() || digits.size() > 16)
        throw std::invalid_argument("SORVEL_CIPHER_KEY is not a hexadecimal key of at most 16 digits.");
    std::uint64_t key = 0;
    for (char c : digits) {
        unsigned value = 0;
        if (c >= '0' && c <= '9') value = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f') value = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') value = static_cast<unsigned>(c - 'A' + 10);
        else throw std::invalid_argument("SORVEL_CIPHER_KEY is not a hexadecimal key of at most 16 digits.");
        key = (key << 4) | value;
    }
    return key;
}

void ApplyStreamCipher(std::uint64_t key, std::uint64_t offset, void* data, std::size_t size) noexcept {
    auto* bytes = static_cast<std::uint8_t*>(data);
    std::size_t i = 0;
    // Leading bytes up to a group boundary, whole groups, then the tail.
    while (i < size && (offset + i) % 8 != 0) {
        const std::uint64_t at = offset + i;
        bytes[i] ^= static_cast<std::uint8_t>(KeystreamWord(key, at / 8) >> (8 * (at % 8)));
        ++i;
    }
    for (; i + 8 <= size; i += 8) {
        const std::uint64_t word = KeystreamWord(key, (offset + i) / 8);
        for (int b = 0; b < 8; ++b) bytes[i + b] ^= static_cast<std::uint8_t>(word >> (8 * b));
    }
    if (i < size) {
        const std::uint64_t word = KeystreamWord(key, (offset + i) / 8);
        for (int b = 0; i < size; ++i, ++b) bytes[i] ^= static_cast<std::uint8_t>(word >> (8 * b));
    }
}

StreamDecryptor::StreamDecryptor(IInputRandomAccessStream& source, std::uint64_t length)
    : StreamDecryptor(source, length, GetCipherKey()) {}

StreamDecryptor::StreamDecryptor(IInputRandomAccessStream& source, std::uint64_t length, std::uint64_t key)
    : source_(source), base_(source.GetPosition()), length_(length), key_(key) {}

std::uint64_t StreamDecryptor::Read(void* buffer, std::uint64_t size) {
    if (position_ >= length_ || size == 0) return 0;
    const std::uint64_t wanted = std::min(size, length_ - position_);
    SeekSourceTo(source_, base_ + position_);
    const std::uint64_t got = std::min(source_.Read(buffer, wanted), wanted);
    ApplyStreamCipher(key_, position_, buffer, static_cast<std::size_t>(got));
    position_ += got;
    return got;
}

std::uint64_t StreamDecryptor::Seek(std::int32_t offset, std::int32_t direction) {
    std::int64_t from = 0;
    switch (direction) {
        case FROM_BEGIN: from = 0; break;
        case FROM_CURRENT: from = static_cast<std::int64_t>(position_); break;
        case FROM_END: from = static_cast<std::int64_t>(length_); break;
        default: throw std::invalid_argument("StreamDecryptor::Seek() Unknown base.");
    }
    const std::int64_t target = from + offset;
    if (target < 0) throw std::range_error("StreamDecryptor::Seek() Out of range.");
    position_ = static_cast<std::uint64_t>(target);
    return position_;
}

StreamBlockDecryptor::StreamBlockDecryptor(IInputStream& source) : StreamBlockDecryptor(source, GetCipherKey()) {}

StreamBlockDecryptor::StreamBlockDecryptor(IInputStream& source, std::uint64_t key) : source_(source), key_(key) {
    source_.ReadValue(length_);
}

std::uint64_t StreamBlockDecryptor::Read(void* buffer, std::uint64_t size) {
    if (position_ >= length_ || size == 0) return 0;
    const std::uint64_t wanted = std::min(size, length_ - position_);
    const std::uint64_t got = std::min(source_.Read(buffer, wanted), wanted);
    ApplyStreamCipher(key_, position_, buffer, static_cast<std::size_t>(got));
    position_ += got;
    return got;
}

void WriteEnciphered(IOutputStream& destination, const void* data, std::uint64_t size, std::uint64_t key) {
    // Enciphers a bounded copy at a time; the caller's bytes are untouched.
    constexpr std::uint64_t kChunk = 1u << 16;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::vector<std::uint8_t> chunk;
    for (std::uint64_t done = 0; done < size;) {
        const std::uint64_t step = std::min(size - done, kChunk);
        chunk.assign(bytes + done, bytes + done + step);
        ApplyStreamCipher(key, done, chunk.data(), chunk.size());
        ByteArrayWriter(chunk.data(), step).ToStream(destination);
        done += step;
    }
}

void WriteEncipheredBlock(IOutputStream& destination, const void* data, std::uint64_t size, std::uint64_t key) {
    destination.WriteValue(size);
    WriteEnciphered(destination, data, size, key);
}

}  // namespace orvane2
