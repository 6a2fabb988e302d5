#include "engine/foundation/string_tokenizer.h"

#include <stdexcept>

namespace orvane2 {

StringTokenizer::StringTokenizer(const std::string& text, const std::string& delimiters, bool merge_runs,
                                 std::vector<std::string>* destination)
    : tokens_(destination != nullptr ? destination : &own_tokens_) {
    tokens_->clear();
    try {
        std::size_t begin = 0;
        while (begin < text.size()) {
            std::size_t delimiter = text.find_first_of(delimiters, begin);
            if (delimiter == std::string::npos) delimiter = text.size();
            tokens_->push_back(text.substr(begin, delimiter - begin));
            std::size_t follow = delimiter;
            if (delimiter < text.size()) {
                if (merge_runs) {
                    follow = text.find_first_not_of(delimiters, delimiter);
                    if (follow == std::string::npos) follow = text.size();
                } else {
                    follow = delimiter + 1;
                }
            }
            separators_.push_back(text.substr(delimiter, follow - delimiter));
            begin = follow;
        }
    } catch (...) {
        tokens_->clear();
        separators_.clear();
        throw;
    }
}

const std::string& StringTokenizer::GetToken(std::size_t index) const {
    if (index >= tokens_->size()) throw std::out_of_range("invalid vector subscript");
    return (*tokens_)[index];
}

const std::string& StringTokenizer::GetSeparator(std::size_t index) const {
    if (index >= separators_.size()) throw std::out_of_range("invalid vector subscript");
    return separators_[index];
}

}  // namespace orvane2
