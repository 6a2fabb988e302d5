// Annotations owned by text segments: how a stretch of the input is read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "nlp/text/inline_tag.h"

namespace fe_commlangzu {

class SegmentAddInfo {
public:
    virtual ~SegmentAddInfo() = default;
    virtual std::unique_ptr<SegmentAddInfo> Clone() const = 0;
    // A copy whose texts are converted between encodings 0 and 1.
    virtual std::unique_ptr<SegmentAddInfo> Reencode(std::int32_t from, std::int32_t to) const = 0;
};

class NoAddInfo final : public SegmentAddInfo {
public:
    std::unique_ptr<SegmentAddInfo> Clone() const override;
    std::unique_ptr<SegmentAddInfo> Reencode(std::int32_t from, std::int32_t to) const override;
};

class IgnoredAddInfo final : public SegmentAddInfo {
public:
    explicit IgnoredAddInfo(bool f = false) : flag(f) {}
    std::unique_ptr<SegmentAddInfo> Clone() const override;
    std::unique_ptr<SegmentAddInfo> Reencode(std::int32_t from, std::int32_t to) const override;
    bool flag;  // set for the marks around a ruby read by its reading
};

class TextAddInfo final : public SegmentAddInfo {
public:
    enum Source : std::int32_t { kConverted = 0, kSubstitute = 1, kInput = 2 };
    TextAddInfo(std::string t, std::int32_t s) : text(std::move(t)), source(s) {}
    std::unique_ptr<SegmentAddInfo> Clone() const override;
    std::unique_ptr<SegmentAddInfo> Reencode(std::int32_t from, std::int32_t to) const override;
    std::string text;
    std::int32_t source;
};

class TagAddInfo final : public SegmentAddInfo {
public:
    explicit TagAddInfo(nlp::InlineTag t) : tag(std::move(t)) {}
    std::unique_ptr<SegmentAddInfo> Clone() const override;
    std::unique_ptr<SegmentAddInfo> Reencode(std::int32_t from, std::int32_t to) const override;
    nlp::InlineTag tag;
};

class RubyAddInfo final : public SegmentAddInfo {
public:
    std::unique_ptr<SegmentAddInfo> Clone() const override;
    std::unique_ptr<SegmentAddInfo> Reencode(std::int32_t from, std::int32_t to) const override;
    std::int32_t index = 0;
    std::string text;  // from the open mark to the end of the input
    std::uint64_t baseStart = 0, baseLength = 0, readingStart = 0, readingLength = 0;
};

}  // namespace fe_commlangzu
