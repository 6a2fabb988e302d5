#include "engine/label/structured_text.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/engine/label/support/text_builder.h"
#include "tests/support/error_of.h"

namespace orvane2 {
namespace {

using Level = StructuredText::PhraseLevel;
using testing::TextBuilder;

constexpr Level kLevels[] = {Level::kLinguistic, Level::kAcoustic, Level::kUtterance};

std::vector<std::uint64_t> Counts(const StructuredText::DataManager& data, Level level) {
    std::vector<std::uint64_t> counts;
    for (std::uint64_t i = 0; i < data.GetNumberOfPhrases(level); ++i) {
        counts.push_back(data.GetPhrase(i, level)->GetWordCount());
    }
    return counts;
}

using testing::ErrorOf;

void AddWords(StructuredText::DataManager& data, int count) {
    for (int i = 0; i < count; ++i)
        data.InsertWord(data.GetNumberOfWords(), "w" + std::to_string(i), false, false);
}

TEST(StructuredTextDataManager, FirstWordCreatesOnePhraseOfEachLevelAndDeletingItRemovesThem) {
    StructuredText text;
    StructuredText::DataManager& data = text.GetDataManager();
    StructuredText::Word* word = data.InsertWord(0, "a", true, true);
    EXPECT_TRUE(word->IsMark());
    EXPECT_TRUE(word->IsFixed());
    EXPECT_EQ(word->GetId(), 0u);
    EXPECT_EQ(word->GetOwner(), &data);
    for (Level level : kLevels) EXPECT_EQ(Counts(data, level), std::vector<std::uint64_t>{1});
    data.DeleteWord(0);
    EXPECT_EQ(data.GetNumberOfWords(), 0u);
    for (Level level : kLevels) EXPECT_EQ(data.GetNumberOfPhrases(level), 0u);
}

TEST(StructuredTextDataManager, InsertedWordJoinsThePhraseOfTheWordItLandsBefore) {
    StructuredText text;
    StructuredText::DataManager& data = text.GetDataManager();
    AddWords(data, 4);
    data.SetEndOfPhrase(1, true, Level::kAcoustic);  // [w0 w1][w2 w3]
    data.InsertWord(0, "front", false, false);
    EXPECT_EQ(Counts(data, Level::kAcoustic), (std::vector<std::uint64_t>{3, 2}));
    data.InsertWord(3, "middle", false, false);  // before w2: second phrase
    EXPECT_EQ(Counts(data, Level::kAcoustic), (std::vector<std::uint64_t>{3, 3}));
    data.InsertWord(6, "end", false, false);
    EXPECT_EQ(Counts(data, Level::kAcoustic), (std::vector<std::uint64_t>{3, 4}));
    EXPECT_EQ(Counts(data, Level::kLinguistic), std::vector<std::uint64_t>{7});
    EXPECT_EQ(data.GetText(), "frontw0w1middlew2w3end");
    EXPECT_EQ(ErrorOf<std::out_of_range>([&] { data.InsertWord(8, "x", false, false); }),
              "StructuredText::DataManager::InsertWord() Index is out of range.");
    EXPECT_EQ(data.GetNumberOfWords(), 7u);
}

TEST(StructuredTextDataManager, SettingAndClearingAnEndSplitsAndMerges) {
    StructuredText text;
    StructuredText::DataManager& data = text.GetDataManager();
    AddWords(data, 5);
    data.GetAcousticPhrase(0)->SetAttribute("k", "first");
    data.SetEndOfPhrase(2, true, Level::kAcoustic);
    EXPECT_EQ(Counts(data, Level::kAcoustic), (std::vector<std::uint64_t>{3, 2}));
    EXPECT_EQ(data.GetAcousticPhrase(0)->GetAttribute("k"), "first");
    EXPECT_EQ(data.GetAcousticPhrase(1)->GetAttribute("k"), "");
    EXPECT_FALSE(data.GetAcousticPhrase(1)->IsFixed());
    EXPECT_TRUE(data.IsEndOfPhrase(2, Level::kAcoustic));
    EXPECT_FALSE(data.IsEndOfPhrase(3, Level::kAcoustic));

    data.GetAcousticPhrase(1)->SetAttribute("k", "second");
    data.GetAcousticPhrase(1)->SetFixed(true);
    data.SetEndOfPhrase(2, false, Level::kAcoustic);
    EXPECT_EQ(Counts(data, Level::kAcoustic), std::vector<std::uint64_t>{5});
    EXPECT_EQ(data.GetAcousticPhrase(0)->GetAttribute("k"), "second");
    EXPECT_TRUE(data.GetAcousticPhrase(0)->IsFixed());
    EXPECT_TRUE(data.IsPhraseBoundaryFixed(1, Level::kAcoustic));

    // The last word always ends a phrase; ends inside a phrase are no-ops.
    data.SetEndOfPhrase(4, false, Level::kAcoustic);
    data.SetEndOfPhrase(1, false, Level::kAcoustic);
    data.SetEndOfPhrase(4, true, Level::kAcoustic);
    EXPECT_EQ(Counts(data, Level::kAcoustic), std::vector<std::uint64_t>{5});
    EXPECT_EQ(Counts(data, Level::kUtterance), std::vector<std::uint64_t>{5});
}

TEST(StructuredTextDataManager, DeletingWordsShrinksOrRemovesTheirPhrases) {
    StructuredText text;
    StructuredText::DataManager& data = text.GetDataManager();
    AddWords(data, 4);
    data.SetEndOfPhrase(0, true, Level::kLinguistic);  // [w0][w1 w2 w3]
    data.SetEndOfPhrase(2, true, Level::kAcoustic);    // [w0 w1 w2][w3]
    data.DeleteWord(0);
    EXPECT_EQ(Counts(data, Level::kLinguistic), std::vector<std::uint64_t>{3});
    EXPECT_EQ(Counts(data, Level::kAcoustic), (std::vector<std::uint64_t>{2, 1}));
    data.DeleteWord(2);
    EXPECT_EQ(Counts(data, Level::kAcoustic), std::vector<std::uint64_t>{2});
    EXPECT_EQ(data.GetText(), "w1w2");
    EXPECT_EQ(ErrorOf<std::out_of_range>([&] { data.DeleteWord(2); }),
              "StructuredText::DataManager::DeleteWord() Index is out of range.");
}

TEST(StructuredTextDataManager, LookupsOutOfRangeNameTheOperation) {
    StructuredText text;
    StructuredText::DataManager& data = text.GetDataManager();
    AddWords(data, 2);
    EXPECT_EQ(ErrorOf<std::out_of_range>([&] { data.GetWord(2); }),
              "StructuredText::DataManager::GetWord() Index is out of range.");
    EXPECT_EQ(ErrorOf<std::out_of_range>([&] { data.GetLinguisticPhrase(1); }),
              "StructuredText::DataManager::GetLinguisticPhrase() Index is out of range.");
    EXPECT_EQ(ErrorOf<std::out_of_range>([&] { data.GetAcousticPhrase(1); }),
              "StructuredText::DataManager::GetAcousticPhrase() Index is out of range.");
    EXPECT_EQ(ErrorOf<std::out_of_range>([&] { data.GetUtterance(1); }),
              "StructuredText::DataManager::GetUtterance() Index is out of range.");
    EXPECT_EQ(ErrorOf<std::out_of_range>([&] { data.GetPhraseIndexFromWordIndex(2, Level::kAcoustic); }),
              "StructuredText::DataManager::GetPhraseIndexFromWordIndex() Failed to get phrase "
              "index from word index.");
    EXPECT_EQ(ErrorOf<std::out_of_range>([&] { data.DeletePhrase(3, Level::kUtterance); }),
              "StructuredText::DataManager::DeletePhrase() Index is out of range.");
}

TEST(StructuredTextDataManager, DeletedWordPointerIsRejectedByEveryControllerOperation) {
    StructuredText text;
    StructuredText::DataManager& data = text.GetDataManager();
    AddWords(data, 3);
    StructuredText::Word* kept = data.GetWord(2);
    StructuredText::Word* gone = data.GetWord(1);
    data.DeleteWord(1);
    StructuredText::IDataController& controller = data;
    const std::string message =
        "StructuredText::DataManager::GetWordIndex() Word pointer is invalid. Target word may not "
        "be exist now.";
    EXPECT_EQ(ErrorOf<std::invalid_argument>([&] { controller.IsEndOfLinguisticPhrase(gone); }), message);
    EXPECT_EQ(ErrorOf<std::invalid_argument>([&] { controller.SetEndOfLinguisticPhrase(gone, true); }),
              message);
    EXPECT_EQ(ErrorOf<std::invalid_argument>([&] { controller.IsLinguisticPhraseBoundaryFixed(gone); }),
              message);
    EXPECT_EQ(ErrorOf<std::invalid_argument>([&] { controller.IsEndOfAcousticPhrase(gone); }), message);
    EXPECT_EQ(ErrorOf<std::invalid_argument>([&] { controller.SetEndOfAcousticPhrase(gone, true); }),
              message);
    EXPECT_EQ(ErrorOf<std::invalid_argument>([&] { controller.IsAcousticPhraseBoundaryFixed(gone); }),
              message);
    EXPECT_EQ(ErrorOf<std::invalid_argument>([&] { controller.IsEndOfUtterance(gone); }), message);
    EXPECT_EQ(ErrorOf<std::invalid_argument>([&] { controller.SetEndOfUtterance(gone, true); }), message);
    EXPECT_EQ(ErrorOf<std::invalid_argument>([&] { controller.IsUtteranceBoundaryFixed(gone); }), message);
    // The surviving word moved to index 1 and is still found.
    EXPECT_EQ(data.GetWordIndex(kept), 1u);
    EXPECT_TRUE(kept->GetOwner()->IsEndOfAcousticPhrase(kept));
    controller.SetEndOfAcousticPhrase(data.GetWord(0), true);
    EXPECT_EQ(Counts(data, Level::kAcoustic), (std::vector<std::uint64_t>{1, 1}));
}

TEST(StructuredTextDataManager, NextAndPreviousWordPassOnlyBlankMarks) {
    StructuredText text;
    TextBuilder(text)
        .Word("a")
        .Mark(" \t")
        .Word("b")
        .Mark(",")
        .Word("c")
        .EndAcoustic()
        .Word("d")
        .Word("e", {{"_connectable_to_next", "off"}})
        .Mark(" ")
        .Word("f");
    StructuredText::DataManager& data = text.GetDataManager();
    auto text_of = [](StructuredText::Word* word) {
        return word == nullptr ? std::string("null") : word->GetText();
    };
    const struct {
        std::uint64_t start;
        std::string next;
        std::string previous;
    } cases[] = {
        {0, "b", "null"},     // over a blank mark
        {2, "null", "a"},     // a visible mark stops both ways
        {4, "null", "null"},  // end of an acoustic phrase / visible mark before
        {5, "e", "null"},     // the phrase end before d stops the backward search
        {6, "null", "d"},     // e is not connectable to the next word
        {8, "null", "null"},  // last word; going back meets e
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text_of(data.GetNextWord(c.start)), c.next) << c.start;
        EXPECT_EQ(text_of(data.GetPreviousWord(c.start)), c.previous) << c.start;
    }
    EXPECT_EQ(data.GetNextWord(9), nullptr);
    EXPECT_THROW(data.GetPreviousWord(9), std::out_of_range);
}

TEST(StructuredTextDataManager, AdjustPhraseEndsMergesPhrasesWithoutSyllables) {
    StructuredText text;
    TextBuilder(text)
        .Word(",")
        .EndAcoustic()
        .Word("a")
        .Syllable({"a:v"})
        .EndAcoustic()
        .Word(".")
        .EndAcoustic()
        .Word("b")
        .Syllable({"b:c"})
        .Word("!")
        .EndAcoustic()
        .Word("?");
    StructuredText::DataManager& data = text.GetDataManager();
    ASSERT_EQ(Counts(data, Level::kAcoustic), (std::vector<std::uint64_t>{1, 1, 1, 2, 1}));
    data.AdjustPhraseEnds();
    // The leading mark joins "a"; "." and "?" join the phrase before them.
    EXPECT_EQ(Counts(data, Level::kAcoustic), (std::vector<std::uint64_t>{3, 3}));
}

TEST(StructuredTextDataManager, PhonemeAttributeListsSyllablesAndPhonemes) {
    StructuredText text;
    TextBuilder(text)
        .Word("cat")
        .Syllable({"k:c", "a:v"})
        .Syllable({"t:c"})
        .Word("none", {{"phoneme", "stale"}});
    StructuredText::DataManager& data = text.GetDataManager();
    data.UpdatePhonemeAttribute();
    EXPECT_EQ(data.GetWord(0)->GetAttribute("phoneme"), "k,a|t");
    EXPECT_FALSE(data.GetWord(1)->HasAttribute("phoneme"));

    data.GetWord(0)->SetAttribute("pronunciation", "kat");
    data.UpdatePronunciationAttribute();
    EXPECT_EQ(data.GetWord(0)->GetAttribute("pronunciation"), "kat");
    EXPECT_EQ(data.GetWord(0)->GetAttribute("phoneme"), "k,a|t");
    EXPECT_TRUE(data.GetWord(1)->HasAttribute("phoneme"));
    EXPECT_TRUE(data.GetWord(1)->HasAttribute("pronunciation"));
    EXPECT_EQ(data.GetWord(1)->GetAttribute("pronunciation"), "");
}

TEST(StructuredTextWord, SetTextEmptiesSubEntriesAndAttributesCopyOver) {
    StructuredText text;
    StructuredText::Word& word = *text.GetDataManager().InsertWord(0, "can't", false, false);
    word.GetSubEntries().emplace_back("can", 7);
    word.SetId(42);
    word.SetText("cannot");
    EXPECT_TRUE(word.GetSubEntries().empty());
    EXPECT_EQ(word.GetId(), 42u);

    StructuredText::Word& other = *text.GetDataManager().InsertWord(1, "x", false, false);
    word.SetAttribute("a", "1");
    word.SetAttribute("b", "2");
    other.SetAttribute("b", "old");
    other.SetAttribute("c", "3");
    other.CopyAttributes(word);
    EXPECT_EQ(other.GetAttributes(),
              (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}, {"c", "3"}}));
    EXPECT_EQ(other.GetAttribute("missing"), "");
    EXPECT_FALSE(other.HasAttribute("missing"));
}

