#pragma once
#include <string>
#include <vector>

namespace orvane2 {

// One mora of the kana inventory: how it is written, its katakana
// pronunciation and its mora count.
struct KanaMora {
    std::string kana;
    std::string pron;
    int morae;
};

// Katakana morae and their hiragana spellings.
const std::vector<KanaMora>& KanaMoraList();
// The longest inventory entry that starts `text` at `pos`, or null.
const KanaMora* MatchKanaMora(const std::string& text, size_t pos);
// Morae of a katakana pronunciation (characters that start no entry count
// for nothing).
int CountKanaMorae(const std::string& text);
// True when `text` is exactly one inventory entry.
bool IsSingleKanaMora(const std::string& text);

struct SymbolPron {
    std::string symbol;
    std::string pron;
};
const std::vector<SymbolPron>& SymbolPronList();

// Readings that depend on the words around: a node whose surface is
// `surface` (and, when given, whose previous node's surface is one of
// `previous` and whose next node's pos_group2 is `nextGroup2`) reads `pron`.
struct ContextPron {
    std::string surface;
    std::vector<std::string> previous;
    std::string nextGroup2;
    std::string pron;
    // When not empty, the next node's pronunciation must begin with one of these.
    std::vector<std::string> nextPronStarts = {};
};
const std::vector<ContextPron>& ContextPronList();

// Devoicing candidates, each with the morae before which its vowel devoices.
struct DevoicingRule {
    std::vector<std::string> candidates;
    std::vector<std::string> before;
};
const std::vector<DevoicingRule>& DevoicingRules();

}  // namespace orvane2
