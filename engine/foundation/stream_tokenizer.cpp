#include "engine/foundation/stream_tokenizer.h"

#include "engine/foundation/exceptions.h"
#include "engine/foundation/stream.h"

namespace orvane2 {

StreamTokenizer::StreamTokenizer(IInputStream* source, const std::string& delimiters,
                                 bool skip_leading_delimiters, std::uint64_t max_length)
    : source_(source),
      delimiters_(delimiters),
      skip_leading_delimiters_(skip_leading_delimiters),
      max_length_(max_length) {
    token_.reserve(1024);
}

bool StreamTokenizer::Next() {
    token_.clear();
    // A failing source ends the token like the end of the stream does.
    const auto read_byte = [this](char& c) -> bool {
        try {
            return source_->Read(&c, 1) == 1;
        } catch (const StreamException&) {
            return false;
        }
    };
    char c = 0;
    if (skip_leading_delimiters_) {
        for (;;) {
            if (!read_byte(c)) {
                end_ = true;
                return false;
            }
            if (!IsDelimiter(c)) break;
        }
        token_.push_back(c);
    }
    for (;;) {
        if (token_.size() > max_length_) return false;
        if (!read_byte(c)) {
            end_ = true;
            return !token_.empty();
        }
        if (IsDelimiter(c)) {
            last_delimiter_ = c;
            return true;
        }
        token_.push_back(c);
    }
}

}  // namespace orvane2
