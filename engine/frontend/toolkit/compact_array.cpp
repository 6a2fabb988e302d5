#include "engine/frontend/toolkit/compact_array.h"

#include <algorithm>

#include "engine/frontend/toolkit/array_io.h"

namespace orvane2 {
namespace {

constexpr std::uint64_t kMaxPalette = 65536;

unsigned WidthFor(std::uint64_t value) noexcept {
    if (value <= 0xFFu) return 1;
    if (value <= 0xFFFFu) return 2;
    if (value <= 0xFFFFFFFFu) return 4;
    return 8;
}

// Bit pattern -> palette index while a read collects distinct doubles:
// open addressing, at most half full.
class PaletteIndex {
public:
    // The palette index of `bits`, or -1.
    std::int32_t Find(std::uint64_t bits) const noexcept {
        if (keys_.empty()) return -1;
        const std::uint64_t mask = keys_.size() - 1;
        for (std::uint64_t slot = Mix(bits) & mask; full_[slot]; slot = (slot + 1) & mask) {
            if (keys_[slot] == bits) return values_[slot];
        }
        return -1;
    }
    // `bits` must not be there yet.
    void Add(std::uint64_t bits, std::uint16_t index) {
        if ((used_ + 1) * 2 > keys_.size()) Grow();
        const std::uint64_t mask = keys_.size() - 1;
        std::uint64_t slot = Mix(bits) & mask;
        while (full_[slot]) slot = (slot + 1) & mask;
        full_[slot] = true;
        keys_[slot] = bits;
        values_[slot] = index;
        ++used_;
    }

private:
    static std::uint64_t Mix(std::uint64_t bits) noexcept {
        bits ^= bits >> 33;
        bits *= 0xff51afd7ed558ccdull;
        bits ^= bits >> 33;
        return bits;
    }
    void Grow() {
        PaletteIndex wider;
        const std::size_t slots = keys_.empty() ? 256 : keys_.size() * 2;
        wider.keys_.assign(slots, 0);
        wider.values_.assign(slots, 0);
        wider.full_.assign(slots, false);
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            if (full_[i]) wider.Add(keys_[i], values_[i]);
        }
        *this = std::move(wider);
    }

    std::vector<std::uint64_t> keys_;
    std::vector<std::uint16_t> values_;
    std::vector<bool> full_;
    std::uint64_t used_ = 0;
};

}  // namespace

template <typename T>
CompactArray<T>::CompactArray() noexcept : width_(std::is_same_v<T, double> ? 8 : 1) {
    static_assert(std::is_same_v<T, double> || (std::is_integral_v<T> && std::is_unsigned_v<T>));
}

template <typename T>
std::uint64_t CompactArray<T>::PlainCode(T value) noexcept {
    if constexpr (std::is_same_v<T, double>) {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    } else {
        return value;
    }
}

template <typename T>
std::uint64_t CompactArray<T>::Code(std::uint64_t i) const noexcept {
    const std::uint8_t* at = codes_.data() + i * width_;
    switch (width_) {
        case 1:
            return *at;
        case 2: {
            std::uint16_t code;
            std::memcpy(&code, at, 2);
            return code;
        }
        case 4: {
            std::uint32_t code;
            std::memcpy(&code, at, 4);
            return code;
        }
        default: {
            std::uint64_t code;
            std::memcpy(&code, at, 8);
            return code;
        }
    }
}

template <typename T>
void CompactArray<T>::PutCode(std::uint64_t i, std::uint64_t code) noexcept {
    std::uint8_t* at = codes_.data() + i * width_;
    switch (width_) {
        case 1:
            *at = static_cast<std::uint8_t>(code);
            break;
        case 2: {
            const auto narrow = static_cast<std::uint16_t>(code);
            std::memcpy(at, &narrow, 2);
            break;
        }
        case 4: {
            const auto narrow = static_cast<std::uint32_t>(code);
            std::memcpy(at, &narrow, 4);
            break;
        }
        default:
            std::memcpy(at, &code, 8);
            break;
    }
}

template <typename T>
void CompactArray<T>::Repack(unsigned width, std::uint64_t reserve_count) {
    CompactArray<T> wider;
    wider.width_ = width;
    wider.codes_.reserve(static_cast<std::size_t>(std::max(size_, reserve_count) * width));
    wider.codes_.resize(static_cast<std::size_t>(size_ * width));
    wider.size_ = size_;
    for (std::uint64_t i = 0; i < size_; ++i) {
        wider.PutCode(i, indexed_ ? PlainCode((*this)[i]) : Code(i));
    }
    *this = std::move(wider);
}

template <typename T>
void CompactArray<T>::MakeRoomFor(T value) {
    if constexpr (std::is_same_v<T, double>) {
        if (indexed_) Repack(8, 0);
    } else {
        if (WidthFor(value) > width_) Repack(WidthFor(value), 0);
    }
}

template <typename T>
void CompactArray<T>::Set(std::uint64_t i, T value) {
    MakeRoomFor(value);
    PutCode(i, PlainCode(value));
}

