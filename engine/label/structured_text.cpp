#include "engine/label/structured_text.h"

#include <algorithm>
#include <stdexcept>

#include "engine/foundation/string_utility.h"

namespace orvane2 {

namespace {

const std::string& EmptyString() {
    static const std::string empty;
    return empty;
}

bool IsBlank(const std::string& text) { return text.find_first_not_of(kWhitespace) == std::string::npos; }

constexpr const char* kConnectableToNext = "_connectable_to_next";

}  // namespace

// ---------------------------------------------------------------------------
// Attributes and words

std::string StructuredText::AttributeData::GetAttribute(const std::string& key) const {
    return GetAttributeReference(key);
}

const std::string& StructuredText::AttributeData::GetAttributeReference(const std::string& key) const {
    auto found = attributes_.find(key);
    return found == attributes_.end() ? EmptyString() : found->second;
}

void StructuredText::AttributeData::CopyAttributes(const AttributeData& other) {
    for (const auto& [key, value] : other.attributes_) attributes_[key] = value;
}

void StructuredText::Word::SetText(const std::string& text) {
    text_ = text;
    sub_entries_.clear();
}

void StructuredText::Clear() {
    data_.Clear();
    no_link_mark_.clear();
}

// ---------------------------------------------------------------------------
// Phrases of one level, by position

namespace {

constexpr std::size_t LowBit(std::size_t j) noexcept { return j & (~j + 1); }

}  // namespace

void StructuredText::DataManager::PhraseList::SetSlot(std::size_t position, std::unique_ptr<Phrase> phrase) {
    const bool was = slots_[position] != nullptr;
    const bool is = phrase != nullptr;
    slots_[position] = std::move(phrase);
    if (was != is) {
        Update(position, is ? 1 : -1);
        if (is) {
            ++count_;
        } else {
            --count_;
        }
    }
}

std::unique_ptr<StructuredText::Phrase> StructuredText::DataManager::PhraseList::TakeSlot(
    std::size_t position) {
    std::unique_ptr<Phrase> phrase = std::move(slots_[position]);
    if (phrase != nullptr) {
        Update(position, -1);
        --count_;
    }
    return phrase;
}

void StructuredText::DataManager::PhraseList::Update(std::size_t position, int delta) noexcept {
    // Nodes past valid_ are recomputed by the next Refresh anyway.
    for (std::size_t j = position + 1; j <= valid_; j += LowBit(j)) {
        tree_[j] = delta > 0 ? tree_[j] + 1 : tree_[j] - 1;
    }
}

void StructuredText::DataManager::PhraseList::Refresh() const {
    const std::size_t n = slots_.size();
    if (valid_ == n && tree_.size() == n + 1) return;
    tree_.resize(n + 1);
    // A node is its own slot plus its children j-1, j-1-lowbit(j-1), ...;
    // over a run of nodes that is linear, as only nodes with many trailing
    // zeros have many children.
    for (std::size_t j = valid_ + 1; j <= n; ++j) {
        std::size_t sum = slots_[j - 1] != nullptr ? 1 : 0;
        const std::size_t low = j - LowBit(j);
        for (std::size_t k = j - 1; k > low; k -= LowBit(k)) sum += tree_[k];
        tree_[j] = sum;
    }
    valid_ = n;
}

std::size_t StructuredText::DataManager::PhraseList::Rank(std::size_t position) const {
    std::size_t sum = 0;
    for (std::size_t j = position; j > 0; j -= LowBit(j)) sum += tree_[j];
    return sum;
}

std::size_t StructuredText::DataManager::PhraseList::Select(std::size_t k) const {
    const std::size_t n = slots_.size();
    std::size_t step = 1;
    while (step <= n / 2) step *= 2;
    std::size_t node = 0;
    for (; step != 0; step /= 2) {
        if (node + step <= n && tree_[node + step] < k) {
            node += step;
            k -= tree_[node];
        }
    }
    return node;  // the slot after the last node passed
}

StructuredText::Phrase* StructuredText::DataManager::PhraseList::At(std::size_t phrase_index) const {
    Refresh();
    return slots_[Select(phrase_index + 1)].get();
}

bool StructuredText::DataManager::PhraseList::Find(std::uint64_t word_index, std::uint64_t& phrase_index,
                                                   std::uint64_t& first, std::uint64_t& last) const {
    if (word_index >= slots_.size()) return false;
    Refresh();
    const std::size_t before = Rank(static_cast<std::size_t>(word_index));
    last = slots_[word_index] != nullptr ? word_index : Select(before + 1);
    phrase_index = before;
    first = last + 1 - slots_[last]->word_count_;
    return true;
}

void StructuredText::DataManager::PhraseList::AppendOne() {
    slots_.emplace_back();
    auto phrase = std::make_unique<Phrase>();
    phrase->word_count_ = 1;
    SetSlot(slots_.size() - 1, std::move(phrase));
}

void StructuredText::DataManager::PhraseList::Grow(std::uint64_t position, std::uint64_t last) {
    slots_[last]->word_count_ += 1;
    // The new slot goes in front of `position` when that lies inside the
    // phrase, or in front of its end slot when the word is appended.
    const std::size_t at = static_cast<std::size_t>(position <= last ? position : last);
    slots_.insert(slots_.begin() + static_cast<std::ptrdiff_t>(at), nullptr);
    Shifted(at);
}

void StructuredText::DataManager::PhraseList::Shrink(std::uint64_t position, std::uint64_t last) {
    slots_[last]->word_count_ -= 1;
    if (position == last)
        SetSlot(static_cast<std::size_t>(last - 1), TakeSlot(static_cast<std::size_t>(last)));
    slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(position));
    Shifted(static_cast<std::size_t>(position));
}

