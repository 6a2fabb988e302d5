// Cuts the words of a text into maximal runs of pronounceable characters and
// runs of symbol characters, so that the pronunciation pass sees only
// pronounceable words. Words given explicitly by the caller are not cut.
#pragma once

#include <string>

#include "engine/label/char_range.h"
#include "engine/label/structured_text.h"

namespace orvane2 {

class IStringIdMapper;

class MandarinWordSeparator {
public:
    // Both trees are borrowed: a character with an id in `pronounceable` is
    // spoken unless `forced_symbols` also holds it.
    MandarinWordSeparator(const IStringIdMapper& pronounceable,
                          const IStringIdMapper& forced_symbols) noexcept
        : pronounceable_(pronounceable), forced_symbols_(forced_symbols) {}

    // Always true; the words are replaced in place.
    bool Separate(StructuredText::DataManager& data) const;

private:
    bool IsPronounceable(const std::string& character) const;

    const IStringIdMapper& pronounceable_;
    const IStringIdMapper& forced_symbols_;
    Utf8CharRange char_range_;
};

// Splits UTF-8 text into characters; a character whose length runs past the
// end keeps the bytes that are left.
void SplitUtf8Characters(const ICharRange& range, const std::string& text,
                         std::vector<std::string>& characters);

}  // namespace orvane2