template <typename T>
void CompactArray<T>::PushBack(T value) {
    MakeRoomFor(value);
    codes_.resize(codes_.size() + width_);
    PutCode(size_++, PlainCode(value));
}

template <typename T>
void CompactArray<T>::Resize(std::uint64_t count, T value) {
    if (count > size_) MakeRoomFor(value);
    const std::uint64_t old = size_;
    codes_.resize(static_cast<std::size_t>(count * width_));
    size_ = count;
    for (std::uint64_t i = old; i < count; ++i) PutCode(i, PlainCode(value));
}

template <typename T>
void CompactArray<T>::Clear() noexcept {
    codes_.clear();
    codes_.shrink_to_fit();
    palette_.clear();
    palette_.shrink_to_fit();
    size_ = 0;
    width_ = std::is_same_v<T, double> ? 8 : 1;
    indexed_ = false;
}

template <typename T>
void CompactArray<T>::Read(IInputStream& stream, std::uint64_t count) {
    // The same blocks and the same up-front check as toolkit_io::ReadArray,
    // so a damaged count fails in the same way without a huge allocation.
    constexpr std::uint64_t kBlock = std::max<std::uint64_t>(1, (std::uint64_t{1} << 20) / sizeof(T));
    Clear();
    const std::uint64_t reserve_count =
        count > kBlock && count <= toolkit_io::SeekableBytesLeft(stream) / sizeof(T) ? count : 0;
    PaletteIndex seen;
    if constexpr (std::is_same_v<T, double>) {
        indexed_ = true;
        width_ = 2;
    }
    codes_.reserve(static_cast<std::size_t>(reserve_count * width_));
    try {
        std::vector<T> block;
        std::uint64_t last_bits = 0, last_code = 0;  // runs of one value (zeros) skip the map
        bool have_last = false;
        std::uint64_t done = 0;
        while (done < count) {
            const std::uint64_t step = std::min(kBlock, count - done);
            block.resize(static_cast<std::size_t>(step));
            ByteArrayReader(block.data(), step * sizeof(T)).FromStream(stream);
            done += step;
            if constexpr (!std::is_same_v<T, double>) {
                const std::uint64_t largest = *std::max_element(block.begin(), block.end());
                if (WidthFor(largest) > width_) Repack(WidthFor(largest), reserve_count);
            }
            codes_.resize(static_cast<std::size_t>((size_ + step) * width_));
            for (std::uint64_t j = 0; j < step; ++j) {
                std::uint64_t code = PlainCode(block[j]);
                if constexpr (std::is_same_v<T, double>) {
                    if (indexed_) {
                        const std::uint64_t bits = code;
                        if (have_last && bits == last_bits) {
                            code = last_code;
                        } else if (const std::int32_t known = seen.Find(bits); known >= 0) {
                            code = static_cast<std::uint64_t>(known);
                        } else if (palette_.size() < kMaxPalette) {
                            code = palette_.size();
                            seen.Add(bits, static_cast<std::uint16_t>(code));
                            palette_.push_back(block[j]);
                        } else {
                            seen = {};
                            Repack(8, reserve_count);
                            codes_.resize(static_cast<std::size_t>((size_ + step - j) * width_));
                        }
                        if (indexed_) {
                            have_last = true;
                            last_bits = bits;
                            last_code = code;
                        }
                    }
                }
                PutCode(size_++, code);
            }
        }
    } catch (...) {
        Clear();
        throw;
    }
    if constexpr (std::is_same_v<T, double>) {
        // A short array of many values is smaller as plain doubles.
        if (indexed_ && size_ * 2 + palette_.size() * sizeof(double) >= size_ * sizeof(double)) Repack(8, 0);
    }
    codes_.shrink_to_fit();
    palette_.shrink_to_fit();
}

template <typename T>
void CompactArray<T>::Write(IOutputStream& stream) const {
    if (size_ == 0) return;
    if (!indexed_ && width_ == sizeof(T)) {
        ByteArrayWriter(codes_.data(), size_ * sizeof(T)).ToStream(stream);
        return;
    }
    constexpr std::uint64_t kBlock = std::max<std::uint64_t>(1, (std::uint64_t{1} << 20) / sizeof(T));
    std::vector<T> block;
    for (std::uint64_t done = 0; done < size_;) {
        const std::uint64_t step = std::min(kBlock, size_ - done);
        block.resize(static_cast<std::size_t>(step));
        for (std::uint64_t j = 0; j < step; ++j) block[j] = (*this)[done + j];
        ByteArrayWriter(block.data(), step * sizeof(T)).ToStream(stream);
        done += step;
    }
}

template <typename T>
std::vector<T> CompactArray<T>::ToVector() const {
    std::vector<T> values(static_cast<std::size_t>(size_));
    for (std::uint64_t i = 0; i < size_; ++i) values[i] = (*this)[i];
    return values;
}

template <typename T>
std::uint64_t CompactArray<T>::GetHeapBytes() const noexcept {
    return codes_.capacity() + palette_.capacity() * sizeof(double);
}

template class CompactArray<double>;
template class CompactArray<std::uint16_t>;
template class CompactArray<std::uint32_t>;
template class CompactArray<std::uint64_t>;

}  // namespace orvane2
