// The part-of-speech, conjugation-type and conjugation-form vocabularies:
// constant rows of (UTF-8 name, id) whose positions are the indexes that
// dictionary feature records store; row 0 is the empty name with id 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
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

// Name (CP932) to id: exact byte-wise match in table order; 0 when no row
// matches or the name is empty. Only full names match.
std::uint32_t LookupPosId(std::string_view cp932Name);
std::uint32_t LookupCtypeId(std::string_view cp932Name);
std::uint32_t LookupCformId(std::string_view cp932Name);
std::uint32_t LookupBtypeId(std::string_view cp932Name);

// Id to CP932 name: the first row holding the id; empty for an unknown id.
const std::string& PosName(std::uint32_t id);
const std::string& CtypeName(std::uint32_t id);
const std::string& CformName(std::uint32_t id);
const std::string& BtypeName(std::uint32_t id);

// Boundary-type count (38), strength of the boundary after a morpheme and
// its pause class (> 0: a pause can stand there); 0 for unknown ids.
std::size_t BtypeCount() noexcept;
float BtypeWeight(std::uint32_t id) noexcept;
std::int64_t BtypePauseClass(std::uint32_t id) noexcept;

}  // namespace fe_commlangzu
