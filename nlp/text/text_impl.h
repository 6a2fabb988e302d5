// The input text of one analysis job: cuts it into analysis units and
// annotated segments, following the inline tags that change the text
// settings. The caller's text is not copied and must outlive the object;
// only a text with bytes that are not well-formed characters of its encoding
// is copied, with each such byte replaced by a space (offsets unchanged), so
// that the rest of the text is still read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "nlp/api/nlp.h"
#include "nlp/text/str_matcher.h"
#include "nlp/text/text_attr_state.h"
#include "nlp/text/text_attrs.h"

namespace nlp {

struct TextCreateParams;
class KeywordDics;

using RubyDecision = std::pair<std::int32_t, std::int32_t>;  // {ruby index, 1 = read the reading}

struct TextCursor {
    std::uint64_t position = 0;
    bool sentenceClosed = true;
    TextAttrs attrs;
    std::vector<RubyDecision> rubyDecisions;
};

struct SentenceInput {
    const char* text = nullptr;  // the whole text
    std::int32_t encoding = 0;
    std::uint64_t position = 0;
    std::uint64_t length = 0;
    TextAttrState state;
};

struct AdvanceResult {
    std::uint64_t consumed = 0;
    bool skipRegion = false;
    std::vector<RubyDecision> rubyDecisions;
};

class TextImpl final : public IText {
public:
    TextImpl(const char* text, std::size_t byteLength, const TextCreateParams& record);

    std::size_t GetPosition() const override { return current_.position; }
    bool IsAtEnd() const override { return current_.position >= length_; }
    const char* GetText() const override { return text_; }
    std::size_t GetLength() const override { return length_; }
    tts::TextEncoding GetEncoding() const override { return static_cast<tts::TextEncoding>(encoding_); }
    const tts::Toi* GetDefaultToi() const override { return &defaultToi_; }
    const tts::ReadPtn* GetDefaultReadMode() const override { return &defaultReadPtn_; }
    const std::vector<std::string>* GetDefaultContexts() const override { return &defaults_.contexts; }
    tts::EosWaitLast GetDefaultEosWaitLast() const override {
        return static_cast<tts::EosWaitLast>(defaults_.eosWaitLast);
    }
    const tts::Toi* GetToi() const override { return &currentToi_; }
    const tts::ReadPtn* GetReadMode() const override { return &currentReadPtn_; }
    const std::vector<std::string>* GetContexts() const override { return &current_.attrs.contexts; }
    tts::EosWaitLast GetEosWaitLast() const override {
        return static_cast<tts::EosWaitLast>(current_.attrs.eosWaitLast);
    }
    const char* GetTagOpenMark(std::size_t i) const override;
    std::size_t GetTagOpenMarkCount() const override { return tagOpenMarks_.size(); }
    const char* GetTagCloseMark(std::size_t i) const override;
    std::size_t GetTagCloseMarkCount() const override { return tagCloseMarks_.size(); }

    // The next unit, with the keyword dictionaries applied (may be null).
    SentenceInput GetCurrentInput(const KeywordDics* keywordDics);
    // Moves past what the analysis consumed; always true.
    bool Advance(const AdvanceResult& result);

    const TextAttrs& defaults() const { return defaults_; }

private:
    struct Unit {
        std::vector<TextSegment> segments;
        std::uint64_t consumed = 0;
        bool atEnd = false;
        bool cut = false;
    };

    Unit SegmentUnit();
    // A tag at absolute offset `at` whose whole length must stay within `limit`.
    std::optional<TextSegment> ReadTagSegment(std::uint64_t at, std::uint64_t limit) const;
    // Ruby notation at absolute offset `at`: one segment, or three when read
    // by its reading. Offsets are relative to `at`; total length in `length`.
    bool ReadRubySegments(std::uint64_t at, std::int32_t index, bool reading, std::vector<TextSegment>& out,
                          std::uint64_t& length) const;
    void ApplyTagsInRange(std::uint64_t from, std::uint64_t bytes);
    void SkipRegion();
    void SyncViews();

    std::int32_t encoding_;
    std::uint64_t sizeLimit_;
    TextAttrs defaults_;
    std::vector<std::string> tagOpenMarks_;
    std::vector<std::string> tagCloseMarks_;
    bool rubyEnabled_;
    std::string rubyOpen_, rubySeparator_, rubyClose_;
    detail::DelimiterSet delimiters_;
    const char* text_;
    std::uint64_t length_;
    TextCursor current_;
    TextCursor next_;
    tts::Toi defaultToi_, currentToi_;
    tts::ReadPtn defaultReadPtn_{}, currentReadPtn_{};
    // The temporary ruby keyword dictionary, made at the first unit.
    std::shared_ptr<const KeywordDics> rubyDics_;
};

}  // namespace nlp

namespace nlp::stages {

// The text object of one input.
IText* CreateTextObject(const char* text, std::size_t length, const TextCreateParams& record);

}  // namespace nlp::stages
