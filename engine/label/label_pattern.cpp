/*
 * Turns wildcard label patterns into numbered sets of fixed field values, tests split labels
 * against those sets, and reads and writes them as streams. A pattern's text goes through the
 * pool's analyzer into a scratch context, and the fields found non-empty there become one
 * LabelPattern, whose position in the pool is its id. Lists hold such ids and ask the pool to
 * match them. The pool therefore needs its analyzer before new texts are added, and must be loaded
 * before the lists that refer to it.
 */
#include "engine/label/label_pattern.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "engine/foundation/engine_log.h"
#include "engine/foundation/exceptions.h"
#include "engine/foundation/stored_vector_reader.h"

namespace orvane2 {

namespace {
constexpr const char* kBrokenPattern = "Filed to load LabelPattern from stream.";
}  // namespace

// Equal texts share one id, found through the trie without a second analysis. A refused text is
// not remembered, so adding it again analyses and logs it again.
std::uint32_t LabelPattern::AddPattern(LabelPatternPool& pool, const std::string& text) {
    if (text.empty()) throw std::invalid_argument("LabelPattern::AddPattern() Pattern string is empty.");
    std::uint32_t id = 0;
    if (pool.texts_.Get(text, &id)) {
        // A stored pool is outside data; its trie must not name a missing id.
        if (id >= pool.patterns_.size())
            throw std::logic_error("LabelPattern::AddPattern() Pattern pool is broken.");
        return id;
    }
    if (pool.analyzer_ == nullptr)
        throw std::logic_error("LabelPattern::AddPattern() Label analyzer is not set.");
    // The stored form ends each field text at a NUL, so a text holding one
    // would make a voice whose stored copy cannot be read back.
    if (text.find('\0') != std::string::npos) return kInvalidPatternId;
    // Keeps kInvalidPatternId from becoming the id of a real pattern.
    if (pool.patterns_.size() >= kInvalidPatternId)
        throw std::overflow_error("LabelPattern::AddPattern() Too many patterns.");
    auto pattern = std::make_unique<LabelPattern>();
    const std::uint64_t delimiters = pool.analyzer_->GetDelimiters().size();
    const std::uint64_t fields = delimiters == 0 ? 0 : delimiters - 1;
    // The scratch context is shared by all additions to the pool. Emptying it first matters
    // because the analyzer reports only fixed fields: a value left from an earlier pattern would
    // become a condition of this one.
    pool.scratch_.Clear();
    pool.scratch_.GetFields().resize(fields);
    std::string reason;
    if (!pool.analyzer_->AnalyzePattern(text, pool.scratch_, &reason)) {
        OutputLog(kLogError, "label pattern \"%s\" refused: %s", text.c_str(), reason.c_str());
        return kInvalidPatternId;
    }
    // An empty field was covered by a wildcard and sets no condition. With the format "*-*+*", the
    // text "*-a+*" leaves fields 0 and 2 empty and stores just field 1 = "a".
    for (std::uint64_t i = 0; i < fields; ++i) {
        const std::string& field = pool.scratch_[i];
        if (!field.empty()) pattern->Set(static_cast<std::uint32_t>(i), field);
    }
    id = static_cast<std::uint32_t>(pool.patterns_.size());
    // Room first, so that the list cannot fail once the trie knows the text.
    if (pool.patterns_.size() == pool.patterns_.capacity())
        pool.patterns_.reserve(std::max<std::size_t>(16, pool.patterns_.size() * 2));
    // The pattern stays owned by the unique_ptr while the trie grows, so a throw here frees it.
    pool.texts_.Add(text, id);
    pool.patterns_.push_back(pattern.release());
    return id;
}

void LabelPattern::SetField(std::uint64_t index, const std::string& value) {
    // Without this check the cast would wrap: index 4294967296 would overwrite field 0.
    if (index > 0xFFFFFFFFu) return;  // no label format has that many fields
    Set(static_cast<std::uint32_t>(index), value);
}

// Keeps indices_ and texts_ parallel, entry k of one belonging to entry k of the other, with at
// most one entry per field. An empty text removes the field's condition, so no empty text is
// stored.
void LabelPattern::Set(std::uint32_t index, const std::string& text) {
    const auto at = std::find(indices_.begin(), indices_.end(), index);
    if (at != indices_.end()) {
        // Taken before the erase below, which invalidates the iterator.
        const auto k = at - indices_.begin();
        if (text.empty()) {
            indices_.erase(at);
            texts_.erase(texts_.begin() + k);
        } else {
            texts_[k] = text;
        }
    } else if (!text.empty()) {
        indices_.push_back(index);
        texts_.push_back(text);
    }
}

void LabelPattern::Clear() noexcept {
    indices_.clear();
    texts_.clear();
}

// All stored fields must agree; a pattern without any accepts every label. A `?` in the pattern
// stands for exactly one byte, so "a?" matches "ab" but neither "a" nor "abc".
bool LabelPattern::Match(const AnalyzedContext& label) const {
    for (std::size_t k = 0; k < indices_.size(); ++k) {
        const std::uint32_t index = indices_[k];
        // A label with too few fields fails to match instead of being read past its end.
        if (index >= label.GetSize()) return false;
        const std::string& field = label[index];
        const std::string& wanted = texts_[k];
        if (field == wanted) continue;
        if (field.size() != wanted.size()) return false;
        for (std::size_t c = 0; c < wanted.size(); ++c)
            if (wanted[c] != field[c] && wanted[c] != '?') return false;
    }
    return true;
}

// Reads into local vectors and swaps them in once everything has been checked, so a failed read
// leaves the pattern empty, not half filled.
IInputStream& LabelPattern::FromStream(IInputStream& stream) {
    Clear();
    std::uint32_t count = 0;
    stream.ReadValue(count);
    // A pattern without fields is stored as the count alone, with no text length after it.
    if (count == 0) return stream;
    std::vector<std::uint32_t> indices;
    ReadStoredVector(stream, count, indices);
    std::uint32_t length = 0;
    stream.ReadValue(length);
    if (length == 0) throw StreamException(kBrokenPattern);
    std::vector<char> bytes;
    ReadStoredVector(stream, length, bytes);
    // Exactly `count` texts, each ended by NUL, must fill the block.
    std::vector<std::string> texts;
    texts.reserve(count);
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\0') continue;
        if (texts.size() == count) throw StreamException(kBrokenPattern);
        texts.emplace_back(bytes.data() + start, i - start);
        start = i + 1;
    }
    // The second test catches text after the last NUL: for the bytes "a", NUL, "b", start stops at
    // 2 while the size is 3.
    if (texts.size() != count || start != bytes.size()) throw StreamException(kBrokenPattern);
    indices_.swap(indices);
    texts_.swap(texts);
    return stream;
}