TEST(StructuredText, ClearEmptiesWordsPhrasesAndTheNoLinkMark) {
    StructuredText text;
    AddWords(text.GetDataManager(), 3);
    text.SetNoLinkMark("|");
    text.Clear();
    EXPECT_EQ(text.GetDataManager().GetNumberOfWords(), 0u);
    for (Level level : kLevels) EXPECT_EQ(text.GetDataManager().GetNumberOfPhrases(level), 0u);
    EXPECT_EQ(text.GetNoLinkMark(), "");
    text.GetDataManager().InsertWord(0, "again", false, false);
    EXPECT_EQ(text.GetDataManager().GetWordIndex(text.GetDataManager().GetWord(0)), 0u);
}

// The running sums behind phrase lookups must agree with a plain count after
// any mix of edits.
TEST(StructuredTextDataManager, PhraseLookupsStayConsistentThroughMixedEdits) {
    StructuredText text;
    StructuredText::DataManager& data = text.GetDataManager();
    AddWords(data, 12);
    std::uint32_t state = 12345;
    auto next = [&](std::uint32_t bound) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % bound;
    };
    for (int step = 0; step < 400; ++step) {
        const std::uint64_t count = data.GetNumberOfWords();
        const Level level = kLevels[next(3)];
        switch (next(4)) {
            case 0:
                data.SetEndOfPhrase(next(count), next(2) == 0, level);
                break;
            case 1:
                data.InsertWord(next(count + 1), "n", false, false);
                break;
            case 2:
                if (count > 1) data.DeleteWord(next(count));
                break;
            default:
                data.InsertWord(count, "e", false, false);
                break;
        }
        for (Level check : kLevels) {
            std::uint64_t first = 0;
            for (std::uint64_t p = 0; p < data.GetNumberOfPhrases(check); ++p) {
                const std::uint64_t words = data.GetPhrase(p, check)->GetWordCount();
                ASSERT_GT(words, 0u);
                for (std::uint64_t w = first; w < first + words; ++w) {
                    ASSERT_EQ(data.GetPhraseIndexFromWordIndex(w, check), p);
                    ASSERT_EQ(data.IsEndOfPhrase(w, check), w + 1 == first + words);
                }
                first += words;
            }
            ASSERT_EQ(first, data.GetNumberOfWords());
        }
        for (std::uint64_t w = 0; w < data.GetNumberOfWords(); ++w) {
            ASSERT_EQ(data.GetWordIndex(data.GetWord(w)), w);
        }
    }
}

