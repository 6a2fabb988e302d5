#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace crf {

// One template line compiled once per model. Expansion copies the literal
// text and replaces every %x[row,col] with column col of the token at the
// relative row, or with a pad such as "_B-1" / "_B+2" outside the sentence.
class FeatureTemplate {
public:
    enum class Kind { kUnigram, kBigram };

    // `line` must start with 'U' or 'B'. Macro errors do not throw: they leave
    // the template broken, and expanding it fails with error() as the reason.
    FeatureTemplate(std::string_view line, std::size_t xsize);

    Kind kind() const { return kind_; }
    const std::string& text() const { return text_; }
    bool broken() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    // Column access for expansion: column(token, col) for 0 <= token < size.
    struct Sentence {
        virtual ~Sentence() = default;
        virtual std::size_t size() const = 0;
        virtual std::string_view column(std::size_t token, std::size_t col) const = 0;
    };

    // The feature string for `position` into `key`; false when the template
    // is broken.
    bool expand(const Sentence& sentence, std::size_t position, std::string& key) const;

    static constexpr int kMaxRow = 8;

private:
    struct Piece {
        std::string literal;  // copied first
        bool has_macro = false;
        int row = 0;
        std::size_t col = 0;
    };

    Kind kind_;
    std::string text_;
    std::string error_;
    std::vector<Piece> pieces_;
};

}  // namespace crf
