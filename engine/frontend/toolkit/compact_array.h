// An array of stored doubles or unsigned integers, held in memory in the
// narrowest form that gives back every value exactly, while reading and
// writing the plain array of T the stored forms use.
//
// Unsigned integers take 1, 2, 4 or 8 bytes each, the fewest that hold the
// largest value so far; storing a larger value widens the array. Doubles
// read from a stream with at most 65,536 distinct bit patterns become 16-bit
// indices into a table of those patterns (when that is smaller); any change
// turns them back into plain doubles, so arrays that are trained keep
// adding in place.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "engine/foundation/stream.h"

namespace orvane2 {

template <typename T>
class CompactArray {
public:
    CompactArray() noexcept;

    std::uint64_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }

    // No bounds check, as std::vector's.
    T operator[](std::uint64_t i) const noexcept {
        const std::uint8_t* at = codes_.data() + i * width_;
        switch (width_) {
            case 1:
                return Decode(*at);
            case 2: {
                std::uint16_t code;
                std::memcpy(&code, at, 2);
                return Decode(code);
            }
            case 4: {
                std::uint32_t code;
                std::memcpy(&code, at, 4);
                return Decode(code);
            }
            default: {
                std::uint64_t code;
                std::memcpy(&code, at, 8);
                return Decode(code);
            }
        }
    }

    void Set(std::uint64_t i, T value);
    void PushBack(T value);
    // New elements are `value`.
    void Resize(std::uint64_t count, T value = T());
    void Clear() noexcept;

    // Replaces the contents with `count` plain values read from the stream,
    // packing them as they arrive. Errors and allocation bounds are those of
    // toolkit_io::ReadArray; a failure leaves the array empty.
    void Read(IInputStream& stream, std::uint64_t count);
    // Writes the plain values, exactly the bytes of a std::vector<T>.
    void Write(IOutputStream& stream) const;

    std::vector<T> ToVector() const;
    // Bytes per element in memory (2 for indexed doubles).
    unsigned GetCodeBytes() const noexcept { return width_; }
    bool IsIndexed() const noexcept { return indexed_; }
    std::uint64_t GetHeapBytes() const noexcept;

private:
    T Decode(std::uint64_t code) const noexcept {
        if constexpr (std::is_same_v<T, double>) {
            if (indexed_) return palette_[code];
            double value;
            std::memcpy(&value, &code, sizeof value);
            return value;
        } else {
            return static_cast<T>(code);
        }
    }
    std::uint64_t Code(std::uint64_t i) const noexcept;
    void PutCode(std::uint64_t i, std::uint64_t code) noexcept;
    // Widens unsigned codes so that `value` fits; turns indexed doubles plain.
    void MakeRoomFor(T value);
    void Repack(unsigned width, std::uint64_t reserve_count);
    static std::uint64_t PlainCode(T value) noexcept;

    std::vector<std::uint8_t> codes_;  // size_ codes of width_ bytes each
    std::vector<double> palette_;      // indexed doubles only
    std::uint64_t size_ = 0;
    unsigned width_;
    bool indexed_ = false;
};

extern template class CompactArray<double>;
extern template class CompactArray<std::uint16_t>;
extern template class CompactArray<std::uint32_t>;
extern template class CompactArray<std::uint64_t>;

}  // namespace orvane2