void StructuredText::DataManager::PhraseList::MergeIntoNext(std::uint64_t last, std::uint64_t next_last) {
    slots_[next_last]->word_count_ += slots_[last]->word_count_;
    TakeSlot(static_cast<std::size_t>(last));
}

void StructuredText::DataManager::PhraseList::Split(std::uint64_t first, std::uint64_t word_index,
                                                    std::uint64_t last) {
    auto tail = std::make_unique<Phrase>();
    tail->word_count_ = last - word_index;
    std::unique_ptr<Phrase> head = TakeSlot(static_cast<std::size_t>(last));
    head->word_count_ = word_index - first + 1;
    SetSlot(static_cast<std::size_t>(word_index), std::move(head));
    SetSlot(static_cast<std::size_t>(last), std::move(tail));
}

void StructuredText::DataManager::PhraseList::ErasePhrase(std::size_t phrase_index) {
    Refresh();
    const std::size_t last = Select(phrase_index + 1);
    const std::size_t first = last + 1 - static_cast<std::size_t>(slots_[last]->word_count_);
    TakeSlot(last);
    slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(first),
                 slots_.begin() + static_cast<std::ptrdiff_t>(last + 1));
    Shifted(first);
}

void StructuredText::DataManager::PhraseList::Clear() noexcept {
    slots_.clear();
    tree_.clear();
    count_ = 0;
    valid_ = 0;
}

// ---------------------------------------------------------------------------
// Manager

StructuredText::DataManager::DataManager() = default;

StructuredText::DataManager::~DataManager() { Clear(); }

StructuredText::DataManager::PhraseList& StructuredText::DataManager::List(PhraseLevel level) noexcept {
    switch (level) {
        case PhraseLevel::kLinguistic:
            return linguistic_;
        case PhraseLevel::kAcoustic:
            return acoustic_;
        case PhraseLevel::kUtterance:
            break;
    }
    return utterances_;
}

const StructuredText::DataManager::PhraseList& StructuredText::DataManager::List(
    PhraseLevel level) const noexcept {
    return const_cast<DataManager*>(this)->List(level);
}

StructuredText::Word* StructuredText::DataManager::GetWord(std::uint64_t index) {
    if (index >= words_.size()) {
        throw std::out_of_range("StructuredText::DataManager::GetWord() Index is out of range.");
    }
    return words_[index].get();
}

const StructuredText::Word* StructuredText::DataManager::GetWord(std::uint64_t index) const {
    return const_cast<DataManager*>(this)->GetWord(index);
}

std::uint64_t StructuredText::DataManager::GetWordIndex(const Word* word) const {
    if (!word_index_valid_) {
        word_index_.clear();
        word_index_.reserve(words_.size());
        for (std::uint64_t i = 0; i < words_.size(); ++i) word_index_[words_[i].get()] = i;
        word_index_valid_ = true;
    }
    auto found = word_index_.find(word);
    if (found == word_index_.end()) {
        throw std::invalid_argument(
            "StructuredText::DataManager::GetWordIndex() Word pointer is invalid. Target word may "
            "not be exist now.");
    }
    return found->second;
}

std::string StructuredText::DataManager::GetText() const {
    std::string text;
    for (const auto& word : words_) text += word->GetText();
    return text;
}

