// Label data of the HTS-style talker format (categories p and a .. j), which
// the English and Mandarin label makers write.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/label/base_label_data.h"

namespace orvane2 {

class TalkerLabelData : public BaseLabelData {
public:
    class Phoneme : public BaseLabelData::Phoneme {
    public:
        using BaseLabelData::Phoneme::Phoneme;
        // p1 .. p5 the name; for the current phoneme p6 / p7 its position in
        // its syllable.
        void SetBasicLabel(ILabelWriter& writer, int position) override;
    };

    class Syllable : public BaseLabelData::Syllable {
    public:
        explicit Syllable(const StructuredText::Syllable& source);
        // Phoneme positions and the last vowel's name; no onset or coda.
        void PrepareBasicLabel() override;
        // Category a, b or c for positions -1, 0, +1.
        void SetBasicLabel(ILabelWriter& writer, int position) override;

        std::uint64_t GetFlagValue() const noexcept { return flag_value_; }
        bool HasAttribute1() const noexcept { return attribute1_; }
        bool HasAttribute2() const noexcept { return attribute2_; }
        const std::string& GetVowelName() const noexcept { return vowel_name_; }

        // Neighbours of the syllable within its acoustic phrase.
        FlagNeighbours attribute1_neighbours;
        FlagNeighbours attribute2_neighbours;

    private:
        std::uint64_t flag_value_;
        bool attribute1_;
        bool attribute2_;
        std::string vowel_name_;
    };

    class Word : public BaseLabelData::Word {
    public:
        explicit Word(const StructuredText::Word& source) : BaseLabelData::Word(source) {}
        // Category d, e or f for positions -1, 0, +1.
        void SetBasicLabel(ILabelWriter& writer, int position) override;

        // "cont" is the English analyzer's content class; "content" the name
        // other front ends and voices use.
        bool IsContentWord() const {
            const std::string& word_class = GetWordClass();
            return word_class == "cont" || word_class == "content";
        }
        Syllable* GetTalkerSyllable(std::uint64_t index) const {
            return static_cast<Syllable*>(GetSyllable(index));
        }

        // Content words around this one within its acoustic phrase.
        FlagNeighbours content_neighbours;
    };

    // Talker words and syllables get no position in a linguistic phrase.
    class LinguisticPhrase : public BaseLabelData::LinguisticPhrase {
    public:
        using BaseLabelData::LinguisticPhrase::LinguisticPhrase;
        void PrepareBasicLabel() override {}
        void SetBasicLabel(ILabelWriter&, int) override {}
    };

    class AcousticPhrase : public BaseLabelData::AcousticPhrase {
    public:
        explicit AcousticPhrase(const StructuredText::Phrase& source)
            : phrase_type_(source.GetAttributeReference("_lang_dependent_attr1")) {}
        // Positions, content-word and attribute-syllable neighbours.
        void PrepareBasicLabel() override;
        // Category g, h or i for positions -1, 0, +1.
        void SetBasicLabel(ILabelWriter& writer, int position) override;

        const std::string& GetPhraseType() const noexcept { return phrase_type_; }

    private:
        std::string phrase_type_;
    };

    class Utterance : public BaseLabelData::Utterance {
    public:
        // Category j for the current utterance only.
        void SetBasicLabel(ILabelWriter& writer, int position) override;
    };

    class Paragraph : public BaseLabelData::Paragraph {
    public:
        void SetBasicLabel(ILabelWriter&, int) override {}
    };

    TalkerLabelData();
    ~TalkerLabelData() override;

    ILabelStructure::IPhoneme* GetSilencePhoneme() override { return &silence_; }
    ILabelStructure::IPhoneme* GetPausePhoneme() override { return &pause_; }

    // Null for a mark word.
    Word* CreateWord(const StructuredText::Word& source);
    Syllable* CreateSyllable(const StructuredText::Syllable& source);

protected:
    std::unique_ptr<BaseLabelData::Paragraph> CreateParagraphElement() override;
    std::unique_ptr<BaseLabelData::Utterance> CreateUtteranceElement() override;
    std::unique_ptr<BaseLabelData::AcousticPhrase> CreateAcousticPhraseElement(
        const StructuredText::Phrase& source) override;
    std::unique_ptr<BaseLabelData::LinguisticPhrase> CreateLinguisticPhraseElement(
        const StructuredText::Phrase& source) override;
    BaseLabelData::Word* CreateWordElement(const StructuredText::Word& source) override {
        return CreateWord(source);
    }

private:
    Phoneme silence_;
    Phoneme pause_;
};

}  // namespace orvane2
