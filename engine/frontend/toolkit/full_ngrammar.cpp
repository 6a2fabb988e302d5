#include "engine/frontend/toolkit/full_ngrammar.h"

#include <limits>
#include <stdexcept>

#include "engine/foundation/exceptions.h"

namespace orvane2 {
namespace {

// Level sizes are products of widths; a product that cannot be an array
// size is refused before anything is allocated.
bool NextLevelSize(std::uint64_t previous, std::uint32_t width, std::uint64_t& size) {
    if (width == 0) return false;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max() / sizeof(double);
    if (previous > kMax / width) return false;
    size = previous * width;
    return true;
}

}  // namespace

double INgrammar::GetProbability(const std::uint64_t* ids, std::uint64_t length) const {
    const double total = GetCount(ids, 0);
    if (total == 0.0) return 0.0;
    return GetCount(ids, length) / total;
}

FullNgrammar::FullNgrammar(const std::vector<std::uint32_t>& widths) {
    // All sizes are checked before the first level is allocated.
    std::vector<std::uint64_t> sizes;
    std::uint64_t size = 1;
    for (std::uint32_t width : widths) {
        if (!NextLevelSize(size, width, size)) {
            throw std::logic_error("FullNgrammar::FullNgrammar() Width is invalid.");
        }
        sizes.push_back(size);
    }
    widths_ = widths;
    for (std::uint64_t level_size : sizes) {
        levels_.emplace_back();
        levels_.back().Resize(level_size, 0.0);
    }
}

void FullNgrammar::Clear() noexcept {
    levels_.clear();
    widths_.clear();
    total_ = 0.0;
}

bool FullNgrammar::Address(const std::uint64_t* ids, std::uint64_t length, std::uint64_t& index) const {
    // Position k counts back from the current id (the last of the list).
    std::uint64_t a = 0;
    for (std::uint64_t k = 0; k < length; ++k) {
        const std::uint64_t id = ids[length - 1 - k];
        if (id >= widths_[k]) return false;
        a = k == 0 ? id : a * widths_[k] + id;
    }
    if (a >= levels_[length - 1].size()) return false;
    index = a;
    return true;
}

void FullNgrammar::Add(const std::uint64_t* ids, std::uint64_t length, double value) {
    if (length > levels_.size()) throw std::logic_error("FullNgrammar::Add() ID list size is too large");
    for (std::uint64_t n = 1; n <= length; ++n) {
        std::uint64_t index = 0;
        if (!Address(ids + (length - n), n, index)) {
            throw std::logic_error("FullNgrammar::Add() ID list is invalid.");
        }
        CompactArray<double>& level = levels_[n - 1];
        level.Set(index, level[index] + value);
    }
    total_ += value;
}

double FullNgrammar::GetCount(const std::uint64_t* ids, std::uint64_t length) const {
    if (length == 0) return total_;
    if (length > levels_.size()) throw std::logic_error("FullNgrammar::Add() ID list size is too large");
    std::uint64_t index = 0;
    if (!Address(ids, length, index)) throw std::logic_error("FullNgrammar::GetCount() ID list is invalid.");
    return levels_[length - 1][index];
}

IInputStream& FullNgrammar::FromStream(IInputStream& stream) {
    Clear();
    try {
        const auto count = stream.ReadValue<std::uint32_t>();
        total_ = stream.ReadValue<double>();
        std::uint64_t size = 1;
        for (std::uint32_t i = 0; i < count; ++i) {
            const auto width = stream.ReadValue<std::uint32_t>();
            if (width == 0) throw StreamException("FullNgrammar::FromStream() Width is zero.");
            if (!NextLevelSize(size, width, size)) {
                throw StreamException("FullNgrammar::FromStream() Invalid format.");
            }
            widths_.push_back(width);
            levels_.emplace_back();
            levels_.back().Read(stream, size);
        }
    } catch (...) {
        Clear();
        throw;
    }
    return stream;
}

IOutputStream& FullNgrammar::ToStream(IOutputStream& stream) {
    if (levels_.size() != widths_.size() || levels_.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw StreamException("FullNgrammar::ToStream() Data is invalid.");
    }
    std::uint64_t size = 1;
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        if (!NextLevelSize(size, widths_[i], size) || levels_[i].size() != size) {
            throw StreamException("FullNgrammar::ToStream() Data is invalid.");
        }
    }
    const auto count = static_cast<std::uint32_t>(levels_.size());
    stream.WriteValue(count);
    stream.WriteValue(total_);
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        stream.WriteValue(widths_[i]);
        levels_[i].Write(stream);
    }
    return stream;
}

}  // namespace orvane2