// Writes the count, the indices, the byte length of the text block, then the texts. Fields 2 = "a"
// and 5 = "sil" give 2, 2, 5, 6 and the six bytes of both texts with their NULs.
IOutputStream& LabelPattern::ToStream(IOutputStream& stream) {
    if (indices_.size() > 0xFFFFFFFFu) throw std::overflow_error("LabelPattern::ToStream() Too many fields.");
    const auto count = static_cast<std::uint32_t>(indices_.size());
    stream.WriteValue(count);
    if (count == 0) return stream;
    for (std::uint32_t index : indices_) stream.WriteValue(index);
    // Summed in 64 bits so that a total beyond the 32-bit length field is noticed and not wrapped.
    std::uint64_t length = 0;
    for (const std::string& text : texts_) length += text.size() + 1;
    if (length > 0xFFFFFFFFu) throw std::overflow_error("LabelPattern::ToStream() Pattern is too long.");
    stream.WriteValue(static_cast<std::uint32_t>(length));
    const char nul = '\0';
    for (const std::string& text : texts_) {
        ByteArrayWriter(text.data(), text.size()).ToStream(stream);
        stream.Write1(&nul);
    }
    return stream;
}

LabelPatternPool::~LabelPatternPool() { Clear(); }

// The pool owns its patterns through raw pointers, which are freed here. Ids handed out earlier
// become invalid; the analyzer stays set.
void LabelPatternPool::Clear() noexcept {
    for (LabelPattern* pattern : patterns_) delete pattern;
    patterns_.clear();
    texts_.Clear();
    scratch_.Clear();
}

const LabelPattern& LabelPatternPool::GetPattern(std::uint32_t id) const {
    if (id >= patterns_.size()) throw std::out_of_range("invalid vector subscript");
    return *patterns_[id];
}

// An unknown id, kInvalidPatternId included, matches nothing, whereas GetPattern throws for it.
bool LabelPatternPool::Match(std::uint32_t id, const AnalyzedContext& label) const {
    return id < patterns_.size() && patterns_[id]->Match(label);
}

IInputStream& LabelPatternPool::FromStream(IInputStream& stream) {
    try {
        texts_.FromStream(stream);
        std::uint32_t count = 0;
        stream.ReadValue(count);
        // Patterns already held are refilled in place, so only the surplus is deleted.
        while (patterns_.size() > count) {
            delete patterns_.back();
            patterns_.pop_back();
        }
        // Missing patterns are made one by one as their bytes arrive.
        for (std::uint32_t i = 0; i < count; ++i) {
            if (i == patterns_.size()) {
                auto pattern = std::make_unique<LabelPattern>();
                pattern->FromStream(stream);
                patterns_.push_back(pattern.release());
            } else {
                patterns_[i]->FromStream(stream);
            }
        }
    } catch (...) {
        // Never leave a trie that names patterns we do not hold.
        Clear();
        throw;
    }
    return stream;
}

// Patterns go out in id order, since the ids in the trie written before them are positions in this
// list.
IOutputStream& LabelPatternPool::ToStream(IOutputStream& stream) {
    texts_.ToStream(stream);
    const auto count = static_cast<std::uint32_t>(patterns_.size());
    stream.WriteValue(count);
    for (LabelPattern* pattern : patterns_) pattern->ToStream(stream);
    return stream;
}

// One matching pattern is enough, while within a pattern every field must match. An empty list
// matches no label.
bool LabelPatternList::Match(const AnalyzedContext& label) const {
    if (pool_ == nullptr) return false;
    for (std::uint32_t id : ids_)
        if (pool_->Match(id, label)) return true;
    return false;
}

IInputStream& LabelPatternList::FromStream(IInputStream& stream) {
    ids_.clear();
    std::uint32_t count = 0;
    stream.ReadValue(count);
    std::vector<std::uint32_t> ids;
    ReadStoredVector(stream, count, ids);
    // Without a pool the size is 0, so only an empty list can be loaded.
    const std::uint32_t size = pool_ != nullptr ? pool_->GetSize() : 0;
    for (std::uint32_t id : ids)
        if (id >= size)
            throw StreamException("LabelPatternList::FromStream() Pattern index is out of range.");
    ids_.swap(ids);
    return stream;
}

IOutputStream& LabelPatternList::ToStream(IOutputStream& stream) {
    const auto count = static_cast<std::uint32_t>(ids_.size());
    stream.WriteValue(count);
    for (std::uint32_t id : ids_) stream.WriteValue(id);
    return stream;
}

}  // namespace orvane2
