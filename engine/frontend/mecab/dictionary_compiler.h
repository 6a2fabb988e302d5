// The dictionary compiler's entry: builds the artefacts of a dictionary
// directory, or one user dictionary (into `image` when given).
#pragma once

namespace orvane2::open_jtalk::MeCab {

struct DictionaryImage;

// 0 on success, -1 on failure. Exactly 8 entries of argv are parsed.
int DictionaryIndexMain(int argc, const char* const* argv, DictionaryImage* image);

}  // namespace orvane2::open_jtalk::MeCab
