// Label data of the 144-field Japanese talker format: the base fields of
// every element, the phoneme fields, and the high/low pitch type of every
// syllable with its distances to the nearest high and low syllables, plus a
// per-word accent-type code and two attribute values from the analyzer.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/label/base_label_data.h"

namespace orvane2 {

class JapaneseTalkerLabelData : public BaseLabelData {
public:
    class Phoneme : public BaseLabelData::Phoneme {
    public:
        using BaseLabelData::Phoneme::Phoneme;
        // Category p: name, class and position fields (PP, PC, PN).
        void SetBasicLabel(ILabelWriter& writer, int position) override;
    };

    // HL distances, 0 = no such syllable.
    struct HlDistances {
        std::uint64_t from_previous_high = 0;
        std::uint64_t to_next_high = 0;
        std::uint64_t from_previous_low = 0;
        std::uint64_t to_next_low = 0;
    };

    class Syllable : public BaseLabelData::Syllable {
    public:
        // HL letter and its distances (SP7, SC13 .. SC25, SN7). Throws
        // std::range_error for a letter other than 'h', 'l', 'u'.
        void SetLanguageDependentLabel(ILabelWriter& writer, int position) override;

        // 'h' high, 'l' low, 'u' undefined; '\0' when the word gave none.
        char GetHlType() const noexcept { return hl_type_; }
        void SetHlType(char type) noexcept { hl_type_ = type; }

        HlDistances in_word;
        HlDistances in_linguistic_phrase;
        HlDistances in_acoustic_phrase;

    private:
        char hl_type_ = 'u';
    };

    class Word : public BaseLabelData::Word {
    public:
        explicit Word(const StructuredText::Word& source);
        // HL letters from attribute 3 and their distances within the word.
        void PrepareLanguageDependentLabel() override;
        // Accent-type code and attributes 1 and 2 (WP5/7/8, WC13/15/16,
        // WN5/7/8).
        void SetLanguageDependentLabel(ILabelWriter& writer, int position) override;

        const std::string& GetAttribute(int number) const { return attributes_.at(number - 1); }
        Syllable* GetJapaneseSyllable(std::uint64_t index) const {
            return static_cast<Syllable*>(GetSyllable(index));
        }

    private:
        std::array<std::string, 4> attributes_;
    };

    class LinguisticPhrase : public BaseLabelData::LinguisticPhrase {
    public:
        using BaseLabelData::LinguisticPhrase::LinguisticPhrase;
        void PrepareLanguageDependentLabel() override;
    };

    class AcousticPhrase : public BaseLabelData::AcousticPhrase {
    public:
        void PrepareLanguageDependentLabel() override;
    };

    JapaneseTalkerLabelData();
    ~JapaneseTalkerLabelData() override;

    ILabelStructure::IPhoneme* GetSilencePhoneme() override { return &silence_; }
    ILabelStructure::IPhoneme* GetPausePhoneme() override { return &pause_; }

    // A derived label data may return its own syllable class.
    virtual Syllable* CreateSyllable(const StructuredText::Syllable& source);
    // Null for a mark word; syllables come from CreateSyllable.
    Word* CreateWord(const StructuredText::Word& source);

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
    // Appends the phonemes of `source` to `syllable`, owned here.
    void AddPhonemes(BaseLabelData::Syllable& syllable, const StructuredText::Syllable& source);
    Syllable* Adopt(std::unique_ptr<Syllable> syllable);

private:
    Phoneme silence_;
    Phoneme pause_;
};

}  // namespace orvane2
