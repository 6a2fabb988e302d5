// Reading edits the number stages make on a morpheme.
#pragma once

#include <string>

namespace fe_commlangzu {
class ZuMorph;
}

namespace fe_bancha::bancha {

// Resets the readings to this one, selected; the accent numbers of the
// reading list (class, nucleus, morae) become unknown again.
void SetSingleReading(fe_commlangzu::ZuMorph& m, const std::string& read, const std::string& pron,
                      const std::string& feature);
// Sets a morpheme from a lattice-form line: surface, read, base, part of
// speech, ctype, cform, pron, accent feature, named entity (TAB-separated).
void SetMorphFromLatticeText(fe_commlangzu::ZuMorph& m, const std::string& line);

}  // namespace fe_bancha::bancha