// A plain list of (count, name) per level, edited by the rules directly and
// searched by adding counts from the front: the manager must agree with it
// on every lookup and every error, through broken partitions too (a deleted
// phrase leaves words no phrase covers).
class PlainPhrases {
public:
    struct Entry {
        std::uint64_t count;
        std::string name;  // empty: made by the manager, not yet named
    };

    // Covering phrase, its first word; false when not covered.
    bool Find(int level, std::uint64_t w, std::size_t& phrase, std::uint64_t& first) const {
        first = 0;
        for (phrase = 0; phrase < lists[level].size(); ++phrase) {
            if (w < first + lists[level][phrase].count) return true;
            first += lists[level][phrase].count;
        }
        return false;
    }

    std::vector<Entry> lists[3];
    std::uint64_t words = 0;
};

const char kUnknown[] = "StructuredText::DataManager::GetPhraseIndexFromWordIndex() Unknown error.";

TEST(StructuredTextDataManager, PhraseEditsAnywhereMatchAPlainRecount) {
    struct Case {
        std::uint32_t seed;
        int words;
        int steps;
        int delete_phrase_per_mille;
    };
    const Case cases[] = {
        {1, 1, 600, 0}, {7, 40, 800, 0}, {99, 300, 1500, 0}, {5, 20, 800, 15}, {31, 200, 1500, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        StructuredText text;
        StructuredText::DataManager& data = text.GetDataManager();
        PlainPhrases plain;
        std::uint32_t state = c.seed;
        auto next = [&](std::uint64_t bound) {
            state = state * 1103515245u + 12345u;
            return bound == 0 ? 0 : (state >> 8) % bound;
        };
        int named = 0;
        auto check = [&] {
            ASSERT_EQ(data.GetNumberOfWords(), plain.words);
            for (int level = 0; level < 3; ++level) {
                const Level l = kLevels[level];
                auto& list = plain.lists[level];
                ASSERT_EQ(data.GetNumberOfPhrases(l), list.size());
                for (std::size_t p = 0; p < list.size(); ++p) {
                    StructuredText::Phrase* phrase = data.GetPhrase(p, l);
                    ASSERT_EQ(phrase->GetWordCount(), list[p].count);
                    ASSERT_EQ(phrase->GetAttribute("name"), list[p].name);
                    if (list[p].name.empty()) {
                        list[p].name = "p" + std::to_string(++named);
                        phrase->SetAttribute("name", list[p].name);
                        phrase->SetFixed(named % 3 == 0);
                    }
                    ASSERT_EQ(phrase->IsFixed(), std::stoi(list[p].name.substr(1)) % 3 == 0);
                }
                for (std::uint64_t w = 0; w < plain.words; ++w) {
                    std::size_t p = 0;
                    std::uint64_t first = 0;
                    if (plain.Find(level, w, p, first)) {
                        ASSERT_EQ(data.GetPhraseIndexFromWordIndex(w, l), p);
                        ASSERT_EQ(data.IsEndOfPhrase(w, l), w + 1 == first + list[p].count);
                        ASSERT_EQ(data.IsPhraseBoundaryFixed(w, l),
                                  std::stoi(list[p].name.substr(1)) % 3 == 0);
                    } else {
                        ASSERT_EQ(ErrorOf<std::logic_error>([&] { data.GetPhraseIndexFromWordIndex(w, l); }),
                                  kUnknown);
                        ASSERT_EQ(ErrorOf<std::logic_error>([&] { data.IsEndOfPhrase(w, l); }),
                                  "StructuredText::DataManager::IsEndOfPhrase() Unknown error.");
                        ASSERT_EQ(ErrorOf<std::logic_error>([&] { data.IsPhraseBoundaryFixed(w, l); }),
                                  "StructuredText::DataManager::IsPhraseBoundaryFixed() Unknown error.");
                    }
                }
            }
        };

        for (int i = 0; i < c.words; ++i) {
            data.InsertWord(data.GetNumberOfWords(), "w", false, false);
            if (plain.words++ == 0) {
                for (auto& list : plain.lists) list.push_back({1, ""});
            } else {
                for (auto& list : plain.lists) list.back().count += 1;
            }
        }
        ASSERT_NO_FATAL_FAILURE(check());
        for (int step = 0; step < c.steps; ++step) {
            const int level = static_cast<int>(next(3));
            const Level l = kLevels[level];
            auto& list = plain.lists[level];
            const std::uint64_t roll = next(1000);
            if (roll < static_cast<std::uint64_t>(c.delete_phrase_per_mille)) {
                const std::size_t p = next(list.size() + 1);
                const std::string error = ErrorOf<std::out_of_range>([&] { data.DeletePhrase(p, l); });
                if (p < list.size()) {
                    ASSERT_EQ(error, "no error");
                    list.erase(list.begin() + static_cast<std::ptrdiff_t>(p));
                } else {
                    ASSERT_EQ(error, "StructuredText::DataManager::DeletePhrase() Index is out of range.");
                }
            } else if (roll < 450 && plain.words > 0) {
                const std::uint64_t w = next(plain.words);
                const bool end = next(2) == 0;
                std::size_t p = 0;
                std::uint64_t first = 0;
                const bool covered = plain.Find(level, w, p, first);
                const std::string error = ErrorOf<std::logic_error>([&] { data.SetEndOfPhrase(w, end, l); });
                if (!covered) {
                    ASSERT_EQ(error, "StructuredText::DataManager::SetEndOfPhrase() Unknown error.");
                } else {
                    ASSERT_EQ(error, "no error");
                    const std::uint64_t last = first + list[p].count - 1;
                    if (w == last && !end && p + 1 < list.size()) {
                        list[p + 1].count += list[p].count;
                        list.erase(list.begin() + static_cast<std::ptrdiff_t>(p));
                    } else if (w < last && end) {
                        list[p].count = w - first + 1;
                        list.insert(list.begin() + static_cast<std::ptrdiff_t>(p + 1), {last - w, ""});
                    }
                }
            } else if (roll < 700 || plain.words < 2) {
                // Mostly in the middle, sometimes at either end.
                const std::uint64_t index =
                    next(3) == 0 ? (next(2) == 0 ? 0 : plain.words) : next(plain.words + 1);
                std::string expected = "no error";
                std::vector<std::size_t> growing;
                if (plain.words > 0) {
                    for (int k = 0; k < 3 && expected == "no error"; ++k) {
                        std::size_t p = 0;
                        std::uint64_t first = 0;
                        if (index == plain.words && !plain.lists[k].empty()) {
                            p = plain.lists[k].size() - 1;
                        } else if (index == plain.words || !plain.Find(k, index, p, first)) {
                            expected = kUnknown;
                        }
                        growing.push_back(p);
                    }
                }
                ASSERT_EQ(ErrorOf<std::logic_error>([&] { data.InsertWord(index, "n", false, false); }),
                          expected);
                if (expected == "no error") {
                    if (plain.words == 0) {
                        for (auto& each : plain.lists) each.push_back({1, ""});
                    } else {
                        for (int k = 0; k < 3; ++k)
                            plain.lists[k][growing[static_cast<std::size_t>(k)]].count += 1;
                    }
                    ++plain.words;
                }
            } else {
                const std::uint64_t index = next(plain.words);
                std::string expected = "no error";
                for (int k = 0; k < 3 && expected == "no error"; ++k) {
                    std::size_t p = 0;
                    std::uint64_t first = 0;
                    if (!plain.Find(k, index, p, first)) {
                        expected = kUnknown;
                    } else if (plain.lists[k][p].count == 1) {
                        plain.lists[k].erase(plain.lists[k].begin() + static_cast<std::ptrdiff_t>(p));
                    } else {
                        plain.lists[k][p].count -= 1;
                    }
                }
                ASSERT_EQ(ErrorOf<std::logic_error>([&] { data.DeleteWord(index); }), expected);
                if (expected == "no error") --plain.words;
            }
            ASSERT_NO_FATAL_FAILURE(check());
        }
    }
}

}  // namespace
}  // namespace orvane2
