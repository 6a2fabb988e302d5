// Aligns a given phoneme sequence (what was actually spoken) with the
// phonemes the text analysis produced, word by word, to learn which given
// phonemes belong to which word and after which words a pause came. The
// alignment is a minimum-cost edit alignment run as WFST decoding.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/frontend/toolkit/string_id_tree.h"
#include "engine/frontend/toolkit/wfst_network.h"
#include "engine/label/structured_text.h"

namespace orvane2 {

class Configuration;

class WordBoundaryEstimator {
public:
    class Result {
    public:
        virtual ~Result() = default;
        void AddWord(const std::vector<std::string>& phonemes, bool pause);

        // True when the words with syllables are as many as the groups.
        bool MatchesWordCount(const StructuredText::DataManager& data) const;
        // Sets the acoustic-phrase end of the i-th word with syllables to
        // the i-th pause flag and clears it on every other word, then moves
        // an end onto a following word without syllables (trailing
        // punctuation). False when there are more such words than groups.
        bool GetPhonemeList(StructuredText::DataManager& data) const;

        const std::vector<std::vector<std::string>>& GetGroups() const noexcept { return groups_; }
        const std::vector<bool>& GetPauses() const noexcept { return pauses_; }
        void Clear() noexcept {
            groups_.clear();
            pauses_.clear();
        }

    private:
        std::vector<std::vector<std::string>> groups_;
        std::vector<bool> pauses_;
    };

    virtual ~WordBoundaryEstimator() = default;

    // Non-empty SILENCE_PHONEME / PAUSE_PHONEME replace "sil" / "pau".
    void SetConfiguration(const Configuration& configuration);

    // Builds the alignment network for the words of `data` (mark words and
    // words without syllables take no part) against `given`. False when a
    // phoneme name holds a blank or line break.
    bool BuildNetwork(const StructuredText::DataManager& data, const std::vector<std::string>& given);
    // Decodes `given` (silences skipped) and fills `result` with one group
    // per word boundary found. False when the sequence cannot be aligned
    // (e.g. a pause inside a word).
    bool Estimate(const std::vector<std::string>& given, Result& result);

    const std::string& GetSilencePhoneme() const noexcept { return silencePhoneme_; }
    const std::string& GetPausePhoneme() const noexcept { return pausePhoneme_; }
    const WfstNetwork& GetNetwork() const noexcept { return network_; }
    const StringIdTree& GetSymbols() const noexcept { return symbols_; }

private:
    WfstNetwork network_;
    StringIdTree symbols_;
    std::string silencePhoneme_ = "sil";
    std::string pausePhoneme_ = "pau";
};

}  // namespace orvane2
