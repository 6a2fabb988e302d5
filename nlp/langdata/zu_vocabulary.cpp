#include "nlp/langdata/zu_vocabulary.h"

#include <span>

namespace fe_commlangzu {
namespace {

#include "nlp/langdata/zu_vocabulary_tables.inc"

std::span<const VocabularyRow> Rows(Vocabulary v) noexcept {
    switch (v) {
    case Vocabulary::Pos: return kPosRows;
    case Vocabulary::Ctype: return kCtypeRows;
    case Vocabulary::Cform: return kCformRows;
    }
    return {};
}

}  // namespace

std::size_t VocabularySize(Vocabulary v) noexcept { return Rows(v).size(); }

const VocabularyRow* VocabularyAt(Vocabulary v, std::size_t index) noexcept {
    const auto rows = Rows(v);
    return index < rows.size() ? &rows[index] : nullptr;
}

std::uint32_t VocabularyId(Vocabulary v, std::size_t index) noexcept {
    const VocabularyRow* row = VocabularyAt(v, index);
    return row != nullptr ? row->id : 0;
}

std::size_t VocabularyIndexOf(Vocabulary v, std::string_view name) noexcept {
    const auto rows = Rows(v);
    if (name.empty()) return 0;
    // Name to id, then the first row holding that id.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        if (name != rows[i].name) continue;
        for (std::size_t j = 1; j < rows.size(); ++j)
            if (rows[j].id == rows[i].id) return j;
    }
    return 0;
}

}  // namespace fe_commlangzu
