// The working form of one utterance's text between the front ends and the
// label makers: a flat list of words, partitioned by three independent
// phrase levels (linguistic phrases, acoustic phrases, utterances) into
// consecutive runs. A phrase only counts the words it covers, so inserting or
// deleting a word adjusts counts and moving a boundary splits or merges
// neighbouring phrases.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orvane2 {

class StructuredText {
public:
    class DataManager;

    // String attributes; keys beginning with "_" are the engine's own and
    // are never written out.
    class AttributeData {
    public:
        AttributeData() = default;
        AttributeData(const AttributeData&) = default;
        AttributeData& operator=(const AttributeData&) = default;
        AttributeData(AttributeData&&) noexcept = default;
        AttributeData& operator=(AttributeData&&) noexcept = default;
        virtual ~AttributeData() = default;

        // Empty for an absent key; nothing is inserted.
        std::string GetAttribute(const std::string& key) const;
        // The stored value, or a shared empty string for an absent key.
        const std::string& GetAttributeReference(const std::string& key) const;
        bool HasAttribute(const std::string& key) const { return attributes_.count(key) != 0; }
        void SetAttribute(const std::string& key, const std::string& value) { attributes_[key] = value; }
        void RemoveAttribute(const std::string& key) { attributes_.erase(key); }
        // Copies every key of `other`, overwriting equal keys.
        void CopyAttributes(const AttributeData& other);
        const std::map<std::string, std::string>& GetAttributes() const noexcept { return attributes_; }

    private:
        std::map<std::string, std::string> attributes_;
    };

    // One phrase of any level.
    class Phrase : public AttributeData {
    public:
        std::uint64_t GetWordCount() const noexcept { return word_count_; }
        // True when the boundary was given in the input and analysis must
        // keep it.
        bool IsFixed() const noexcept { return fixed_; }
        void SetFixed(bool fixed) noexcept { fixed_ = fixed; }

    private:
        // Counts change only through the manager, which keeps the running
        // sums of every level in step with them.
        friend class DataManager;
        std::uint64_t word_count_ = 0;
        bool fixed_ = false;
    };

    class Phoneme {
    public:
        Phoneme() = default;
        Phoneme(std::string name, std::string phoneme_class)
            : name_(std::move(name)), class_(std::move(phoneme_class)) {}
        Phoneme(const Phoneme&) = default;
        Phoneme& operator=(const Phoneme&) = default;
        Phoneme(Phoneme&&) noexcept = default;
        Phoneme& operator=(Phoneme&&) noexcept = default;
        virtual ~Phoneme() = default;

        const std::string& GetName() const noexcept { return name_; }
        void SetName(const std::string& name) { name_ = name; }
        // One letter chosen by the front end: "s" silence, "p" pause,
        // "v" vowel, "c" consonant, ...
        const std::string& GetClass() const noexcept { return class_; }
        void SetClass(const std::string& phoneme_class) { class_ = phoneme_class; }

    private:
        std::string name_;
        std::string class_;
    };

    class Syllable : public AttributeData {
    public:
        std::vector<Phoneme>& GetPhonemes() noexcept { return phonemes_; }
        const std::vector<Phoneme>& GetPhonemes() const noexcept { return phonemes_; }

    private:
        std::vector<Phoneme> phonemes_;
    };

    class Word;

    // Phrase boundaries of a word, asked through the manager that holds it.
    // Every operation throws std::invalid_argument for a word that is not
    // (or no longer) in the text.
    class IDataController {
    public:
        virtual ~IDataController() = default;
        virtual bool IsEndOfLinguisticPhrase(const Word* word) const = 0;
        virtual void SetEndOfLinguisticPhrase(const Word* word, bool end) = 0;
        virtual bool IsLinguisticPhraseBoundaryFixed(const Word* word) const = 0;
        virtual bool IsEndOfAcousticPhrase(const Word* word) const = 0;
        virtual void SetEndOfAcousticPhrase(const Word* word, bool end) = 0;
        virtual bool IsAcousticPhraseBoundaryFixed(const Word* word) const = 0;
        virtual bool IsEndOfUtterance(const Word* word) const = 0;
        virtual void SetEndOfUtterance(const Word* word, bool end) = 0;
        virtual bool IsUtteranceBoundaryFixed(const Word* word) const = 0;
    };

    class Word : public AttributeData {
    public:
        using SubEntry = std::pair<std::string, std::uint64_t>;

        Word(IDataController* owner, bool mark, bool fixed) noexcept
            : owner_(owner), mark_(mark), fixed_(fixed) {}

        IDataController* GetOwner() const noexcept { return owner_; }

        const std::string& GetText() const noexcept { return text_; }
        // Replaces the text and empties the sub-entries.
        void SetText(const std::string& text);

