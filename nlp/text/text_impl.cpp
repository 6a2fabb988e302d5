#include "nlp/text/text_impl.h"

#include <algorithm>
#include <limits>

#include "nlp/text/text_create_params.h"
#include "nlp/text/format_runs.h"
#include "nlp/text/inline_tag.h"
#include "nlp/text/keyword_apply.h"
#include "nlp/text/prompt_tags.h"
#include "nlp/text/ruby_keywords.h"
#include "nlp/text/text_chars.h"
#include "nlp/util/encoding.h"

namespace nlp {

namespace {

using fe_commlangzu::IgnoredAddInfo;
using fe_commlangzu::TagAddInfo;
using fe_commlangzu::TextAddInfo;

constexpr std::uint64_t kUnbounded = std::numeric_limits<std::uint64_t>::max();

std::unique_ptr<TextAddInfo> OwnText() {
    return std::make_unique<TextAddInfo>(std::string(), TextAddInfo::kInput);
}

TextAttrs DefaultsFrom(const TextCreateParams& r) {
    TextAttrs a;
    a.format = r.toi.format;
    a.altText = r.toi.alternative;
    a.hasAlt = r.toi.hasAlternative != 0;
    a.readMode = static_cast<std::int32_t>(r.readPtn.mode);
    a.contexts = NormalizeNameList(r.contexts);
    a.eosWaitLast = static_cast<std::int32_t>(r.eosWaitLast);
    a.creationFlag = r.lastFlag;
    return a;
}

bool EndsSentence(const std::vector<TextSegment>& segs) {
    return !segs.empty() && (segs.back().kind == kSegSentenceEnd || segs.back().kind == kSegEosTag);
}

bool TagIsValid(const InlineTag& tag) {
    switch (tag.type) {
        case kTagToi:
            return SelectTextFormat(tag.GetAttr(kAttrType)) != 6;
        case kTagContext:
            return tag.IsValidContext();
        case kTagReadPtn:
            return SelectReadMode(tag.GetAttr(kAttrType)) <= 2;
        case kTagWait: {
            const char* waitLast = tag.GetAttr(kAttrWaitLast);
            return tag.GetAttr(kAttrMsec) && (!waitLast || *waitLast == '\0');
        }
        case kTagEosWaitLast:
            return tag.IsValidEosWaitLast();
        default:
            return true;
    }
}

const InlineTag* TagOf(const TextSegment& s) {
    auto* t = dynamic_cast<const TagAddInfo*>(s.info.get());
    return t ? &t->tag : nullptr;
}

}  // namespace

TextImpl::TextImpl(const char* text, std::size_t byteLength, const TextCreateParams& record)
    : encoding_(static_cast<std::int32_t>(record.encoding)),
      sizeLimit_(record.sizeLimit),
      defaults_(DefaultsFrom(record)),
      tagOpenMarks_(record.tagOpenMarks),
      tagCloseMarks_(record.tagCloseMarks),
      rubyEnabled_(record.rubyEnabled),
      rubyOpen_(record.rubyEnabled ? record.rubyMarker : std::string()),
      rubySeparator_(record.rubyEnabled ? record.rubyOpen : std::string()),
      rubyClose_(record.rubyEnabled ? record.rubyClose : std::string()),
      delimiters_(encoding_, tagOpenMarks_, tagCloseMarks_, rubyOpen_, rubySeparator_, rubyClose_),
      text_(text),
      length_(text ? byteLength : 0) {
    current_.attrs = defaults_;
    next_ = current_;
    // The caller's bytes are read in place (analysis elements point into
    // them), so the text ends before its first invalid character.
    length_ = ValidTextPrefix(text_, length_, encoding_);
    defaultToi_ = record.toi;
    defaultReadPtn_ = record.readPtn;
    SyncViews();
}

void TextImpl::SyncViews() {
    currentToi_.format = current_.attrs.format;
    currentToi_.alternative = current_.attrs.altText;
    currentToi_.hasAlternative = current_.attrs.hasAlt ? 1 : 0;
    currentReadPtn_.mode = static_cast<std::uint64_t>(current_.attrs.readMode);
}

const char* TextImpl::GetTagOpenMark(std::size_t i) const {
    return i < tagOpenMarks_.size() ? tagOpenMarks_[i].c_str() : nullptr;
}

const char* TextImpl::GetTagCloseMark(std::size_t i) const {
    return i < tagCloseMarks_.size() ? tagCloseMarks_[i].c_str() : nullptr;
}

std::optional<TextSegment> TextImpl::ReadTagSegment(std::uint64_t at, std::uint64_t limit) const {
    const char* p = text_ + at;
    const std::uint64_t avail = length_ - at;
    const std::size_t k = detail::MatchAny(delimiters_.tagOpen, p, avail);
    if (k == 0) return std::nullopt;
    std::uint64_t j = k;
    std::size_t m = 0;
    while (j < avail) {
        m = detail::MatchAny(delimiters_.tagClose, p + j, avail - j);
        if (m) break;
        j += TextCharLength(p + j, avail - j, encoding_);
    }
    if (m == 0) return TextSegment(kSegIgnored, 0, avail, std::make_unique<IgnoredAddInfo>());
    const std::uint64_t total = j + m;
    InlineTag tag = InlineTag::Parse(std::string(p + k, j - k));
    if (total > limit || !TagIsValid(tag))
        return TextSegment(kSegIgnored, 0, total, std::make_unique<IgnoredAddInfo>());
    const std::int32_t kind = tag.type == kTagEos      ? kSegEosTag
                              : tag.type == kTagConcat ? kSegConcatTag
                                                       : kSegTag;
    return TextSegment(kind, 0, total, std::make_unique<TagAddInfo>(std::move(tag)));
}

bool TextImpl::ReadRubySegments(std::uint64_t at, std::int32_t index, bool reading,
                                std::vector<TextSegment>& out, std::uint64_t& length) const {
    const char* p = text_ + at;
    const std::uint64_t avail = length_ - at;
    const std::size_t open = detail::MatchAny(delimiters_.rubyOpen, p, avail);
    if (open == 0) return false;
    std::uint64_t sep = 0, sepLen = 0, close = 0, closeLen = 0;
    for (std::uint64_t j = open; j < avail; j += TextCharLength(p + j, avail - j, encoding_)) {
        if (std::size_t c = detail::MatchAny(delimiters_.rubyClose, p + j, avail - j)) {
            close = j;
            closeLen = c;
            break;
        }
        if (sepLen == 0)
            if (std::size_t s = detail::MatchAny(delimiters_.rubySeparator, p + j, avail - j)) {
                sep = j;
                sepLen = s;
            }
    }
    if (closeLen == 0 || sepLen == 0 || sep == open || close == sep + sepLen) return false;
    length = close + closeLen;
    if (reading) {
        out.emplace_back(kSegIgnored, 0, sep + sepLen, std::make_unique<IgnoredAddInfo>(true));
        out.emplace_back(kSegText, sep + sepLen, close - sep - sepLen, OwnText());
        out.emplace_back(kSegIgnored, close, closeLen, std::make_unique<IgnoredAddInfo>(true));
    } else {
        auto info = std::make_unique<fe_commlangzu::RubyAddInfo>();
        info->index = index;
        info->text.assign(p, avail);
        info->baseStart = open;
        info->baseLength = sep - open;
        info->readingStart = sep + sepLen;
        info->readingLength = close - sep - sepLen;
        out.emplace_back(kSegRuby, 0, length, std::move(info));
    }
    return true;
}

TextImpl::Unit TextImpl::SegmentUnit() {
    Unit unit;
    auto& segs = unit.segments;
    const std::uint64_t base = current_.position;
    const char* rest = text_ + base;
    const std::uint64_t n = length_ - base;
    const std::uint64_t room = sizeLimit_;
    TextAttrs attrs = current_.attrs;
    std::int32_t rubyIndex = 0;
    auto roomAt = [&](std::uint64_t o) { return o < room ? room - o : 0; };
    auto fmt = [&]() { return std::clamp(attrs.format, 0, 3); };
    auto add = [&](std::int32_t kind, std::uint64_t start, std::uint64_t len,
                   std::unique_ptr<fe_commlangzu::SegmentAddInfo> info) {
        segs.emplace_back(kind, start, len, std::move(info));
    };
    auto isDecided = [&](std::int32_t r) {
        return std::any_of(current_.rubyDecisions.begin(), current_.rubyDecisions.end(),
                           [&](const RubyDecision& d) { return d.first == r && d.second == 1; });
    };
    std::uint64_t o = 0;
    while (o < n) {
        const int f = fmt();
        if (EndsSentence(segs) && detail::MatchAny(delimiters_.sentenceEnds[f], rest + o, n - o) == 0) {
            auto concat = ReadTagSegment(base + o, room);
            if (!concat || concat->kind != kSegConcatTag) break;
        }
        if (auto tag = ReadTagSegment(base + o, roomAt(o))) {
            const std::uint64_t len = tag->length;
            tag->start = o;
            // A tag longer than the room is a unit of its own (read as
            // ignored); its settings still hold for the units after it.
            if (o == 0 && room < len) {
                if (const auto whole = ReadTagSegment(base, kUnbounded))
                    if (const InlineTag* t = TagOf(*whole)) TextAttrs::ApplyTag(attrs, *t, defaults_);
                segs.push_back(std::move(*tag));
                o = len;
                break;
            }
            if (o + len > room) break;
            if (const InlineTag* t = TagOf(*tag)) TextAttrs::ApplyTag(attrs, *t, defaults_);
            segs.push_back(std::move(*tag));
            o += len;
            continue;
        }
        if (rubyEnabled_) {
            std::vector<TextSegment> ruby;
            std::uint64_t len = 0;
            if (ReadRubySegments(base + o, rubyIndex, isDecided(rubyIndex), ruby, len)) {
                if (o == 0 && room < len) {
                    add(kSegIgnored, 0, len, std::make_unique<IgnoredAddInfo>());
                    o = len;
                    break;
                }
                if (o + len > room) break;
                for (auto& s : ruby) {
                    s.start += o;
                    segs.push_back(std::move(s));
                }
                ++rubyIndex;
                o += len;
                continue;
            }
        }
        if (std::size_t l = detail::MatchAny(delimiters_.unitStarts[f], rest + o, n - o)) {
            if (o > 0) {
                // A second zero-length end here would never move on.
                if (!segs.empty() && segs.back().kind == kSegSentenceEnd && segs.back().length == 0 &&
                    segs.back().start == o)
                    break;
                add(kSegSentenceEnd, o, 0, OwnText());
                continue;
            }
            add(kSegText, 0, l, OwnText());
            o = l;
            continue;
        }
        if (std::size_t l = detail::MatchAny(delimiters_.sentenceEnds[f], rest + o, n - o)) {
            add(kSegSentenceEnd, o, l, OwnText());
            o += l;
            continue;
        }
        if (std::size_t l = detail::MatchAny(delimiters_.pauses[f], rest + o, n - o)) {
            add(kSegPause, o, l, OwnText());
            o += l;
            continue;
        }
        std::uint64_t p = o;
        while (p < n) {
            if (p > o) {
                const char* q = rest + p;
                const std::uint64_t a = n - p;
                if (detail::MatchAny(delimiters_.sentenceEnds[f], q, a) ||
                    detail::MatchAny(delimiters_.pauses[f], q, a) ||
                    detail::MatchAny(delimiters_.unitStarts[f], q, a) ||
                    detail::MatchAny(delimiters_.tagOpen, q, a) ||
                    (rubyEnabled_ && detail::MatchAny(delimiters_.rubyOpen, q, a)))
                    break;
            }
            const std::size_t c = TextCharLength(rest + p, n - p, encoding_);
            // A unit holds at least one whole character, even when a tiny
            // limit is smaller than it.
            if (p + c > room && (p > 0 || room == 0)) break;
            p += c;
        }
        if (p == o) {
            if (segs.empty()) {
                add(kSegIgnored, o, n - o, std::make_unique<IgnoredAddInfo>());
                o = n;
            }
            break;
        }
        add(kSegText, o, p - o, OwnText());
        o = p;
    }
    unit.consumed = o;
    unit.atEnd = o == n;
    unit.cut = !segs.empty() && !unit.atEnd && !EndsSentence(segs);
    next_.position = base + o;
    next_.sentenceClosed = !unit.cut;
    next_.attrs = attrs;
    next_.rubyDecisions.clear();
    for (std::size_t i = segs.size(); i-- > 1;)
        if (segs[i].kind == kSegSentenceEnd && segs[i - 1].kind == kSegSentenceEnd) {
            segs[i].kind = kSegIgnored;
            segs[i].info = std::make_unique<IgnoredAddInfo>();
        }
    return unit;
}

SentenceInput TextImpl::GetCurrentInput(const KeywordDics* keywordDics) {
    Unit unit = SegmentUnit();
    const std::string bytes(text_ + current_.position, unit.consumed);
    std::int32_t skipRegion = 0;
    std::vector<TextSegment> segments =
        ConvertFormatRuns(SplitFormatRuns(unit.segments, current_.attrs, defaults_), unit.segments, bytes,
                          encoding_, skipRegion);
    ResolvePromptTags(segments);
    SentenceInput in;
    in.text = text_;
    in.encoding = encoding_;
    in.position = current_.position;
    in.length = next_.position - current_.position;
    TextAttrState state(bytes.data(), bytes.size(), encoding_, unit.cut, !current_.sentenceClosed,
                        current_.position == 0, unit.atEnd, skipRegion, std::move(segments), current_.attrs,
                        defaults_);
    in.state = state.ToUtf8();
    if (keywordDics) ApplyContainer(*keywordDics, in.state);
    if (rubyEnabled_) {
        if (!rubyDics_) {
            const std::string utf8 =
                encoding_ == 1 ? Cp932ToUtf8(text_, length_, " ") : std::string(text_, length_);
            rubyDics_ = std::make_shared<const KeywordDics>(
                RubyKeywordDics(utf8, rubyOpen_, rubySeparator_, rubyClose_));
        }
        ApplyContainer(*rubyDics_, in.state, true);
    }
    return in;
}

void TextImpl::ApplyTagsInRange(std::uint64_t from, std::uint64_t bytes) {
    std::uint64_t o = 0;
    while (o < bytes && from + o < length_) {
        auto seg = ReadTagSegment(from + o, kUnbounded);
        if (!seg) {
            ++o;
            continue;
        }
        if (const InlineTag* t = TagOf(*seg)) TextAttrs::ApplyTag(current_.attrs, *t, defaults_);
        o += seg->length;
    }
}

void TextImpl::SkipRegion() {
    std::uint64_t o = 0;
    const std::uint64_t from = current_.position;
    while (from + o < length_) {
        auto seg = ReadTagSegment(from + o, kUnbounded);
        if (!seg) {
            ++o;
            continue;
        }
        if (const InlineTag* t = TagOf(*seg)) {
            TextAttrs::ApplyTag(current_.attrs, *t, defaults_);
            if (t->type == kTagRevert || (t->type == kTagToi && SelectTextFormat(t->GetAttr(kAttrType)) != 6))
                break;
        }
        o += seg->length;
    }
    current_.position += o;
    current_.sentenceClosed = true;
}

bool TextImpl::Advance(const AdvanceResult& result) {
    if (!result.rubyDecisions.empty()) {
        current_.rubyDecisions.insert(current_.rubyDecisions.end(), result.rubyDecisions.begin(),
                                      result.rubyDecisions.end());
        next_ = current_;
        return true;
    }
    // Nothing consumed would read the same unit for ever: take it whole.
    if (result.consumed > 0 && current_.position + result.consumed < next_.position) {
        ApplyTagsInRange(current_.position, result.consumed);
        current_.position += result.consumed;
        current_.sentenceClosed = false;
        current_.rubyDecisions.clear();
    } else {
        current_ = next_;
    }
    if (result.skipRegion) SkipRegion();
    SyncViews();
    return true;
}

}  // namespace nlp
