// The part-of-speech, conjugation-type and conjugation-form vocabularies:
// constant rows of (UTF-8 name, id) whose positions are the indexes that
// dictionary feature records store; row 0 is the empty name with id 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fe_commlangzu {

struct VocabularyRow {
    const char* name;
    std::uint32_t id;
};

enum class Vocabulary { Pos, Ctype, Cform };

// Number of rows (79, 77, 33).
std::size_t VocabularySize(Vocabulary v) noexcept;
// The row at `index`, or null outside the table.
const VocabularyRow* VocabularyAt(Vocabulary v, std::size_t index) noexcept;
// Id at `index`; 0 outside the table.
std::uint32_t VocabularyId(Vocabulary v, std::size_t index) noexcept;
// Index of the first row with that UTF-8 name; 0 when there is none.
std::size_t VocabularyIndexOf(Vocabulary v, std::string_view name) noexcept;

}  // namespace fe_commlangzu