bool StructuredText::DataManager::IsConnectableToNext(const Word& word) {
    return !IsFalse(word.GetAttributeReference(kConnectableToNext));
}

StructuredText::Word* StructuredText::DataManager::GetNextWord(std::uint64_t start) {
    const std::uint64_t count = words_.size();
    for (std::uint64_t j = start; j < count; ++j) {
        Word& word = *words_[j];
        if (j != start) {
            if (!word.IsMark()) return &word;
            if (!IsBlank(word.GetText())) return nullptr;
        }
        if (!IsConnectableToNext(word)) return nullptr;
        if (j + 1 == count || IsEndOfPhrase(j, PhraseLevel::kAcoustic)) return nullptr;
    }
    return nullptr;
}

StructuredText::Word* StructuredText::DataManager::GetPreviousWord(std::uint64_t start) {
    GetWord(start);
    for (std::uint64_t j = start; j-- > 0;) {
        Word& word = *words_[j];
        if (IsEndOfPhrase(j, PhraseLevel::kAcoustic)) return nullptr;
        if (!IsConnectableToNext(word)) return nullptr;
        if (!word.IsMark()) return &word;
        if (!IsBlank(word.GetText())) return nullptr;
    }
    return nullptr;
}

StructuredText::Phrase* StructuredText::DataManager::GetPhrase(std::uint64_t index, PhraseLevel level) {
    PhraseList& list = List(level);
    if (index >= list.Size()) {
        switch (level) {
            case PhraseLevel::kLinguistic:
                throw std::out_of_range(
                    "StructuredText::DataManager::GetLinguisticPhrase() Index is out of range.");
            case PhraseLevel::kAcoustic:
                throw std::out_of_range(
                    "StructuredText::DataManager::GetAcousticPhrase() Index is out of range.");
            case PhraseLevel::kUtterance:
                break;
        }
        throw std::out_of_range("StructuredText::DataManager::GetUtterance() Index is out of range.");
    }
    return list.At(static_cast<std::size_t>(index));
}

StructuredText::Phrase* StructuredText::DataManager::GetLinguisticPhrase(std::uint64_t index) {
    return GetPhrase(index, PhraseLevel::kLinguistic);
}
StructuredText::Phrase* StructuredText::DataManager::GetAcousticPhrase(std::uint64_t index) {
    return GetPhrase(index, PhraseLevel::kAcoustic);
}
StructuredText::Phrase* StructuredText::DataManager::GetUtterance(std::uint64_t index) {
    return GetPhrase(index, PhraseLevel::kUtterance);
}
const StructuredText::Phrase* StructuredText::DataManager::GetLinguisticPhrase(std::uint64_t index) const {
    return const_cast<DataManager*>(this)->GetPhrase(index, PhraseLevel::kLinguistic);
}
const StructuredText::Phrase* StructuredText::DataManager::GetAcousticPhrase(std::uint64_t index) const {
    return const_cast<DataManager*>(this)->GetPhrase(index, PhraseLevel::kAcoustic);
}
const StructuredText::Phrase* StructuredText::DataManager::GetUtterance(std::uint64_t index) const {
    return const_cast<DataManager*>(this)->GetPhrase(index, PhraseLevel::kUtterance);
}

std::uint64_t StructuredText::DataManager::GetPhraseIndexFromWordIndex(std::uint64_t word_index,
                                                                       PhraseLevel level) const {
    if (word_index >= words_.size()) {
        throw std::out_of_range(
            "StructuredText::DataManager::GetPhraseIndexFromWordIndex() Failed to get phrase "
            "index from word index.");
    }
    std::uint64_t phrase = 0;
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    if (!List(level).Find(word_index, phrase, first, last)) {
        throw std::logic_error("StructuredText::DataManager::GetPhraseIndexFromWordIndex() Unknown error.");
    }
    return phrase;
}

bool StructuredText::DataManager::IsEndOfPhrase(std::uint64_t word_index, PhraseLevel level) const {
    const PhraseList& list = List(level);
    if (word_index >= list.Covered()) {
        throw std::logic_error("StructuredText::DataManager::IsEndOfPhrase() Unknown error.");
    }
    return list.EndsAt(word_index);
}

