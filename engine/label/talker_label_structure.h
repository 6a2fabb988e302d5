// Links the elements of one label data into containers with parent and
// neighbour links in document order, inserts the boundary phonemes (a
// silence before every utterance and at the very end, a pause between two
// linguistic phrases of an utterance) and drives a label writer once per
// phoneme.
#pragma once

#include <memory>
#include <vector>

#include "engine/label/label_structure.h"

namespace orvane2 {

class ILabelData;

class TalkerLabelStructure : public ILabelStructure {
public:
    TalkerLabelStructure() = default;
    ~TalkerLabelStructure() override { Clear(); }
    TalkerLabelStructure(const TalkerLabelStructure&) = delete;
    TalkerLabelStructure& operator=(const TalkerLabelStructure&) = delete;

    // Throws std::logic_error when a word sits in two linguistic phrases or
    // an acoustic phrase names a word of no linguistic phrase.
    void Set(ILabelData& data);
    void Clear() override;
    bool WriteLabels(ILabelWriter& writer, bool current_phoneme_only, bool include_edges) override;

    // Phoneme sequence as built, boundaries included.
    std::size_t GetPhonemeCount() const noexcept { return phonemes_.size(); }
    IPhoneme* GetPhoneme(std::size_t index) const { return phonemes_[index]->element; }

private:
    template <typename Element, typename Parent>
    struct Container {
        Element* element = nullptr;
        Parent* parent = nullptr;
        Container* previous = nullptr;
        Container* next = nullptr;
    };
    struct ParagraphContainer {
        IParagraph* element = nullptr;
    };
    using UtteranceContainer = Container<IUtterance, ParagraphContainer>;
    using PhraseContainer = Container<IPhrase, UtteranceContainer>;
    struct WordContainer {
        IWord* element = nullptr;
        UtteranceContainer* utterance = nullptr;
        PhraseContainer* linguistic = nullptr;
        PhraseContainer* acoustic = nullptr;
        WordContainer* previous = nullptr;
        WordContainer* next = nullptr;
    };
    using SyllableContainer = Container<ISyllable, WordContainer>;
    using PhonemeContainer = Container<IPhoneme, SyllableContainer>;

    template <typename T>
    static T* Append(std::vector<std::unique_ptr<T>>& list);
    void AppendPhoneme(IPhoneme* element, SyllableContainer* parent);

    std::unique_ptr<ParagraphContainer> paragraph_;
    std::vector<std::unique_ptr<UtteranceContainer>> utterances_;
    std::vector<std::unique_ptr<PhraseContainer>> linguistic_;
    std::vector<std::unique_ptr<PhraseContainer>> acoustic_;
    std::vector<std::unique_ptr<WordContainer>> words_;
    std::vector<std::unique_ptr<SyllableContainer>> syllables_;
    std::vector<std::unique_ptr<PhonemeContainer>> phonemes_;
};

}  // namespace orvane2