        std::uint64_t GetId() const noexcept { return id_; }
        void SetId(std::uint64_t id) noexcept { id_ = id; }
        // A punctuation or symbol mark rather than a spoken word.
        bool IsMark() const noexcept { return mark_; }
        void SetMark(bool mark) noexcept { mark_ = mark; }
        // Extent and surface were given in the input; analysis keeps them.
        bool IsFixed() const noexcept { return fixed_; }
        void SetFixed(bool fixed) noexcept { fixed_ = fixed; }

        std::vector<Syllable>& GetSyllables() noexcept { return syllables_; }
        const std::vector<Syllable>& GetSyllables() const noexcept { return syllables_; }
        std::vector<SubEntry>& GetSubEntries() noexcept { return sub_entries_; }
        const std::vector<SubEntry>& GetSubEntries() const noexcept { return sub_entries_; }

    private:
        IDataController* owner_;
        std::string text_;
        std::uint64_t id_ = 0;
        bool mark_;
        bool fixed_;
        std::vector<Syllable> syllables_;
        std::vector<SubEntry> sub_entries_;
    };

    enum class PhraseLevel { kLinguistic, kAcoustic, kUtterance };

    // Owns the words and the three phrase lists. Invariant: in each list the
    // counts are positive and add up to the number of words.
    class DataManager : public IDataController {
    public:
        DataManager();
        ~DataManager() override;
        DataManager(const DataManager&) = delete;
        DataManager& operator=(const DataManager&) = delete;

        std::uint64_t GetNumberOfWords() const noexcept { return words_.size(); }
        // std::out_of_range past the end.
        Word* GetWord(std::uint64_t index);
        const Word* GetWord(std::uint64_t index) const;
        // Position of a word; std::invalid_argument when it is not held here.
        std::uint64_t GetWordIndex(const Word* word) const;
        // All word texts joined without separator.
        std::string GetText() const;

        // The nearest spoken word that linking may reach from word `index`,
        // passing only blank mark words; null at a visible mark, at a word
        // whose "_connectable_to_next" is false-like, at the end of an
        // acoustic phrase.
        Word* GetNextWord(std::uint64_t index);
        Word* GetPreviousWord(std::uint64_t index);

        std::uint64_t GetNumberOfLinguisticPhrases() const noexcept { return linguistic_.Size(); }
        std::uint64_t GetNumberOfAcousticPhrases() const noexcept { return acoustic_.Size(); }
        std::uint64_t GetNumberOfUtterances() const noexcept { return utterances_.Size(); }
        std::uint64_t GetNumberOfPhrases(PhraseLevel level) const noexcept { return List(level).Size(); }
        Phrase* GetLinguisticPhrase(std::uint64_t index);
        Phrase* GetAcousticPhrase(std::uint64_t index);
        Phrase* GetUtterance(std::uint64_t index);
        const Phrase* GetLinguisticPhrase(std::uint64_t index) const;
        const Phrase* GetAcousticPhrase(std::uint64_t index) const;
        const Phrase* GetUtterance(std::uint64_t index) const;
        Phrase* GetPhrase(std::uint64_t index, PhraseLevel level);
        const Phrase* GetPhrase(std::uint64_t index, PhraseLevel level) const {
            return const_cast<DataManager*>(this)->GetPhrase(index, level);
        }

        // The phrase of `level` (linguistic unless named) that covers word
        // `word_index`.
        std::uint64_t GetPhraseIndexFromWordIndex(std::uint64_t word_index,
                                                  PhraseLevel level = PhraseLevel::kLinguistic) const;
        // The linguistic phrase that holds the word.
        std::uint64_t GetPhraseIndexOfWord(std::uint64_t word_index) const {
            return GetPhraseIndexFromWordIndex(word_index, PhraseLevel::kLinguistic);
        }
        bool IsEndOfPhrase(std::uint64_t word_index, PhraseLevel level) const;
        // Splits the covering phrase after the word, or merges it into the
        // next one; the fixed flag is the caller's business.
        void SetEndOfPhrase(std::uint64_t word_index, bool end, PhraseLevel level);
        bool IsPhraseBoundaryFixed(std::uint64_t word_index, PhraseLevel level) const;

        // The new word joins the phrases of the word it lands before (the
        // last phrases when appended); it never opens a phrase of its own.
        Word* InsertWord(std::uint64_t index, const std::string& text, bool mark, bool fixed);
        void DeleteWord(std::uint64_t index);
        // Removes one phrase without touching the others' counts.
        void DeletePhrase(std::uint64_t index, PhraseLevel level);
        void Clear();

        // Keeps words without syllables from forming acoustic phrases of
        // their own.
        void AdjustPhraseEnds();
        // "phoneme" = the phoneme names, "," within a syllable, "|" between.
        void UpdatePhonemeAttribute();
        // Adds empty "phoneme" and "pronunciation" where absent.
        void UpdatePronunciationAttribute();

