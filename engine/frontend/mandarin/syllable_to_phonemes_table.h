// Toneless syllable -> its phonemes, stored in the compiled dictionary.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/stream.h"
#include "engine/frontend/toolkit/streamable_string_list.h"
#include "engine/frontend/toolkit/string_id_tree.h"

namespace orvane2 {

class SyllableToPhonemesTable : public IStreamReadable, public IStreamWritable {
public:
    // Adds or replaces a syllable; `phonemes` joined by ",".
    void Add(const std::string& syllable, const std::string& phonemes);
    // False for an unknown syllable or one with no phonemes.
    bool GetPhonemes(const std::string& syllable, std::vector<std::string>& phonemes) const;
    void Clear();

    const StringIdTree& GetSyllables() const noexcept { return syllables_; }

    // Reading clears first; an index that names no phoneme list is refused,
    // so a lookup can never read outside the list.
    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    StringIdTree syllables_;
    StreamableStringList phoneme_lists_;
    std::vector<std::uint64_t> indices_;  // by syllable id
};

}  // namespace orvane2
