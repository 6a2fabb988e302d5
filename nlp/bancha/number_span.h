// The working record of one number-expression search: where the expression
// starts, its signs and prefix counters, the number proper, the counter or
// word that follows it, and where the next search resumes.
#pragma once

#include <string>

namespace fe_commlangzu {
class SentenceWork;
class ZuChunk;
class ZuMorph;
}  // namespace fe_commlangzu

namespace fe_bancha::bancha {

class BangouRC;

// Part-of-speech ids the number stage tests.
inline constexpr unsigned kNumberPosId = 0x1060000;   // 名詞-数
inline constexpr unsigned kCounterPosId = 0x1090700;  // 名詞-接尾-助数詞
inline constexpr unsigned kPrefixPosId = 0x2030000;   // 接頭詞-数接続

struct NumberSpan {
    using Morph = fe_commlangzu::ZuMorph;

    explicit NumberSpan(const BangouRC& r) : rules(&r) {}
    void Clear();

    // Searches `chunk` from `from` for the next expression; false when none.
    bool FindNext(const fe_commlangzu::ZuChunk& chunk, Morph* from);
    // The position right after the expression.
    Morph* AfterEnd() const { return counter != nullptr ? counter : follower != nullptr ? follower : resume; }
    // Surfaces of the number proper.
    std::string Text() const;
    // Surfaces from the counter up to the follower or resume point.
    std::string CounterText() const;
    std::string PrefixText() const;
    std::string SignText() const;
    std::string FollowerText() const;
    void ReplaceNumberStart(Morph* m);
    // Moves prefix counters (currency signs) behind the number.
    void MovePrefixCurrency(fe_commlangzu::SentenceWork& work);

    const BangouRC* rules;
    Morph* start = nullptr;
    Morph* resume = nullptr;
    Morph* prefixStart = nullptr;
    Morph* signStart = nullptr;
    Morph* numberStart = nullptr;
    Morph* counter = nullptr;
    Morph* follower = nullptr;
    bool notPlain = false;
    // The counter is a morpheme made by the reader, not one of the input.
    bool counterMade = false;

private:
    bool HasNoClass(const std::string& surface) const;
    void FollowerTest(Morph* q, Morph* skippedSpace);
};

}  // namespace fe_bancha::bancha
