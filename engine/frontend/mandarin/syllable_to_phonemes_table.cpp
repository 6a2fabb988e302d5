#include "engine/frontend/mandarin/syllable_to_phonemes_table.h"

#include "engine/foundation/exceptions.h"
#include "engine/foundation/string_tokenizer.h"

namespace orvane2 {

void SyllableToPhonemesTable::Add(const std::string& syllable, const std::string& phonemes) {
    const std::uint64_t id = syllables_.Add(syllable);
    if (id == 0) return;
    if (indices_.size() <= id) indices_.resize(id + 1, 0);
    indices_[id] = phoneme_lists_.Add(phonemes);
}

bool SyllableToPhonemesTable::GetPhonemes(const std::string& syllable,
                                          std::vector<std::string>& phonemes) const {
    phonemes.clear();
    const std::uint64_t id = syllables_.GetId(syllable);
    if (id == 0 || id >= indices_.size()) return false;
    const std::uint64_t index = indices_[id];
    if (index >= phoneme_lists_.GetCount()) return false;
    StringTokenizer tokens(phoneme_lists_.GetString(index), ",", false, &phonemes);
    return !phonemes.empty();
}

void SyllableToPhonemesTable::Clear() {
    syllables_.Clear();
    phoneme_lists_.Clear();
    indices_.clear();
}

IInputStream& SyllableToPhonemesTable::FromStream(IInputStream& stream) {
    Clear();
    try {
        syllables_.FromStream(stream);
        phoneme_lists_.FromStream(stream);
        const std::uint64_t count = stream.ReadValue<std::uint64_t>();
        // Each index costs eight bytes of the stream; grow as they arrive so a
        // hostile count cannot ask for memory the stream does not hold.
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t index = stream.ReadValue<std::uint64_t>();
            if (index != 0 && index >= phoneme_lists_.GetCount()) {
                throw StreamException("SyllableToPhonemesTable::FromStream() Invalid format.");
            }
            indices_.push_back(index);
        }
    } catch (...) {
        Clear();
        throw;
    }
    return stream;
}

IOutputStream& SyllableToPhonemesTable::ToStream(IOutputStream& stream) {
    syllables_.ToStream(stream);
    phoneme_lists_.ToStream(stream);
    const std::uint64_t count = indices_.size();
    stream.WriteValue(count);
    for (std::uint64_t index : indices_) stream.WriteValue(index);
    return stream;
}

}  // namespace orvane2
