/*
 * Replaces a morpheme's readings with a single one, either from given strings or while filling the
 * whole morpheme from a tab-separated line.
 */
#include "nlp/bancha/morph_reading.h"

#include "nlp/langdata/zu_morph.h"
#include "nlp/langdata/zu_vocabulary.h"

namespace fe_bancha::bancha {

void SetSingleReading(fe_commlangzu::ZuMorph& m, const std::string& read, const std::string& pron,
                      const std::string& feature) {
    m.yomi.Resize(1);
    m.yomi.Select(0);
    fe_commlangzu::ZuYomi* y = m.yomi.At(0);
    y->read = read;
    y->pron = pron;
    // Starting from a fresh accent keeps values of the earlier reading from surviving where the
    // feature text sets nothing.
    y->accent = fe_commlangzu::ZuAccent2();
    y->accent.ParseFeature(feature);
    m.yomi.accClass = -1;
    m.yomi.nucleus = -1;
    m.yomi.moraCount = -1;
}

void SetMorphFromLatticeText(fe_commlangzu::ZuMorph& m, const std::string& line) {
    std::string f[9];
    std::size_t at = 0;
    for (int i = 0; i < 9; ++i) {
        // The ninth field takes the rest of the line, further tabs included. A short line such as
        // "a\tb" fills f[0] and f[1] and leaves the others empty.
        const std::size_t tab = i < 8 ? line.find('\t', at) : std::string::npos;
        f[i] = line.substr(at, tab == std::string::npos ? std::string::npos : tab - at);
        if (tab == std::string::npos) break;
        at = tab + 1;
    }
    m.surface = f[0];
    m.base = f[2];
    m.posId = fe_commlangzu::LookupPosId(f[3]);
    m.ctypeId = fe_commlangzu::LookupCtypeId(f[4]);
    m.cformId = fe_commlangzu::LookupCformId(f[5]);
    m.ne = f[8];
    SetSingleReading(m, f[1], f[6], f[7]);
}

}  // namespace fe_bancha::bancha
