#include "src/frontend/smecab/smecab.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <unordered_set>

#include "common/text/utf8.h"
#include "nlp/langdata/phrase_mark.h"
#include "nlp/langdata/zu_vocabulary.h"
#include "nlp/text/segment_add_info.h"
#include "nlp/util/encoding.h"
#include "nlp/util/width.h"
#include "src/frontend/smecab/smecab_dics.h"
#include "src/frontend/smecab/smecab_feature_decoder.h"

namespace FE_SMecab {
namespace {

constexpr std::int64_t kForcedWordCost = -500000000;
constexpr std::int64_t kRubyPenalty = 500000000;
constexpr std::uint32_t kSpaceClass = 1;
constexpr std::size_t kMaxMatches = 256;

std::uint32_t DefaultClassOf(std::uint32_t info) noexcept { return (info >> 18) & 0xFF; }

std::string ToCp932(const std::string& utf8) { return nlp::Utf8ToCp932(utf8.data(), utf8.size(), " "); }

}  // namespace

int SMecabNodePool::Allocate(std::size_t count) {
    text.clear();
    text.reserve(SMecab::kTextCapacity + 1);
    nodes_.assign(count + 1, SMecabNode{});
    usable_ = count;
    used_ = 0;
    positions.assign(SMecab::kPositionCapacity + 1, SMecabPosition{});
    references.clear();
    references.reserve(SMecab::kReferenceCapacity);
    tags.clear();
    tags.reserve(SMecab::kTagCapacity);
    return 0;
}

void SMecabNodePool::Release() {
    nodes_.clear();
    positions.clear();
    references.clear();
    tags.clear();
    text.clear();
    usable_ = used_ = 0;
}

SMecabNode* SMecabNodePool::Push(std::uint16_t start, std::uint8_t user, std::uint8_t setNumber,
                                 std::uint16_t surfaceLength, std::uint16_t sourceLength) {
    if (used_ >= usable_) return nullptr;
    SMecabNode& n = nodes_[used_++];
    n = SMecabNode{};
    n.startPos = start;
    n.user = user;
    n.setNumber = setNumber;
    n.surfaceLength = surfaceLength;
    n.sourceLength = sourceLength;
    return &n;
}

SMecab::SMecab(const SMecabDics& dics, std::size_t nodeCount) {
    pool_.unknownLimit = 24;
    const int allocated = pool_.Allocate(nodeCount);
    if (allocated == 0 && lattice_.Reset() == 0) finder_.Bind(&pool_, &binding_);
    binding_.dics = &dics;
    limit_ = 2500;
}

SMecab::~SMecab() { pool_.Release(); }

int SMecabLattice::Reset() {
    count_ = 0;
    pool_.text.clear();
    bos_ = nullptr;
    rubySpans_.clear();
    return 0;
}

void SMecabLattice::ResetWindow() {
    pool_.ResetNodes();
    pool_.text.clear();
    pool_.references.clear();
    pool_.tags.clear();
    for (std::size_t i = 0; i < count_; ++i) pool_.positions[i] = SMecabPosition{};
    count_ = 0;
    rubySpans_.clear();
    nameSets_.assign(1, std::vector<std::string>(1, std::string()));
    SMecabPosition& start = pool_.positions[count_++];
    start.sourceOffset = 0;
    start.names = 0;
    start.kind = kPosWindowStart;
}

namespace {

using nlp::TextSegment;

// A replacement text that is all kana is a reading; its full-width
// katakana form (UTF-8), or empty when it is not one.
std::string KanaReading(const std::string& text) {
    std::string wide;
    for (std::size_t at = 0; at < text.size();) {
        const nlp::NormalizedChar c = nlp::NormalizeCharToFullWidth(text.data() + at, text.size() - at);
        if (c.consumed == 0) return std::string();
        wide += c.text;
        at += c.consumed;
    }
    std::string kata = nlp::HiraganaToKatakana(wide);
    for (std::size_t at = 0; at < kata.size();) {
        char32_t code = 0;
        const std::size_t n = sorvel::utf8::Decode(kata.data() + at, kata.size() - at, code);
        if (n == 0 || !((code >= 0x30A1 && code <= 0x30FA) || code == 0x30FC)) return std::string();
        at += n;
    }
    return kata;
}

}  // namespace

struct SMecabLattice::FillState {
    nlp::TextAttrs attrs;
    nlp::TextAttrs defaults;
    std::uint32_t names = 0;
    std::uint32_t lastClass = std::numeric_limits<std::uint32_t>::max();
    std::size_t resumeCount = 0;  // 0: no resume point yet
    std::size_t resumeOffset = 0;
    bool refused = false;
};

SMecabPosition* SMecabLattice::AddPosition(FillState& st, std::int32_t kind, std::int64_t source,
                                           std::int64_t segment) {
    // Room for this position and the closing one.
    if (count_ + 1 >= SMecab::kPositionCapacity) {
        st.refused = true;
        return nullptr;
    }
    SMecabPosition& p = pool_.positions[count_++];
    p.sourceOffset = source;
    p.segment = segment;
    p.text = pool_.text.size();
    p.length = 0;
    p.kind = kind;
    p.names = st.names;
    return &p;
}

bool SMecabLattice::AddChar(const SMecabDics& dics, FillState& st, const char* text, std::size_t length,
                            std::int64_t source, std::int64_t segment, std::size_t& consumed) {
    const nlp::NormalizedChar c = nlp::NormalizeCharToFullWidth(text, length);
    if (c.consumed == 0) {  // malformed rest
        consumed = length;
        return true;
    }
    consumed = c.consumed;
    if (c.text.empty()) return true;  // a deleted control character
    char32_t code = 0;
    sorvel::utf8::Decode(c.text.data(), c.text.size(), code);
    const std::uint32_t info = dics.CharInfo(code);
    const bool spaceAfter = st.attrs.readMode == 1 && DefaultClassOf(info) == 5;
    if (pool_.text.size() + c.text.size() + (spaceAfter ? 1 : 0) > SMecab::kTextCapacity) {
        st.refused = true;
        return false;
    }
    // A change of character class is a place where a later window may start.
    if (source >= 0 && DefaultClassOf(info) != st.lastClass) {
        st.resumeCount = count_;
        st.resumeOffset = static_cast<std::size_t>(source);
    }
    st.lastClass = DefaultClassOf(info);
    SMecabPosition* p = AddPosition(st, kPosChar, source, segment);
    if (p == nullptr) return false;
    p->length = c.text.size();
    p->charInfo = info;
    p->sourceText.assign(text, c.consumed);
    pool_.text += c.text;
    if (spaceAfter) pool_.text.push_back(' ');
    return true;
}

std::size_t SMecabLattice::Fill(const SMecabDics& dics, const SMecabSentence& sentence, std::size_t offset) {
    FillState st;
    if (sentence.startAttrs != nullptr) {
        st.attrs = *sentence.startAttrs;
    } else {
        st.attrs.readMode = sentence.readMode;
        st.attrs.contexts = sentence.dicNames.empty() ? std::vector<std::string>(1) : sentence.dicNames;
    }
    st.defaults = sentence.defaultAttrs != nullptr ? *sentence.defaultAttrs : st.attrs;
    const auto useNames = [&] {
        if (nameSets_.back() != st.attrs.contexts) nameSets_.push_back(st.attrs.contexts);
        st.names = static_cast<std::uint32_t>(nameSets_.size() - 1);
    };
    useNames();

    const std::string own;
    const TextSegment whole(
        nlp::kSegText, 0, sentence.length,
        std::make_unique<fe_commlangzu::TextAddInfo>(own, fe_commlangzu::TextAddInfo::kInput));
    const std::size_t segmentCount = sentence.segments != nullptr ? sentence.segments->size() : 1;
    std::size_t reached = offset;
    bool stop = false;
    // Adds the characters of text[from, to) of the sentence.
    const auto addOwn = [&](std::size_t from, std::size_t to) {
        while (from < to) {
            std::size_t used = 0;
            if (!AddChar(dics, st, sentence.text + from, to - from, static_cast<std::int64_t>(from), -1,
                         used))
                return false;
            from += used;
            reached = from;
        }
        return true;
    };
    // Adds the characters of a text that stands for segment `index`.
    const auto addSubstitute = [&](const std::string& text, std::size_t index) {
        for (std::size_t at = 0; at < text.size();) {
            std::size_t used = 0;
            if (!AddChar(dics, st, text.data() + at, text.size() - at, -1, static_cast<std::int64_t>(index),
                         used))
                return false;
            at += used;
        }
        return true;
    };

    for (std::size_t i = 0; i < segmentCount && !stop && !st.refused; ++i) {
        const TextSegment& seg = sentence.segments != nullptr ? (*sentence.segments)[i] : whole;
        if (seg.start > sentence.length) continue;
        const std::size_t segStart = static_cast<std::size_t>(seg.start);
        const std::size_t segEnd = segStart + static_cast<std::size_t>(std::min<std::uint64_t>(
                                                  seg.length, sentence.length - segStart));
        const auto* tagInfo = dynamic_cast<const fe_commlangzu::TagAddInfo*>(seg.info.get());
        if (offset > 0 && segEnd <= offset) {
            // Read by an earlier window: only its settings still count.
            if (tagInfo != nullptr && (seg.kind == nlp::kSegTag || seg.kind == nlp::kSegEosTag)) {
                nlp::TextAttrs::ApplyTag(st.attrs, tagInfo->tag, st.defaults);
                useNames();
            }
            continue;
        }
        const std::size_t from = std::max(segStart, offset);
        switch (seg.kind) {
            case nlp::kSegTag:
            case nlp::kSegEosTag: {
                if (tagInfo == nullptr) break;
                if (!nlp::TextAttrs::ApplyTag(st.attrs, tagInfo->tag, st.defaults)) {
                    stop = true;  // a tag the settings cannot take ends the window behind it
                    reached = segEnd;
                    break;
                }
                if (pool_.tags.size() < SMecab::kTagCapacity) {
                    SMecabPosition* p = AddPosition(st, kPosTag, static_cast<std::int64_t>(segStart),
                                                    static_cast<std::int64_t>(i));
                    if (p == nullptr) break;
                    p->tag = static_cast<std::int32_t>(pool_.tags.size());
                    pool_.tags.push_back({&tagInfo->tag, static_cast<std::int64_t>(segStart),
                                          static_cast<std::int64_t>(segEnd - segStart)});
                }
                useNames();
                break;
            }
            case nlp::kSegText:
            case nlp::kSegSentenceEnd:
            case nlp::kSegPause:
            case nlp::kSegKeyword: {
                const auto* info = dynamic_cast<const fe_commlangzu::TextAddInfo*>(seg.info.get());
                if (info == nullptr) break;
                if (info->source == fe_commlangzu::TextAddInfo::kInput) {
                    addOwn(from, segEnd);
                } else if (info->source == fe_commlangzu::TextAddInfo::kConverted) {
                    if (info->text.empty()) break;
                    // Phonetic input, converted to kana text: its marks are
                    // never words, so it bypasses the dictionary. A keyword's
                    // value is a reading only when it is all kana.
                    const bool kana = seg.kind != nlp::kSegKeyword;
                    if (!kana && KanaReading(info->text).empty()) {
                        // Not a reading: the dictionary reads it like the text.
                        addSubstitute(info->text, i);
                        break;
                    }
                    if (pool_.references.size() >= SMecab::kReferenceCapacity) {
                        st.refused = true;
                        break;
                    }
                    SMecabPosition* p = AddPosition(st, kPosReplacement, -1, static_cast<std::int64_t>(i));
                    if (p == nullptr) break;
                    p->reference = static_cast<std::int32_t>(pool_.references.size());
                    pool_.references.push_back({info->text.data(), info->text.size(), kana});
                    st.lastClass = std::numeric_limits<std::uint32_t>::max();
                } else {
                    addSubstitute(info->text, i);
                }
                break;
            }
            case nlp::kSegRuby: {
                const auto* ruby = dynamic_cast<const fe_commlangzu::RubyAddInfo*>(seg.info.get());
                if (ruby == nullptr || ruby->baseStart > seg.length ||
                    ruby->baseLength > seg.length - ruby->baseStart)
                    break;
                const std::size_t baseStart = segStart + static_cast<std::size_t>(ruby->baseStart);
                const std::size_t baseEnd =
                    std::min(baseStart + static_cast<std::size_t>(ruby->baseLength), segEnd);
                const std::size_t first = count_;
                const bool whole = from <= baseStart;
                if (!addOwn(std::max(from, baseStart), baseEnd)) break;
                if (whole && count_ > first && ruby->readingStart <= ruby->text.size()) {
                    const std::string reading =
                        KanaReading(ruby->text.substr(static_cast<std::size_t>(ruby->readingStart),
                                                      static_cast<std::size_t>(ruby->readingLength)));
                    SMecabRubySpan span;
                    span.reading = ToCp932(reading);
                    span.first = first;
                    span.last = count_ - 1;
                    span.index = ruby->index;
                    const auto at =
                        std::find_if(rubySpans_.begin(), rubySpans_.end(),
                                     [&](const SMecabRubySpan& r) { return r.first > span.first; });
                    rubySpans_.insert(at, std::move(span));
                }
                break;
            }
            case nlp::kSegKeywordEnd:
                if (pool_.text.size() + 1 > SMecab::kTextCapacity) {
                    st.refused = true;
                    break;
                }
                pool_.text.push_back(' ');
                break;
            default:
                break;
        }
        if (st.refused || stop) break;
        reached = std::max(reached, segEnd);
        if (seg.kind == nlp::kSegPause || seg.kind == nlp::kSegTag) {
            st.resumeCount = count_;
            st.resumeOffset = segEnd;
        }
    }
    if (st.refused && st.resumeCount > 1 && st.resumeCount < count_) {
        for (std::size_t i = st.resumeCount; i < count_; ++i) pool_.positions[i] = SMecabPosition{};
        count_ = st.resumeCount;
        std::size_t textEnd = 0;
        for (std::size_t i = count_; i-- > 0;) {
            const SMecabPosition& p = pool_.positions[i];
            if (p.kind == kPosChar) {
                textEnd = p.text + p.length;
                break;
            }
        }
        // Spaces written after the last kept character stay with it.
        while (textEnd < pool_.text.size() && pool_.text[textEnd] == ' ') ++textEnd;
        pool_.text.resize(std::min(textEnd, pool_.text.size()));
        rubySpans_.erase(std::remove_if(rubySpans_.begin(), rubySpans_.end(),
                                        [&](const SMecabRubySpan& r) { return r.last >= count_; }),
                         rubySpans_.end());
        reached = st.resumeOffset;
    }
    SMecabPosition& close = pool_.positions[count_++];
    close.sourceOffset = static_cast<std::int64_t>(reached);
    close.text = pool_.text.size();
    close.kind = kPosClose;
    close.names = st.names;
    return reached;
}

void SMecabLattice::LogPositions(std::string& out) const {
    for (std::size_t i = 0; i < count_; ++i) {
        const SMecabPosition& p = pool_.positions[i];
        out += ToCp932(pool_.text.substr(p.text, p.length));
        out += '\t';
        out += std::to_string(p.kind);
        out += '\t';
        out += std::to_string(p.sourceOffset);
        out += '\n';
    }
}

void SMecabLattice::LogReferences(std::string& out) const {
    for (std::size_t i = 0; i < count_; ++i) {
        const SMecabPosition& p = pool_.positions[i];
        if (p.reference < 0 || static_cast<std::size_t>(p.reference) >= pool_.references.size()) continue;
        const SMecabReference& r = pool_.references[static_cast<std::size_t>(p.reference)];
        out += std::to_string(i);
        out += '\t';
        out += ToCp932(std::string(r.text, r.length));
        out += '\n';
    }
}

bool SMecabLattice::StartAt(std::size_t p) {
    pool_.ResetNodes();
    // The node records are reused from the first: every list of the window
    // goes, also those after p that the last search filled (words that
    // ended beyond its end, its EOS), or BOS would be linked onto them.
    for (std::size_t i = 0; i < count_; ++i) pool_.positions[i].begin = pool_.positions[i].end = nullptr;
    bos_ = pool_.Push(static_cast<std::uint16_t>(p), 0, 0, 0, 0);
    if (bos_ == nullptr) return false;
    bos_->posId = 0;
    pool_.positions[p].begin = bos_;
    for (std::size_t q = p + 1; q < count_; ++q) {
        const SMecabPosition& pos = pool_.positions[q];
        if (pos.kind > kPosClose || pos.kind == kPosNoEnd) continue;
        if (DefaultClassOf(pos.charInfo) == kSpaceClass) continue;
        if (pos.length == 3 && pool_.text.compare(pos.text, 3, "\xE3\x80\x80") == 0) continue;
        bos_->endPos = static_cast<std::uint16_t>(q);
        bos_->endNext = pool_.positions[q].end;
        pool_.positions[q].end = bos_;
        // A window of only spaces has no word to start.
        return pos.kind != kPosClose;
    }
    return false;
}

std::size_t SMecabLattice::EndOf(std::size_t start, std::size_t bytes) const {
    const std::size_t target = pool_.positions[start].text + bytes;
    std::size_t q = start + 1;
    while (q + 1 < count_ && pool_.positions[q].text < target) ++q;
    return q;
}

namespace {

// The (surface, part-of-speech id) pairs already proposed at one position.
struct SeenKey {
    std::string_view surface;
    std::uint16_t posId;
    bool operator==(const SeenKey& o) const noexcept { return posId == o.posId && surface == o.surface; }
};
struct SeenHash {
    std::size_t operator()(const SeenKey& k) const noexcept {
        return std::hash<std::string_view>()(k.surface) * 31u + k.posId;
    }
};
using SeenSet = std::unordered_set<SeenKey, SeenHash>;

// One dictionary's matches at a position, pushed at the head of `head`.
// Pairs of surface and id already seen are hidden.
void LookupSet(const SMecabDicFile& set, bool user, std::uint8_t number, SMecabLattice& lattice,
               std::size_t pos, SMecabNodePool& pool, SMecabNode*& head, SeenSet& seen, bool& full) {
    const SMecabPosition& p = lattice.at(pos);
    const std::string& text = lattice.text();
    const std::size_t available = text.size() - p.text;
    PrefixMatch matches[kMaxMatches];
    const std::size_t found =
        std::min(set.CommonPrefixSearch(text.data() + p.text, available, matches, kMaxMatches), kMaxMatches);
    const auto& tokens = set.tokens();
    const auto& resolved = set.resolvedCosts();
    for (std::size_t m = 0; m < found && !full; ++m) {
        const std::size_t first = matches[m].value;
        const std::size_t run = TokenRunLength(tokens, first);
        const std::string_view surface(text.data() + p.text, matches[m].length);
        const std::size_t end = lattice.EndOf(pos, matches[m].length);
        std::size_t source = 0;
        for (std::size_t q = pos; q < end; ++q) source += lattice.at(q).sourceText.size();
        for (std::size_t t = first; t < first + run; ++t) {
            const SMecabToken& token = tokens[t];
            if (!seen.insert(SeenKey{surface, token.posId()}).second) continue;
            SMecabNode* n =
                pool.Push(static_cast<std::uint16_t>(pos), user ? 1 : 0, number,
                          static_cast<std::uint16_t>(matches[m].length), static_cast<std::uint16_t>(source));
            if (n == nullptr) {
                full = true;
                break;
            }
            n->posId = token.posId();
            // A user set's cost levels resolve to costs, however few tokens it has.
            n->wordCost = user && t < resolved.size() ? resolved[t] : token.cost;
            n->cform = token.cform;
            n->feature = token.feature;
            n->endPos = static_cast<std::uint16_t>(end);
            n->beginNext = head;
            head = n;
        }
    }
}

// One unknown word of `chars` characters from `pos`: a node per token of
// the list of the character's default class.
void ProposeUnknown(const SMecabDics& dics, SMecabLattice& lattice, std::size_t pos, std::size_t chars,
                    SMecabNodePool& pool, SMecabNode*& head, bool& full) {
    const std::size_t end = pos + chars;
    std::size_t source = 0;
    for (std::size_t q = pos; q < end; ++q) source += lattice.at(q).sourceText.size();
    // Buffer bytes up to the next character, spaces added after it included.
    const std::size_t bytes = lattice.at(end).text - lattice.at(pos).text;
    for (const SMecabToken& token : dics.UnknownTokens(DefaultClassOf(lattice.at(pos).charInfo))) {
        SMecabNode* n = pool.Push(static_cast<std::uint16_t>(pos), 0, 0, static_cast<std::uint16_t>(bytes),
                                  static_cast<std::uint16_t>(source));
        if (n == nullptr) {
            full = true;
            return;
        }
        n->posId = token.posId();
        n->wordCost = token.cost;
        n->cform = token.cform;
        n->feature = token.feature;
        n->endPos = static_cast<std::uint16_t>(end);
        n->beginNext = head;
        head = n;
    }
}

std::vector<std::string> SplitAlternatives(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('/', start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

}  // namespace

SMecabNode* SMecab::Lookup(const SMecabBinding& binding, SMecabLattice& lattice, std::size_t pos,
                           std::size_t last, SMecabNodePool& pool) {
    if (binding.dics == nullptr || pos == 0 || pos >= last) return nullptr;
    const SMecabDics& dics = *binding.dics;
    SMecabNode* head = nullptr;
    bool full = false;
    SeenSet seen(8);
    const SMecabPosition& p = lattice.at(pos);
    const std::vector<std::string>& names = lattice.Names(pos);
    for (std::size_t i = binding.users.size(); i-- > 0 && !full;) {
        const SMecabUserDic& u = binding.users[i];
        if (u.set == nullptr || std::find(names.begin(), names.end(), u.name) == names.end()) continue;
        LookupSet(*u.set, true, static_cast<std::uint8_t>(i), lattice, pos, pool, head, seen, full);
    }
    for (std::size_t s = dics.setCount(); s-- > 0 && !full;)
        LookupSet(dics.set(s), false, static_cast<std::uint8_t>(s + 1), lattice, pos, pool, head, seen, full);
    if (full) return head;

    const std::uint32_t c = p.charInfo;
    if (head != nullptr && !(c & 0x80000000u)) return head;
    if (pos + 1 == last) {
        ProposeUnknown(dics, lattice, pos, 1, pool, head, full);
        return head;
    }
    bool proposed = false;
    std::size_t group = 0;
    if (c & 0x40000000u) {
        std::size_t q = pos;
        while (q < last && (c & lattice.at(q).charInfo & 0x3FFFFu) != 0) ++q;
        group = q - pos;
        if (group > 0 && group <= pool.unknownLimit) {
            ProposeUnknown(dics, lattice, pos, group, pool, head, full);
            proposed = true;
        }
    }
    const std::size_t maxLength = (c >> 26) & 0xF;
    for (std::size_t len = 1; len <= maxLength && !full; ++len) {
        if (pos + len > last) break;
        if (len > 1 && (c & lattice.at(pos + len - 1).charInfo & 0x3FFFFu) == 0) break;
        if (len == group && proposed) continue;
        ProposeUnknown(dics, lattice, pos, len, pool, head, full);
        proposed = true;
    }
    if (!proposed && !full) ProposeUnknown(dics, lattice, pos, 1, pool, head, full);
    return head;
}

bool SMecab::NodeReadings(const SMecabBinding& binding, const SMecabNode& node, std::string& read,
                          std::string& pron) {
    if (node.posId == 0) return false;
    if (node.user) {
        if (node.setNumber >= binding.users.size() || binding.users[node.setNumber].set == nullptr)
            return false;
        return DecodeReadings(*binding.users[node.setNumber].set, node.feature, read, pron);
    }
    if (node.setNumber == 0 || binding.dics == nullptr || node.setNumber > binding.dics->setCount())
        return false;
    return DecodeReadings(binding.dics->set(node.setNumber - 1u), node.feature, read, pron);
}

namespace {

// The last position a node covers: the one before its end, tag and
// replacement positions in between left out.
std::size_t LastCovered(const SMecabLattice& lattice, const SMecabNode& n) {
    std::size_t q = n.endPos;
    while (q > n.startPos + 1u && lattice.at(q - 1).kind != kPosChar) --q;
    return q - 1;
}

// Whether the node, reading `read` bytes of the span's reading before it,
// agrees with the span: the alternatives that do are cleared in `keep`.
bool AgreesWithSpan(const std::vector<std::string>& reads, const std::vector<std::string>& prons,
                    const SMecabRubySpan& span, std::size_t read, bool endsSpan, std::uint64_t& keep,
                    std::size_t& advance) {
    keep = 0;
    bool any = false;
    for (std::size_t i = 0; i < reads.size() && i < 64; ++i) {
        for (const std::string* alt : {&reads[i], i < prons.size() ? &prons[i] : &reads[i]}) {
            if (alt->empty() || read + alt->size() > span.reading.size()) continue;
            if (span.reading.compare(read, alt->size(), *alt) != 0) continue;
            if (endsSpan && read + alt->size() != span.reading.size()) continue;
            if (!any) advance = alt->size();
            any = true;
            keep |= std::uint64_t{1} << i;
            break;
        }
    }
    return any;
}

}  // namespace

void SMecabPathFinder::CollectConstraints(const SMecabLattice& lattice, SMecabNode* following,
                                          SMecabConstraintMap& out) const {
    const auto& spans = lattice.rubySpans();
    if (spans.empty() || binding_ == nullptr) return;
    for (SMecabNode* q = following; q != nullptr; q = q->beginNext) {
        const std::size_t first = q->startPos;
        const std::size_t last = LastCovered(lattice, *q);
        for (std::size_t k = 0; k < spans.size(); ++k) {
            const SMecabRubySpan& span = spans[k];
            if (last < span.first || first > span.last) continue;  // outside this span
            SMecabConstraint refused;
            refused.number = span.index;
            refused.match = 0;
            std::string read, pron;
            // A word that crosses the span's edge, or has no reading of its
            // own, cannot read the ruby.
            if (first < span.first || last > span.last || !SMecab::NodeReadings(*binding_, *q, read, pron)) {
                out[q][nullptr] = refused;
                break;
            }
            const auto reads = SplitAlternatives(read);
            const auto prons = SplitAlternatives(pron);
            const bool endsSpan = last == span.last;
            const auto judge = [&](std::size_t done) {
                SMecabConstraint c = refused;
                std::uint64_t keep = 0;
                std::size_t advance = 0;
                if (!AgreesWithSpan(reads, prons, span, done, endsSpan, keep, advance)) return c;
                c.match = 1;
                c.span = endsSpan ? -1 : static_cast<std::int32_t>(k);
                c.read = static_cast<std::int32_t>(done + advance);
                if (reads.size() > 1) {
                    const std::uint64_t all =
                        reads.size() >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << reads.size()) - 1;
                    c.classBits = all & ~keep;
                }
                return c;
            };
            if (first == span.first) {
                out[q][nullptr] = judge(0);
            } else {
                // Inside the span: how much of the reading the predecessor read.
                auto& byPrev = out[q];
                for (const SMecabNode* s = lattice.at(first).end; s != nullptr; s = s->endNext) {
                    if (s->constraintFlag == 0 || s->constraintSpan != static_cast<std::int32_t>(k)) {
                        byPrev[s] = refused;
                        continue;
                    }
                    byPrev[s] = judge(static_cast<std::size_t>(s->constraintRead));
                }
            }
            break;
        }
    }
}

bool SMecabPathFinder::Connect(SMecabNode* preceding, SMecabNode* following,
                               const SMecabConstraintMap* constraints) const {
    if (preceding == nullptr || binding_ == nullptr || binding_->dics == nullptr) return false;
    const SMecabDics& dics = *binding_->dics;
    const bool checked = constraints != nullptr && !constraints->empty();
    bool any = false;
    for (SMecabNode* q = following; q != nullptr; q = q->beginNext) {
        const std::int64_t w = q->wordCost == -32768 ? kForcedWordCost : q->wordCost;
        const std::map<const SMecabNode*, SMecabConstraint>* own = nullptr;
        if (checked) {
            const auto it = constraints->find(q);
            if (it != constraints->end()) own = &it->second;
        }
        SMecabNode* best = nullptr;
        std::int64_t bestTotal = 0;
        SMecabConstraint bestConstraint;
        for (SMecabNode* s = preceding; s != nullptr; s = s->endNext) {
            SMecabConstraint c;
            if (own != nullptr) {
                auto it = own->find(s);
                if (it == own->end()) it = own->find(nullptr);
                if (it != own->end()) c = it->second;
            }
            const std::int64_t penalty = c.match == 0 ? kRubyPenalty : 0;
            const std::int64_t total =
                s->pathCost + w + dics.ConnectionCost(s->posId, q->posId) + q->extraCost + penalty;
            if (best == nullptr || total < bestTotal ||
                (total == bestTotal && s->pathCost < best->pathCost)) {
                best = s;
                bestTotal = total;
                bestConstraint = c;
            }
        }
        q->prev = best;
        q->next = nullptr;
        q->pathCost = bestTotal;
        q->constraint = bestConstraint.number;
        q->constraintFlag = bestConstraint.match;
        q->constraintSpan = bestConstraint.span;
        q->constraintRead = bestConstraint.read;
        q->classBits |= bestConstraint.classBits;
        any = any || best != nullptr;
    }
    return any;
}

std::size_t SMecabPathFinder::FindBestPath(SMecabLattice& lattice, std::size_t a) {
    if (lattice.count() == 0 || pool_ == nullptr || binding_ == nullptr) return a;
    SMecabNode* eos = pool_->Push(0, 0, 0, 0, 0);
    if (eos == nullptr) return a;
    eos->posId = 0;
    const std::size_t last = lattice.count() - 1;
    std::size_t eosPos = last;
    SMecabConstraintMap constraints;
    for (std::size_t pos = a; pos < last; ++pos) {
        if (lattice.at(pos).kind == kPosClose) {
            eosPos = pos;
            break;
        }
        if (lattice.at(pos).end == nullptr) continue;
        SMecabNode* nodes = SMecab::Lookup(*binding_, lattice, pos, last, *pool_);
        if (nodes == nullptr) {
            eosPos = pos <= 1 ? 1 : pos;
            break;
        }
        for (SMecabNode* n = nodes; n != nullptr; n = n->beginNext) {
            std::size_t end = n->endPos;
            while (end < last && (lattice.at(end).kind == kPosNoEnd || lattice.at(end).kind > kPosClose))
                ++end;
            n->endPos = static_cast<std::uint16_t>(end);
            n->endNext = lattice.at(end).end;
            lattice.at(end).end = n;
        }
        lattice.at(pos).begin = nodes;
        constraints.clear();
        CollectConstraints(lattice, nodes, constraints);
        Connect(lattice.at(pos).end, nodes, &constraints);
    }
    eos->startPos = eos->endPos = static_cast<std::uint16_t>(eosPos);
    lattice.at(eosPos).begin = eos;
    for (std::size_t q = eosPos + 1; q-- > 0;) {
        if (lattice.at(q).end != nullptr) {
            Connect(lattice.at(q).end, eos);
            break;
        }
    }
    for (SMecabNode* n = eos; n->prev != nullptr; n = n->prev) n->prev->next = n;
    return eosPos;
}

void SMecab::ConvertNode(const SMecabNode& node, fe_commlangzu::ZuMorph& morph) const {
    const SMecabPosition& start = lattice_.at(node.startPos);
    const std::string surface = lattice_.text().substr(start.text, node.surfaceLength);
    morph.surface = ToCp932(surface);
    if (start.sourceOffset >= 0) {
        morph.srcOffset = start.sourceOffset;
        morph.srcLength = node.sourceLength;
    } else {
        morph.srcSegment = start.segment;  // a substitute text: its segment stands for it
    }
    std::string source;
    for (std::size_t q = node.startPos; q < node.endPos && q < lattice_.count(); ++q)
        source += lattice_.at(q).sourceText;
    morph.srcText = ToCp932(source);
    morph.srcTextDiffers = source != surface;
    // Only a user word dictionary's node names an entry of the binding's
    // list: its reading is the user's and no later stage re-reads it (a
    // number written there stays as the user wrote it). System words,
    // digits among them, are left to the number reader.
    morph.entryFlag = node.user != 0;
    morph.rubyFlag = node.constraint >= 0 && node.constraintFlag != 0;

    if (node.user && node.posId != 0) {
        const SMecabUserDic& u = binding_.users.at(node.setNumber);
        if (u.set != nullptr) FillMorph(*u.set, node.feature, node.cform, node.classBits, morph);
    } else if (!node.user && node.setNumber != 0 && node.posId != 0) {
        FillMorph(binding_.dics->set(node.setNumber - 1u), node.feature, node.cform, node.classBits, morph);
    } else if (node.setNumber == 0 && node.wordCost > 0) {
        morph.posId = fe_commlangzu::VocabularyId(fe_commlangzu::Vocabulary::Pos, 1);
        morph.base = morph.surface;
        // An unknown word of kana (a ruby read by its reading, say) reads as
        // it is written.
        const std::string kana = ToCp932(KanaReading(surface));
        const std::string read = kana.empty() ? std::string("\x81\x96") : kana;
        morph.ParseYomiFeature(read, read, "accent=*:accent_con=*");
    }
}

void SMecab::DumpLattice(std::string& out) const {
    for (std::size_t pos = 0; pos < lattice_.count(); ++pos) {
        for (const SMecabNode* n = lattice_.at(pos).begin; n != nullptr; n = n->beginNext) {
            if (n == lattice_.bos() || n->posId == 0) continue;
            fe_commlangzu::ZuMorph morph;
            ConvertNode(*n, morph);
            out += morph.surface + "\t" + morph.GetRead() + "\t" + morph.GetPron() + "\t" + morph.srcText +
                   "\t" + std::to_string(n->wordCost) + "\t" + std::to_string(n->pathCost) + "\n";
        }
    }
}

void SMecab::TakePendingTags(fe_commlangzu::ZuMorph& morph) {
    morph.tags.insert(morph.tags.end(), pendingTags_.begin(), pendingTags_.end());
    pendingTags_.clear();
}

namespace {

// Settings written in parentheses ("(Spd SPEED=5)") steer the speaker, not
// the reading; they are left out of the kana pieces.
std::string WithoutSettings(const std::string& cp932) {
    std::string out;
    out.reserve(cp932.size());
    for (std::size_t i = 0; i < cp932.size();) {
        const unsigned char c = static_cast<unsigned char>(cp932[i]);
        if (c == '(') {
            const std::size_t close = cp932.find(')', i);
            if (close != std::string::npos) {
                i = close + 1;
                continue;
            }
        }
        const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        const std::size_t step = lead && i + 1 < cp932.size() ? 2 : 1;
        out.append(cp932, i, step);
        i += step;
    }
    return out;
}

bool IsUnderMark(const std::string& mark) { return !mark.empty() && mark[0] == '_'; }

}  // namespace

void SMecab::AppendKanaMorphs(const std::string& utf8, std::int64_t segment,
                              std::vector<fe_commlangzu::ZuMorph>& morphs) {
    if (kanaTexts_ == nullptr) return;
    kanaTexts_->push_back(std::make_shared<const std::string>(WithoutSettings(ToCp932(utf8))));
    const std::string& kana = *kanaTexts_->back();
    fe_commlangzu::PhraseMarkParser parser;
    parser.Parse(kana);
    const std::size_t first = morphs.size();
    for (const fe_commlangzu::PhraseMarkPiece& piece : parser.pieces()) {
        // "_" groups belong to the pause mark before them ("$2" "_2" is "$2_2").
        if (piece.length == 0 && IsUnderMark(piece.mark) && morphs.size() > first) {
            fe_commlangzu::ZuMorph& last = morphs.back();
            if (last.tagPiece.length == 0 && fe_commlangzu::PhraseMarkClass(last.tagPiece.mark) != 3) {
                last.tagPiece.mark += piece.mark;
                last.tagPiece.endMark = piece.endMark;
                last.surface = last.tagPiece.mark;
                last.base = last.srcText = last.surface;
                continue;
            }
        }
        fe_commlangzu::ZuMorph morph;
        morph.tagPiece = piece;
        morph.surface = piece.length > 0 ? std::string(piece.text, piece.length) : piece.mark;
        morph.base = morph.surface;
        morph.srcSegment = segment;
        morph.srcText = morph.surface;
        morph.posId = fe_commlangzu::VocabularyId(fe_commlangzu::Vocabulary::Pos, 1);
        if (piece.length > 0) {
            // A kana piece reads as it is written.
            morph.btypeId = 24;
            morph.ParseYomiFeature(morph.surface, morph.surface, "accent=*:accent_con=*");
        } else {
            morph.btypeId = 25;  // a mark: it carries its mark text, no reading
        }
        TakePendingTags(morph);
        morphs.push_back(std::move(morph));
    }
}

void SMecab::ConvertBetween(std::size_t from, std::size_t to, std::vector<fe_commlangzu::ZuMorph>& morphs) {
    for (std::size_t q = from; q < to && q < lattice_.count(); ++q) {
        const SMecabPosition& p = lattice_.at(q);
        if (p.kind == kPosTag && p.tag >= 0 && static_cast<std::size_t>(p.tag) < pool_.tags.size()) {
            pendingTags_.push_back(pool_.tags[static_cast<std::size_t>(p.tag)].tag);
        } else if (p.kind == kPosReplacement && p.reference >= 0 &&
                   static_cast<std::size_t>(p.reference) < pool_.references.size()) {
            const SMecabReference& r = pool_.references[static_cast<std::size_t>(p.reference)];
            const std::string text(r.text, r.length);
            if (r.kana) {
                AppendKanaMorphs(text, p.segment, morphs);
                continue;
            }
            // A keyword's reading: one morpheme read as it says.
            fe_commlangzu::ZuMorph morph;
            morph.surface = ToCp932(text);
            morph.base = morph.surface;
            morph.srcSegment = p.segment;
            morph.srcText = morph.surface;
            morph.posId = fe_commlangzu::VocabularyId(fe_commlangzu::Vocabulary::Pos, 1);
            const std::string reading = ToCp932(KanaReading(text));
            morph.ParseYomiFeature(reading, reading, "accent=*:accent_con=*");
            TakePendingTags(morph);
            morphs.push_back(std::move(morph));
        }
    }
}

std::size_t SMecab::ConvertPath(std::size_t, std::size_t end, std::vector<fe_commlangzu::ZuMorph>& morphs,
                                std::vector<std::int32_t>& values) {
    SMecabNode* bos = lattice_.bos();
    if (bos == nullptr) return end;
    std::size_t previous = bos->startPos;
    for (SMecabNode* n = bos->next; n != nullptr; n = n->next) {
        if (n->startPos > end) return n->startPos;
        ConvertBetween(previous + 1, n->startPos, morphs);
        if (n->next == nullptr) break;  // EOS
        fe_commlangzu::ZuMorph morph;
        ConvertNode(*n, morph);
        TakePendingTags(morph);
        morphs.push_back(std::move(morph));
        // A ruby the path could not read: the caller reads it by its reading.
        if (n->constraintFlag == 0 && n->constraint >= 0 &&
            std::find(values.begin(), values.end(), n->constraint) == values.end())
            values.push_back(n->constraint);
        previous = n->startPos;
    }
    return end;
}

void SMecab::AnalyzeSentence(SMecabAnalysisResult& result, const SMecabSentence& sentence,
                             std::vector<fe_commlangzu::ZuMorph>& morphs, SMecabSentenceFlags* flags,
                             ISmecabLogger* nodeLog, ISmecabLogger* positionLog, ISmecabLogger* textLog) {
    const std::size_t before = morphs.size();
    pendingTags_.clear();
    kanaTexts_ = &result.kanaTexts;
    std::size_t offset = 0;
    std::size_t stopped = 0;
    std::int64_t stopOffset = 0;
    std::int64_t firstChar = -1;
    std::int64_t charBytes = 0;
    std::string log;
    for (;;) {
        lattice_.ResetWindow();
        const std::size_t reached = lattice_.Fill(*binding_.dics, sentence, offset);
        for (std::size_t i = 0; i < lattice_.count(); ++i) {
            const SMecabPosition& p = lattice_.at(i);
            if (p.kind != kPosChar || p.sourceOffset < 0) continue;
            if (firstChar < 0) firstChar = p.sourceOffset;
            charBytes += static_cast<std::int64_t>(p.sourceText.size());
        }
        if (positionLog != nullptr) {
            log.clear();
            lattice_.LogPositions(log);
            positionLog->Write(log);
        }
        if (textLog != nullptr) {
            log.clear();
            lattice_.LogReferences(log);
            textLog->Write(log);
        }
        if (reached == offset) {
            result.status = 2;
            break;
        }
        const bool lastWindow = reached >= sentence.length;
        const std::size_t count = lattice_.count();
        bool searched = false;
        for (std::size_t start = 0; lattice_.StartAt(start);) {
            searched = true;
            const std::size_t searchEnd = finder_.FindBestPath(lattice_, start);
            if (nodeLog != nullptr) {
                log.clear();
                DumpLattice(log);
                nodeLog->Write(log);
            }
            if (searchEnd <= start || (searchEnd == start + 1 && count > 2 && searchEnd + 1 < count)) {
                result.status = 2;
                break;
            }
            stopped = ConvertPath(start, searchEnd, morphs, result.values);
            if (stopped < searchEnd) {
                result.status = 1;
                break;
            }
            if (searchEnd + 1 >= count) break;
            start = searchEnd - 1;
        }
        // A window without a word (only spaces) still hands on its tags and
        // replacement readings.
        if (!searched) ConvertBetween(1, count, morphs);
        stopOffset = lattice_.at(std::min(stopped, count - 1)).sourceOffset;
        if (result.status != 0 || lastWindow) break;
        offset = reached;
    }
    if (morphs.size() == before) {
        // Nothing to analyse (only spaces or tags): one empty morpheme stands for it.
        fe_commlangzu::ZuMorph morph;
        morph.srcOffset = firstChar >= 0 ? firstChar : 0;
        morph.srcLength = charBytes;
        TakePendingTags(morph);
        morphs.push_back(std::move(morph));
    } else if (!pendingTags_.empty()) {
        // Tags after the last morpheme are kept on it, as standing after it.
        morphs.back().tagsAfter += pendingTags_.size();
        TakePendingTags(morphs.back());
    }
    result.endOffset = result.status == 1 ? stopOffset : static_cast<std::int64_t>(sentence.length);
    kanaTexts_ = nullptr;
    if (flags != nullptr) {
        if (sentence.endOfParagraph) flags->paragraph = 1;
        if (sentence.breakMark || result.status == 1) flags->boundary = 8;
    }
}

}  // namespace FE_SMecab
