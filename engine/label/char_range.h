// Character ranges of the language front ends: the byte length of a
// multi-byte character from its first byte. The structured-text reader and
// the front ends' text passes step through text with them.
#pragma once

#include <cstdint>
#include <vector>

namespace orvane2 {

class ICharRange {
public:
    virtual ~ICharRange() = default;
    // Byte count of the character that begins with `lead`; 1 for a byte that
    // starts no known character, so a caller always advances.
    virtual std::uint64_t GetCharSize(std::uint8_t lead) const = 0;
};

// A table of (size, first lead byte, last lead byte) entries whose intervals
// never overlap; the first entry that holds a byte decides.
class MultibyteCharRange : public ICharRange {
public:
    // Throws std::logic_error "Cannot add utf8 char range. (size: N)" when
    // [min, max] touches an interval already present.
    void AddRange(std::uint64_t size, std::uint8_t min, std::uint8_t max);
    std::uint64_t GetCharSize(std::uint8_t lead) const override;

private:
    struct Range {
        std::uint64_t size;
        std::uint8_t min;
        std::uint8_t max;
    };
    std::vector<Range> ranges_;
};

// UTF-8 lead bytes, including the old five- and six-byte forms.
class Utf8CharRange : public ICharRange {
public:
    Utf8CharRange();
    std::uint64_t GetCharSize(std::uint8_t lead) const override { return range_.GetCharSize(lead); }

private:
    MultibyteCharRange range_;
};

}  // namespace orvane2
