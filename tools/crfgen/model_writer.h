#pragma once

#include <string>
#include <string_view>

namespace crf {
struct TextModel;
}

namespace crfgen {

// Writes the binary model of a checked text model: little-endian header,
// NUL-terminated labels, unigram then bigram templates padded so the trie
// starts on a 4-byte boundary, the double-array trie, single-precision weights.
std::string write_binary_model(const crf::TextModel& model);

// Parses a text model (crf::parse_text_model) and writes its binary form.
// Throws crf::Error for a bad text model.
std::string binary_model_from_text(std::string_view text);

}  // namespace crfgen
