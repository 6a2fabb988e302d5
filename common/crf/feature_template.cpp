#include "common/crf/feature_template.h"

namespace crf {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads a run of decimal digits; an empty run is 0. Saturates far beyond any
// legal value so that a long digit string cannot overflow.
std::size_t read_digits(std::string_view s, std::size_t& i) {
    std::size_t value = 0;
    while (i < s.size() && is_digit(s[i])) {
        if (value < 1000000000) value = value * 10 + static_cast<std::size_t>(s[i] - '0');
        ++i;
    }
    return value;
}

}  // namespace

FeatureTemplate::FeatureTemplate(std::string_view line, std::size_t xsize)
    : kind_(!line.empty() && line[0] == 'B' ? Kind::kBigram : Kind::kUnigram), text_(line) {
    Piece current;
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c != '%') {
            current.literal.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 >= line.size() || line[i + 1] != 'x') {
            error_ = "unknown macro in template: " + text_;
            return;
        }
        if (i + 2 >= line.size() || line[i + 2] != '[') {
            error_ = "%x must be followed by [ in template: " + text_;
            return;
        }
        i += 3;
        bool negative = false;
        if (i < line.size() && line[i] == '-') {
            negative = true;
            ++i;
        }
        std::size_t magnitude = read_digits(line, i);
        if (i >= line.size() || line[i] != ',') {
            error_ = "malformed %x[row,col] in template: " + text_;
            return;
        }
        ++i;
        std::size_t col = read_digits(line, i);
        if (i >= line.size() || line[i] != ']') {
            error_ = "malformed %x[row,col] in template: " + text_;
            return;
        }
        ++i;
        if (magnitude > static_cast<std::size_t>(kMaxRow)) {
            error_ = "row of %x[row,col] is out of range in template: " + text_;
            return;
        }
        if (col >= xsize) {
            error_ = "column of %x[row,col] is out of range in template: " + text_;
            return;
        }
        current.has_macro = true;
        current.row = negative ? -static_cast<int>(magnitude) : static_cast<int>(magnitude);
        current.col = col;
        pieces_.push_back(std::move(current));
        current = Piece();
    }
    if (!current.literal.empty()) pieces_.push_back(std::move(current));
}

bool FeatureTemplate::expand(const Sentence& sentence, std::size_t position, std::string& key) const {
    key.clear();
    if (broken()) return false;
    const long n = static_cast<long>(sentence.size());
    for (const Piece& piece : pieces_) {
        key += piece.literal;
        if (!piece.has_macro) continue;
        long idx = static_cast<long>(position) + piece.row;
        if (idx >= 0 && idx < n) {
            key += sentence.column(static_cast<std::size_t>(idx), piece.col);
        } else {
            // |row| <= 8 keeps the distance a single digit.
            const char pad[4] = {'_', 'B', idx < 0 ? '-' : '+',
                                 static_cast<char>('0' + (idx < 0 ? -idx : idx - n + 1))};
            key.append(pad, 4);
        }
    }
    return true;
}

}  // namespace crf