        bool IsEndOfLinguisticPhrase(const Word* word) const override;
        void SetEndOfLinguisticPhrase(const Word* word, bool end) override;
        bool IsLinguisticPhraseBoundaryFixed(const Word* word) const override;
        bool IsEndOfAcousticPhrase(const Word* word) const override;
        void SetEndOfAcousticPhrase(const Word* word, bool end) override;
        bool IsAcousticPhraseBoundaryFixed(const Word* word) const override;
        bool IsEndOfUtterance(const Word* word) const override;
        void SetEndOfUtterance(const Word* word, bool end) override;
        bool IsUtteranceBoundaryFixed(const Word* word) const override;

    private:
        // One phrase level, held by position: slot p stands for the p-th word
        // the level covers and owns the phrase that ends there (null inside a
        // phrase). Splitting and merging then only move or drop one slot, and
        // a Fenwick tree over the filled slots turns a position into its
        // phrase index and back in logarithmic time. Inserting or erasing a
        // slot shifts the ones after it, so the tree is rebuilt lazily from
        // the first shifted slot on; edits near the end stay cheap.
        class PhraseList {
        public:
            std::size_t Size() const noexcept { return count_; }
            // Words the counts cover: the number of words while the
            // invariant holds.
            std::size_t Covered() const noexcept { return slots_.size(); }
            Phrase* At(std::size_t phrase_index) const;
            // Whether position `word_index` is the last word of its phrase;
            // it must be covered.
            bool EndsAt(std::uint64_t word_index) const { return slots_[word_index] != nullptr; }
            // The phrase whose last word is at `last`.
            Phrase* EndingAt(std::uint64_t last) const { return slots_[last].get(); }
            // Covering phrase of a word, its first and last word; false when
            // the counts do not cover it.
            bool Find(std::uint64_t word_index, std::uint64_t& phrase_index, std::uint64_t& first,
                      std::uint64_t& last) const;
            // Appends a phrase of one word after the covered words.
            void AppendOne();
            // The phrase ending at `last` takes one more word at `position`
            // (a position of that phrase, or one past its end).
            void Grow(std::uint64_t position, std::uint64_t last);
            // Drops the word at `position` from the phrase ending at `last`.
            void Shrink(std::uint64_t position, std::uint64_t last);
            // Merges the phrase ending at `last` into the next one, which
            // ends at `next_last`.
            void MergeIntoNext(std::uint64_t last, std::uint64_t next_last);
            // Splits the phrase [first, last] after `word_index`; the first
            // part keeps the phrase object.
            void Split(std::uint64_t first, std::uint64_t word_index, std::uint64_t last);
            // Removes a phrase and the positions it covers.
            void ErasePhrase(std::size_t phrase_index);
            void Clear() noexcept;

        private:
            void SetSlot(std::size_t position, std::unique_ptr<Phrase> phrase);
            std::unique_ptr<Phrase> TakeSlot(std::size_t position);
            void Shifted(std::size_t position) noexcept {
                if (position < valid_) valid_ = position;
            }
            void Update(std::size_t position, int delta) noexcept;
            void Refresh() const;
            // Filled slots before `position`.
            std::size_t Rank(std::size_t position) const;
            // Position of the k-th filled slot, k from 1.
            std::size_t Select(std::size_t k) const;

            std::vector<std::unique_ptr<Phrase>> slots_;
            std::size_t count_ = 0;
            // tree_[j] (from 1) counts the filled slots j - lowbit(j) .. j - 1;
            // nodes 1..valid_ are up to date.
            mutable std::vector<std::size_t> tree_;
            mutable std::size_t valid_ = 0;
        };

        static bool IsConnectableToNext(const Word& word);
        PhraseList& List(PhraseLevel level) noexcept;
        const PhraseList& List(PhraseLevel level) const noexcept;

        std::vector<std::unique_ptr<Word>> words_;
        PhraseList linguistic_;
        PhraseList acoustic_;
        PhraseList utterances_;
        // Word pointer to index, rebuilt lazily after an insertion in the
        // middle or a deletion.
        mutable std::unordered_map<const Word*, std::uint64_t> word_index_;
        mutable bool word_index_valid_ = true;
    };

    StructuredText() = default;
    virtual ~StructuredText() = default;
    StructuredText(const StructuredText&) = delete;
    StructuredText& operator=(const StructuredText&) = delete;

    DataManager& GetDataManager() noexcept { return data_; }
    const DataManager& GetDataManager() const noexcept { return data_; }

    // Where a front end's word splitting must cut words; emptied with the
    // data before every analysis. The manager never reads it.
    const std::string& GetNoLinkMark() const noexcept { return no_link_mark_; }
    void SetNoLinkMark(const std::string& mark) { no_link_mark_ = mark; }

    // Empties the words, phrases and the no-link mark.
    void Clear();

private:
    DataManager data_;
    std::string no_link_mark_;
};

}  // namespace orvane2
