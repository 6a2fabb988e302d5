// Small CP932 text helpers of the number readers. Literals are written in
// UTF-8 in the source and converted once where they are used.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "nlp/bancha/num_list.h"
#include "nlp/util/encoding.h"

namespace fe_bancha::bancha {

inline std::string Sj(std::string_view utf8) { return nlp::Utf8ToCp932(utf8.data(), utf8.size(), " "); }

inline bool StartsWith(const std::string& s, const std::string& p, std::size_t at = 0) {
    return s.size() >= at + p.size() && s.compare(at, p.size(), p) == 0;
}

inline bool EndsWith(const std::string& s, const std::string& p) {
    return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

// Length of the character at `i`: two bytes after a lead byte, else one;
// a lead byte at the very end counts as one.
inline std::size_t CharLen(const std::string& t, std::size_t i) {
    return IsCp932Lead(static_cast<unsigned char>(t[i])) && i + 1 < t.size() ? 2 : 1;
}

// Replaces every occurrence found at a character start, left to right.
inline void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (StartsWith(text, from, i)) {
            out += to;
            i += from.size();
        } else {
            const std::size_t n = CharLen(text, i);
            out.append(text, i, n);
            i += n;
        }
    }
    text = std::move(out);
}

// True when the CP932 character `ch` is one of the characters of `set`.
inline bool IsOneOf(const std::string& ch, const std::string& set) {
    return !ch.empty() && FindText(set, ch, 0) >= 0;
}

}  // namespace fe_bancha::bancha