bool StructuredText::DataManager::IsPhraseBoundaryFixed(std::uint64_t word_index, PhraseLevel level) const {
    const PhraseList& list = List(level);
    std::uint64_t phrase = 0;
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    if (!list.Find(word_index, phrase, first, last)) {
        throw std::logic_error("StructuredText::DataManager::IsPhraseBoundaryFixed() Unknown error.");
    }
    return list.EndingAt(last)->IsFixed();
}

void StructuredText::DataManager::SetEndOfPhrase(std::uint64_t word_index, bool end, PhraseLevel level) {
    PhraseList& list = List(level);
    std::uint64_t i = 0;
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    if (!list.Find(word_index, i, first, last)) {
        throw std::logic_error("StructuredText::DataManager::SetEndOfPhrase() Unknown error.");
    }

    if (word_index == last) {
        if (end || i + 1 == list.Size()) return;
        // Merge into the next phrase, which keeps its attributes and flag.
        std::uint64_t next = 0;
        std::uint64_t next_first = 0;
        std::uint64_t next_last = 0;
        list.Find(last + 1, next, next_first, next_last);
        list.MergeIntoNext(last, next_last);
        return;
    }
    if (!end) return;

    // Split after the word; the first part keeps attributes and flag.
    list.Split(first, word_index, last);
}

StructuredText::Word* StructuredText::DataManager::InsertWord(std::uint64_t index, const std::string& text,
                                                              bool mark, bool fixed) {
    const std::uint64_t old_count = words_.size();
    if (index > old_count) {
        throw std::out_of_range("StructuredText::DataManager::InsertWord() Index is out of range.");
    }

    // Find the phrases that grow before changing anything, so that a broken
    // phrase list leaves the text as it was.
    PhraseList* lists[] = {&linguistic_, &acoustic_, &utterances_};
    // Where each level's new slot goes and the end of the phrase that grows.
    std::uint64_t position[3] = {0, 0, 0};
    std::uint64_t growing[3] = {0, 0, 0};
    const bool first_word = old_count == 0;
    if (!first_word) {
        for (int level = 0; level < 3; ++level) {
            PhraseList& list = *lists[level];
            if (index == old_count) {
                if (list.Size() == 0) {
                    throw std::logic_error(
                        "StructuredText::DataManager::GetPhraseIndexFromWordIndex() Unknown "
                        "error.");
                }
                position[level] = list.Covered();
                growing[level] = list.Covered() - 1;
            } else {
                std::uint64_t phrase = 0;
                std::uint64_t first = 0;
                position[level] = index;
                if (!list.Find(index, phrase, first, growing[level])) {
                    throw std::logic_error(
                        "StructuredText::DataManager::GetPhraseIndexFromWordIndex() Unknown "
                        "error.");
                }
            }
        }
    }

    auto word = std::make_unique<Word>(this, mark, fixed);
    word->SetText(text);
    Word* added = word.get();
    words_.insert(words_.begin() + static_cast<std::ptrdiff_t>(index), std::move(word));
    if (word_index_valid_ && index == old_count) {
        word_index_[added] = index;
    } else {
        word_index_valid_ = false;
    }

    if (first_word) {
        for (PhraseList* list : lists) {
            list->Clear();
            list->AppendOne();
        }
    } else {
        for (int level = 0; level < 3; ++level) lists[level]->Grow(position[level], growing[level]);
    }
    return added;
}

void StructuredText::DataManager::DeleteWord(std::uint64_t index) {
    if (index >= words_.size()) {
        throw std::out_of_range("StructuredText::DataManager::DeleteWord() Index is out of range.");
    }
    struct Level {
        PhraseList* list;
        const char* zero_message;
    };
    const Level levels[] = {
        {&linguistic_,
         "StructuredText::DataManager::DeleteWord() Number of words in linguistic phrase is zero."},
        {&acoustic_, "StructuredText::DataManager::DeleteWord() Number of words in acoustic phrase is zero."},
        {&utterances_,
         "StructuredText::DataManager::DeleteWord() Number of words in acoustic utterance is "
         "zero."},
    };
    for (const Level& level : levels) {
        std::uint64_t phrase = 0;
        std::uint64_t first = 0;
        std::uint64_t last = 0;
        if (!level.list->Find(index, phrase, first, last)) {
            throw std::logic_error(
                "StructuredText::DataManager::GetPhraseIndexFromWordIndex() Unknown error.");
        }
        const std::uint64_t count = last - first + 1;
        if (count == 0) throw std::logic_error(level.zero_message);
        if (count == 1) {
            level.list->ErasePhrase(static_cast<std::size_t>(phrase));
        } else {
            level.list->Shrink(index, last);
        }
    }
    words_.erase(words_.begin() + static_cast<std::ptrdiff_t>(index));
    word_index_valid_ = false;
}

