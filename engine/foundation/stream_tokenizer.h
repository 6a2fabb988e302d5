// Reads delimiter-separated tokens from a byte stream one byte at a time.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

namespace orvane2 {

class IInputStream;

class StreamTokenizer {
public:
    static constexpr const char* kDefaultDelimiters = " \n\t\r";
    static constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();

    explicit StreamTokenizer(IInputStream* source, const std::string& delimiters = kDefaultDelimiters,
                             bool skip_leading_delimiters = true, std::uint64_t max_length = kNoLimit);
    virtual ~StreamTokenizer() = default;

    // Reads the next token; false when the stream ended before any token
    // byte (a stream failure counts as the end). With a finite maximum
    // length, false also once that many bytes followed the first.
    bool Next();

    const std::string& GetToken() const noexcept { return token_; }
    // The delimiter that ended the last token (0 before any).
    char GetLastDelimiter() const noexcept { return last_delimiter_; }
    bool IsEnd() const noexcept { return end_; }
    void SetDelimiters(const std::string& delimiters) { delimiters_ = delimiters; }
    const std::string& GetDelimiters() const noexcept { return delimiters_; }

private:
    bool IsDelimiter(char c) const noexcept { return delimiters_.find(c) != std::string::npos; }

    IInputStream* source_;  // not owned
    std::string token_;
    std::string delimiters_;
    char last_delimiter_ = 0;
    bool end_ = false;
    bool skip_leading_delimiters_;
    std::uint64_t max_length_;
};

}  // namespace orvane2
