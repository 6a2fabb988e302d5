#include "engine/hmm/hmm_stream.h"

#include "engine/foundation/exceptions.h"
#include "engine/foundation/stream_serializers.h"
#include "engine/foundation/string_tokenizer.h"
#include "engine/foundation/string_utility.h"

namespace orvane2 {

namespace {

// The single range of a key, or false when absent or listed more than once.
bool SingleRange(const VoicePositionTable& table, const std::string& key, VoiceRange& range) {
    const auto it = table.find(key);
    if (it == table.end() || it->second.size() != 1) return false;
    range = it->second[0];
    return true;
}

// A tree key may be absent (no trees) or name one range.
bool TreeRange(const VoicePositionTable& table, const std::string& key, VoiceRange& range) {
    const auto it = table.find(key);
    if (it == table.end()) {
        range = VoiceRange(0, 0);
        return true;
    }
    return SingleRange(table, key, range);
}

}  // namespace

HmmStream::HmmStream(LabelPatternPool* pool) : pool_(pool), model_(pool), available_range_model_(pool) {}

HmmStream::~HmmStream() = default;

void HmmStream::Clear() {
    name_.clear();
    vector_length_ = 0;
    window_count_ = 0;
    window_.Clear();
    msd_ = false;
    model_.ClearTrees();
    available_range_ = false;
    available_range_model_.ClearTrees();
    modifiers_.clear();
    options_.clear();
}

bool HmmStream::Load(IInputRandomAccessStream& stream, bool enciphered, const VoicePositionTable& table) {
    const std::string tag = "[" + name_ + "]";
    const auto windows = table.find("STREAM_WIN" + tag);
    if (windows == table.end() || windows->second.size() != window_count_) return false;
    if (!window_.Load(stream, enciphered, windows->second)) return false;
    VoiceRange pdf, tree;
    if (!SingleRange(table, "STREAM_PDF" + tag, pdf) || !TreeRange(table, "STREAM_TREE" + tag, tree)) {
        return false;
    }
    if (!model_.Load(stream, enciphered, pdf, tree, vector_length_, window_count_, msd_)) return false;
    if (!available_range_) return true;
    if (!SingleRange(table, "AVAILABLE_RANGE_PDF" + tag, pdf) ||
        !TreeRange(table, "AVAILABLE_RANGE_TREE" + tag, tree)) {
        return false;
    }
    return available_range_model_.Load(stream, enciphered, pdf, tree, vector_length_, 1, false);
}

bool HmmStream::ParseOptions(const std::string& text) {
    StringTokenizer pieces(text, ",", true);
    for (const std::string& piece : pieces.GetTokens()) {
        StringTokenizer pair(piece, "=", false);
        if (pair.GetCount() != 2) return false;
        std::string key = pair.GetToken(0);
        std::string value = pair.GetToken(1);
        Trim(key);
        Trim(value);
        if (!options_.emplace(key, value).second) return false;
    }
    return true;
}

void ReadModifiers(IInputStream& stream, LabelPatternPool* pool, uint64_t value_count,
                   std::vector<std::unique_ptr<HmmVoiceModifier>>& out) {
    out.clear();
    const uint32_t count = stream.ReadValue<uint32_t>();
    for (uint32_t i = 0; i < count; ++i) {
        auto modifier = std::make_unique<HmmVoiceModifier>(pool);
        modifier->FromStream(stream);
        if (!modifier->FitsVectorLength(value_count)) {
            out.clear();
            throw StreamException("HmmVoiceModifier::FromStream() Rule does not fit its vector.");
        }
        out.push_back(std::move(modifier));
    }
}

void WriteModifiers(IOutputStream& stream, const std::vector<std::unique_ptr<HmmVoiceModifier>>& list) {
    stream.WriteValue<uint32_t>(static_cast<uint32_t>(list.size()));
    for (const auto& modifier : list) modifier->ToStream(stream);
}

IOutputStream& HmmStream::ToStream(IOutputStream& stream) {
    StreamWritableString(name_).ToStream(stream);
    stream.WriteValue(vector_length_);
    stream.WriteValue(window_count_);
    window_.ToStream(stream);
    stream.WriteValue<uint8_t>(msd_ ? 1 : 0);
    model_.ToStream(stream);
    stream.WriteValue<uint8_t>(available_range_ ? 1 : 0);
    available_range_model_.ToStream(stream);
    WriteModifiers(stream, modifiers_);
    StreamWritableMap<std::string, std::string>(options_).ToStream(stream);
    return stream;
}

IInputStream& HmmStream::FromStream(IInputStream& stream) { return FromStream(stream, true); }

IInputStream& HmmStream::FromStream(IInputStream& stream, bool with_windows) {
    Clear();
    StreamReadableString(name_).FromStream(stream);
    stream.ReadValue(vector_length_).ReadValue(window_count_);
    // The windows keep their own binary form; they must be the ones counted.
    if (with_windows) {
        window_.FromStream(stream);
        if (window_.GetWindowCount() != window_count_) {
            Clear();
            throw StreamException("HmmStream::FromStream() Window count does not match the windows.");
        }
    }
    msd_ = stream.ReadValue<uint8_t>() != 0;
    model_.FromStream(stream);
    available_range_ = stream.ReadValue<uint8_t>() != 0;
    available_range_model_.FromStream(stream);
    ReadModifiers(stream, pool_, 2ull * vector_length_ * window_count_, modifiers_);
    StreamReadableMap<std::string, std::string>(options_).FromStream(stream);
    return stream;
}

}  // namespace orvane2