void StructuredText::DataManager::DeletePhrase(std::uint64_t index, PhraseLevel level) {
    PhraseList& list = List(level);
    if (index >= list.Size()) {
        throw std::out_of_range("StructuredText::DataManager::DeletePhrase() Index is out of range.");
    }
    list.ErasePhrase(static_cast<std::size_t>(index));
}

void StructuredText::DataManager::Clear() {
    utterances_.Clear();
    acoustic_.Clear();
    linguistic_.Clear();
    words_.clear();
    word_index_.clear();
    word_index_valid_ = true;
}

void StructuredText::DataManager::AdjustPhraseEnds() {
    const std::uint64_t count = words_.size();
    for (std::uint64_t i = 0; i < count && words_[i]->GetSyllables().empty(); ++i) {
        SetEndOfPhrase(i, false, PhraseLevel::kAcoustic);
    }

    // Merge every acoustic phrase made only of syllable-less words into the
    // phrase before it.
    std::uint64_t marker = 0;
    bool nothing_spoken = true;
    for (std::uint64_t i = 1; i < count; ++i) {
        if (!words_[i]->GetSyllables().empty()) nothing_spoken = false;
        if (IsEndOfPhrase(i, PhraseLevel::kAcoustic)) {
            if (nothing_spoken) SetEndOfPhrase(marker, false, PhraseLevel::kAcoustic);
            marker = i;
            nothing_spoken = true;
        }
    }
}

void StructuredText::DataManager::UpdatePhonemeAttribute() {
    for (auto& word : words_) word->RemoveAttribute("phoneme");
    for (auto& word : words_) {
        std::string names;
        bool first_syllable = true;
        for (const Syllable& syllable : word->GetSyllables()) {
            if (!first_syllable) names += '|';
            first_syllable = false;
            bool first_phoneme = true;
            for (const Phoneme& phoneme : syllable.GetPhonemes()) {
                if (!first_phoneme) names += ',';
                first_phoneme = false;
                names += phoneme.GetName();
            }
        }
        if (!names.empty()) word->SetAttribute("phoneme", names);
    }
}

void StructuredText::DataManager::UpdatePronunciationAttribute() {
    for (auto& word : words_) {
        if (!word->HasAttribute("phoneme")) word->SetAttribute("phoneme", "");
        if (!word->HasAttribute("pronunciation")) word->SetAttribute("pronunciation", "");
    }
}

// ---------------------------------------------------------------------------
// Controller faces: a word pointer first becomes its index.

bool StructuredText::DataManager::IsEndOfLinguisticPhrase(const Word* word) const {
    return IsEndOfPhrase(GetWordIndex(word), PhraseLevel::kLinguistic);
}
void StructuredText::DataManager::SetEndOfLinguisticPhrase(const Word* word, bool end) {
    SetEndOfPhrase(GetWordIndex(word), end, PhraseLevel::kLinguistic);
}
bool StructuredText::DataManager::IsLinguisticPhraseBoundaryFixed(const Word* word) const {
    return IsPhraseBoundaryFixed(GetWordIndex(word), PhraseLevel::kLinguistic);
}
bool StructuredText::DataManager::IsEndOfAcousticPhrase(const Word* word) const {
    return IsEndOfPhrase(GetWordIndex(word), PhraseLevel::kAcoustic);
}
void StructuredText::DataManager::SetEndOfAcousticPhrase(const Word* word, bool end) {
    SetEndOfPhrase(GetWordIndex(word), end, PhraseLevel::kAcoustic);
}
bool StructuredText::DataManager::IsAcousticPhraseBoundaryFixed(const Word* word) const {
    return IsPhraseBoundaryFixed(GetWordIndex(word), PhraseLevel::kAcoustic);
}
bool StructuredText::DataManager::IsEndOfUtterance(const Word* word) const {
    return IsEndOfPhrase(GetWordIndex(word), PhraseLevel::kUtterance);
}
void StructuredText::DataManager::SetEndOfUtterance(const Word* word, bool end) {
    SetEndOfPhrase(GetWordIndex(word), end, PhraseLevel::kUtterance);
}
bool StructuredText::DataManager::IsUtteranceBoundaryFixed(const Word* word) const {
    return IsPhraseBoundaryFixed(GetWordIndex(word), PhraseLevel::kUtterance);
}

}  // namespace orvane2
