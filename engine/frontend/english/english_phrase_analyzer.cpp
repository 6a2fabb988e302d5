#include "engine/frontend/english/english_phrase_analyzer.h"

#include <stdexcept>

#include "engine/frontend/english/english_pos_info.h"

namespace orvane2 {

bool EnglishPhraseAnalyzer::Analyze(EnglishPosInfo& info) const {
    if (pairs_.GetOrder() < 2 || breaks_.GetOrder() < 2) return true;
    std::vector<EnglishPosInfo::Unit>& units = info.GetUnits();
    try {
        for (std::size_t k = 0; k + 1 < units.size(); ++k) {
            const EnglishPosInfo::Unit& unit = units[k];
            const EnglishPosInfo::Unit& next = units[k + 1];
            if (unit.GetWordIndex() == next.GetWordIndex()) continue;
            const std::uint64_t pair[2] = {unit.GetPosId(), next.GetPosId()};
            const double seen = pairs_.GetCount(pair, 2);
            const double breaks = breaks_.GetCount(pair, 2);
            if (seen <= 0 || scale_ * breaks <= seen - breaks) continue;
            StructuredText::Word& word = unit.GetWord();
            StructuredText::IDataController& owner = *word.GetOwner();
            if (!owner.IsAcousticPhraseBoundaryFixed(&word)) {
                owner.SetEndOfAcousticPhrase(&word, true);
            }
            if (!owner.IsLinguisticPhraseBoundaryFixed(&word)) {
                owner.SetEndOfLinguisticPhrase(&word, true);
            }
        }
    } catch (const std::logic_error&) {
        return false;  // a POS id beyond the models' widths
    }
    return true;
}

void EnglishPhraseAnalyzer::SetBreakScale(double scale) {
    if (scale < 0) {
        throw std::range_error("EnglishPhraseAnalyzer::SetBreakScale() Scale is out of range.");
    }
    scale_ = scale;
}

void EnglishPhraseAnalyzer::Clear() {
    pairs_.Clear();
    breaks_.Clear();
    scale_ = 1.0;
}

IInputStream& EnglishPhraseAnalyzer::FromStream(IInputStream& stream) {
    pairs_.Clear();
    breaks_.Clear();
    pairs_.FromStream(stream);
    breaks_.FromStream(stream);
    return stream;
}

IOutputStream& EnglishPhraseAnalyzer::ToStream(IOutputStream& stream) {
    pairs_.ToStream(stream);
    breaks_.ToStream(stream);
    return stream;
}

}  // namespace orvane2
