// Sequential voicing of listed words after a number or another word, from
// the rule file "bandakrc".
#pragma once

#include <map>
#include <string>

#include "nlp/bancha/num_list.h"

namespace Kro {
class IPackage;
}
namespace fe_commlangzu {
class ZuChunk;
class ZuMorph;
}  // namespace fe_commlangzu

namespace fe_bancha::bancha {

class BantanRC;

class BandakRC {
public:
    BandakRC() = default;
    virtual ~BandakRC() = default;
    BandakRC(const BandakRC&) = delete;
    BandakRC& operator=(const BandakRC&) = delete;

    bool Load(Kro::IPackage& package);
    // Over the chunks from `first` up to `end` (excluded); `units` may be
    // null. Always true.
    bool Apply(fe_commlangzu::ZuChunk* first, fe_commlangzu::ZuChunk* end, const BantanRC* units);
    // True when a section lists `surface` with the reading `reading`.
    bool Lists(const std::string& surface, const std::string& reading) const;

    // Surface -> listed reading.
    std::map<std::string, CNumStr> native;
    std::map<std::string, CNumStr> sino;
    bool loaded = false;

private:
    bool Voices(const fe_commlangzu::ZuMorph& m, const fe_commlangzu::ZuMorph& previous,
                const BantanRC* units) const;
};

}  // namespace fe_bancha::bancha
