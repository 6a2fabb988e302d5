// Dense integer ids for strings. Id 0 is the empty string; the first string
// added gets 1, the next 2, and an id never changes until the mapper is
// cleared. Text is taken up to its first NUL.
#pragma once

#include <cstdint>
#include <string_view>

namespace orvane2 {

class IStringIdMapper {
public:
    virtual ~IStringIdMapper() = default;
    virtual bool IsEmpty() const = 0;
    virtual const char* GetString(std::uint64_t id) const = 0;
    // 0 when absent or empty.
    virtual std::uint64_t GetId(std::string_view text) const = 0;
    // The existing id, or a new one; 0 for the empty string.
    virtual std::uint64_t Add(std::string_view text) = 0;
    // Number of strings, not counting the empty string.
    virtual std::uint64_t GetSize() const = 0;
};

}  // namespace orvane2
