#include "engine/hmm/hmm_voice.h"

#include <cstring>
#include <limits>
#include <stdexcept>

#include "engine/foundation/exceptions.h"
#include "engine/foundation/stream_decryptor.h"
#include "engine/foundation/stream_serializers.h"
#include "engine/foundation/stream_tokenizer.h"
#include "engine/foundation/string_tokenizer.h"
#include "engine/foundation/string_utility.h"

namespace orvane2 {

namespace {

// Header lines end with a line feed only; a carriage return stays in the line.
class HeaderLines {
public:
    explicit HeaderLines(IInputStream& header) : tokens_(&header, "\n") {}
    bool Next(std::string& line) {
        if (!tokens_.Next()) return false;
        line = tokens_.GetToken();
        return true;
    }

private:
    StreamTokenizer tokens_;
};

uint32_t ToUInt32(const std::string& value) { return static_cast<uint32_t>(StringToUInt64(value)); }

}  // namespace

void HmmVoice::GlobalOptions::Clear() {
    hts_voice_version.clear();
    sampling_frequency = frame_period = num_states = num_streams = 0;
    stream_type.clear();
    fullcontext_format.clear();
    fullcontext_version.clear();
    comment.clear();
}

bool HmmVoice::GlobalOptions::Load(IInputStream& header) {
    Clear();
    HeaderLines lines(header);
    std::string line;
    while (lines.Next(line)) {
        if (line == "[STREAM]") {
            return sampling_frequency != 0 && frame_period != 0 && num_states != 0 && num_streams != 0;
        }
        const size_t colon = line.find(':');
        if (colon == std::string::npos) return false;
        const std::string key = line.substr(0, colon);
        const std::string value = line.substr(colon + 1);
        if (key == "HTS_VOICE_VERSION") {
            hts_voice_version = value;
        } else if (key == "SAMPLING_FREQUENCY") {
            sampling_frequency = ToUInt32(value);
        } else if (key == "FRAME_PERIOD") {
            frame_period = ToUInt32(value);
        } else if (key == "NUM_STATES") {
            num_states = ToUInt32(value);
        } else if (key == "NUM_STREAMS") {
            num_streams = ToUInt32(value);
        } else if (key == "STREAM_TYPE") {
            stream_type = value;
        } else if (key == "FULLCONTEXT_FORMAT") {
            fullcontext_format = value;
        } else if (key == "FULLCONTEXT_VERSION") {
            fullcontext_version = value;
        } else if (key == "COMMENT") {
            comment = value;
        } else if (key != "GV_OFF_CONTEXT" && key != "FORCED_SHIFT") {
            return false;
        }
    }
    return false;
}

IOutputStream& HmmVoice::GlobalOptions::ToStream(IOutputStream& stream) {
    StreamWritableString(hts_voice_version).ToStream(stream);
    stream.WriteValue(sampling_frequency)
        .WriteValue(frame_period)
        .WriteValue(num_states)
        .WriteValue(num_streams);
    StreamWritableString(stream_type).ToStream(stream);
    StreamWritableString(fullcontext_format).ToStream(stream);
    StreamWritableString(fullcontext_version).ToStream(stream);
    StreamWritableString(comment).ToStream(stream);
    return stream;
}

IInputStream& HmmVoice::GlobalOptions::FromStream(IInputStream& stream) {
    StreamReadableString(hts_voice_version).FromStream(stream);
    stream.ReadValue(sampling_frequency).ReadValue(frame_period).ReadValue(num_states).ReadValue(num_streams);
    StreamReadableString(stream_type).FromStream(stream);
    StreamReadableString(fullcontext_format).FromStream(stream);
    StreamReadableString(fullcontext_version).FromStream(stream);
    StreamReadableString(comment).FromStream(stream);
    return stream;
}

HmmVoice::HmmVoice(LabelAnalyzer* analyzer) : pool_(analyzer), duration_(&pool_), slur_smoothing_(&pool_) {}

HmmVoice::~HmmVoice() = default;

void HmmVoice::ClearStreams() {
    options_.Clear();
    streams_.clear();
    slur_smoothing_.Clear();
    smoothing_type_ = 0;
    enciphered_ = false;
    pool_.Clear();
}

const HmmStream* HmmVoice::FindStream(const std::string& name) const {
    for (const auto& stream : streams_) {
        if (stream->GetName() == name) return stream.get();
    }
    return nullptr;
}

bool HmmVoice::Load(IInputRandomAccessStream& stream) {
    ClearStreams();
    char head[8] = {};
    ByteArrayReader(head, sizeof head).FromStream(stream);
    const size_t head_length = strnlen(head, sizeof head);
    enciphered_ = !(head_length == 8 && std::memcmp(head, "[GLOBAL]", 8) == 0);
    stream.Seek(0, FROM_BEGIN);
    uint32_t header_length = 0;
    if (enciphered_) stream.ReadValue(header_length);
    const uint64_t base = stream.GetPosition();
    std::unique_ptr<StreamDecryptor> decryptor;
    if (enciphered_) decryptor = std::make_unique<StreamDecryptor>(stream, header_length);
    IInputStream& header = enciphered_ ? static_cast<IInputStream&>(*decryptor) : stream;

    {
        HeaderLines lines(header);
        std::string first;
        if (!lines.Next(first) || first != "[GLOBAL]") return false;
    }
    if (!options_.Load(header)) return false;
    // One object per declared stream; the count is bounded by the header's
    // own size, since each stream needs its name in STREAM_TYPE.
    if (options_.num_streams > options_.stream_type.size() + 1) return false;
    for (uint32_t i = 0; i < options_.num_streams; ++i)
        streams_.push_back(std::make_unique<HmmStream>(&pool_));
    VoicePositionTable table;
    if (!LoadStreamOptions(header) || !LoadPositions(header, table)) return false;

    const uint64_t data_start = enciphered_ ? header_length : stream.GetPosition();
    const uint64_t target = data_start + (enciphered_ ? base : 0);
    if (target > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
    const uint64_t p = stream.Seek(static_cast<int32_t>(target), FROM_BEGIN);
    for (auto& entry : table) {
        for (VoiceRange& range : entry.second) {
            if (range.second > std::numeric_limits<uint64_t>::max() - p) return false;
            range.first += p;
            range.second += p;
        }
    }
    return LoadStreams(stream, enciphered_, table);
}

bool HmmVoice::ApplyModification(const std::string& line, size_t off, size_t sep) {
    if (line[off] != '[') return false;
    const size_t close = line.find(']', off + 1);
    if (close == std::string::npos || close > sep) return false;
    const std::string target = line.substr(off + 1, close - off - 1);
    // The rule follows the target directly ("[DUR][2-6][-][0][MEAN][ADD]:...")
    // or comes after the key's colon ("[DUR]:[2-6][-][0][MEAN][ADD]:...").
    const std::string rule = line.substr(close + 1 == sep ? sep + 1 : close + 1);
    if (rule.empty() || rule[0] != '[') return true;
    auto modifier = std::make_unique<HmmVoiceModifier>(&pool_);
    if (target == "DUR") {
        if (!modifier->ParseRules(rule, options_.num_states)) return false;
        duration_.AddDurationModifier(std::move(modifier));
    } else if (target == "PDR") {
        if (!modifier->ParseRules(rule, 1)) return false;
        duration_.AddPhonemeDurationModifier(std::move(modifier));
    } else {
        for (auto& stream : streams_) {
            if (stream->GetName() != target) continue;
            const uint64_t dimensions =
                static_cast<uint64_t>(stream->GetVectorLength()) * stream->GetWindowCount();
            if (dimensions > std::numeric_limits<uint32_t>::max() / 2) return false;
            if (!modifier->ParseRules(rule, static_cast<uint32_t>(dimensions))) return false;
            stream->AddModifier(std::move(modifier));
            return true;
        }
    }
    return true;
}

bool HmmVoice::LoadStreamOptions(IInputStream& header) {
    if (options_.num_streams != streams_.size()) {
        throw std::logic_error(
            "HmmVoice::LoadStreamOptions() Memory of stream list has to be allocated before loading.");
    }
    StringTokenizer names(options_.stream_type, ",", true);
    if (names.GetCount() != options_.num_streams) return false;
    for (size_t i = 0; i < streams_.size(); ++i) streams_[i]->SetName(names.GetToken(i));

    HeaderLines lines(header);
    std::string line;
    while (lines.Next(line)) {
        if (line == "[POSITION]") return true;
        size_t off = line.find('[');
        if (off == std::string::npos) off = line.find(':');
        if (off == std::string::npos) return false;
        const size_t sep = line.find(':', off);
        if (sep == std::string::npos) return false;
        const std::string key = line.substr(0, off);
        if (key.empty()) return false;
        std::string name;
        if (line[off] == '[') {
            if (sep == 0 || line[sep - 1] != ']' || sep - 1 < off + 1) return false;
            name = line.substr(off + 1, sep - 1 - off - 1);
        }
        const std::string value = line.substr(sep + 1);

        if (key == "USE_VOICE_MODIFICATION") {
            if (!ApplyModification(line, off, sep)) return false;
            continue;
        }
        if (key == "SLUR_SMOOTHING_PATTERNS") {
            StringTokenizer pieces(value, ",", true);
            for (const std::string& piece : pieces.GetTokens()) {
                if (piece.empty()) continue;
                const uint32_t id = LabelPattern::AddPattern(pool_, piece);
                if (id != kInvalidPatternId) slur_smoothing_.PushBack(id);
            }
            continue;
        }
        if (key == "SMOOTHING_TYPE") {
            smoothing_type_ = static_cast<uint8_t>(StringToUInt64(value) & 0xFF);
            continue;
        }
        const bool known = key == "VECTOR_LENGTH" || key == "IS_MSD" || key == "NUM_WINDOWS" ||
                           key == "USE_GV" || key == "USE_AVAILABLE_RANGE" || key == "OPTION";
        if (!known) return false;
        HmmStream* stream = nullptr;
        for (auto& s : streams_) {
            if (s->GetName() == name) {
                stream = s.get();
                break;
            }
        }
        if (stream == nullptr || key == "USE_GV" || value.empty()) continue;
        if (key == "VECTOR_LENGTH") {
            stream->SetVectorLength(ToUInt32(value));
        } else if (key == "IS_MSD") {
            stream->SetMsd(IsTrue(value));
        } else if (key == "NUM_WINDOWS") {
            stream->SetWindowCount(ToUInt32(value));
        } else if (key == "USE_AVAILABLE_RANGE") {
            stream->SetAvailableRange(IsTrue(value));
        } else if (key == "OPTION") {
            if (!stream->ParseOptions(value)) return false;
        }
    }
    return false;
}

bool HmmVoice::LoadPositions(IInputStream& header, VoicePositionTable& table) {
    HeaderLines lines(header);
    std::string line;
    while (lines.Next(line)) {
        if (line == "[DATA]") return true;
        Trim(line);
        if (line.empty()) continue;
        StringTokenizer parts(line, ":", false);
        if (parts.GetCount() != 2) return false;
        std::string key = parts.GetToken(0);
        Trim(key);
        std::vector<VoiceRange> ranges;
        StringTokenizer pieces(parts.GetToken(1), ",", false);
        for (const std::string& piece : pieces.GetTokens()) {
            StringTokenizer ends(piece, "-", false);
            if (ends.GetCount() != 2) return false;
            const uint64_t start = StringToUInt64(ends.GetToken(0));
            const uint64_t end = StringToUInt64(ends.GetToken(1));
            if (end < start) return false;
            ranges.emplace_back(start, end);
        }
        if (!table.emplace(key, std::move(ranges)).second) return false;
    }
    return false;
}

bool HmmVoice::LoadStreams(IInputRandomAccessStream& stream, bool enciphered,
                           const VoicePositionTable& table) {
    if (!duration_.Load(stream, enciphered, table, options_.num_states)) return false;
    for (auto& s : streams_) {
        if (!s->Load(stream, enciphered, table)) return false;
    }
    return true;
}

IOutputStream& HmmVoice::ToStream(IOutputStream& stream) {
    stream.WriteValue<uint32_t>(8).WriteValue<uint32_t>(kStoredFormVersion).WriteValue<uint32_t>(0);
    pool_.ToStream(stream);
    options_.ToStream(stream);
    duration_.ToStream(stream);
    stream.WriteValue<uint32_t>(static_cast<uint32_t>(streams_.size()));
    for (auto& s : streams_) s->ToStream(stream);
    slur_smoothing_.ToStream(stream);
    stream.WriteValue(smoothing_type_);
    return stream;
}

IInputStream& HmmVoice::FromStream(IInputStream& stream) {
    ClearStreams();
    const uint32_t header_length = stream.ReadValue<uint32_t>();
    // The header's first word is the form's version; a header too short to
    // hold one is of the first form. The rest is informational.
    uint32_t version = 1;
    uint8_t word[4] = {};
    for (uint32_t i = 0; i < header_length; ++i) {
        const uint8_t byte = stream.ReadValue<uint8_t>();
        if (i < 4) word[i] = byte;
    }
    if (header_length >= 4) {
        version = static_cast<uint32_t>(word[0]) | static_cast<uint32_t>(word[1]) << 8 |
                  static_cast<uint32_t>(word[2]) << 16 | static_cast<uint32_t>(word[3]) << 24;
    }
    if (version != 1 && version != kStoredFormVersion)
        throw StreamException("HmmVoice::FromStream() Unknown version of the stored form.");
    if (version == kStoredFormVersion) {
        ReadStoredBody(stream, true);
        return stream;
    }
    // Version 1 means two forms: the first had no windows, a later release
    // wrote them under the same number. Only the one that reads is taken.
    auto* seekable = dynamic_cast<IInputStreamRandomAccessor*>(&stream);
    const uint64_t start = seekable != nullptr ? seekable->GetPosition() : 0;
    if (seekable == nullptr || start > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        throw StreamException(
            "HmmVoice::FromStream() Version 1 of the stored form is read only from a stream that can seek "
            "back: it may hold windows or not.");
    }
    const auto rewind = [&] { seekable->Seek(static_cast<int32_t>(start), FROM_BEGIN); };
    const bool with_windows = TryStoredBody(stream, true);
    const uint64_t with_windows_end = seekable->GetPosition();
    rewind();
    const bool without_windows = TryStoredBody(stream, false);
    if (with_windows && without_windows) {
        ClearStreams();
        throw StreamException(
            "HmmVoice::FromStream() Version 1 of the stored form reads both with and without windows; "
            "store the voice again to get version 2.");
    }
    if (with_windows) {
        rewind();
        ReadStoredBody(stream, true);
        if (seekable->GetPosition() != with_windows_end)
            throw StreamException("HmmVoice::FromStream() The stored form read differently twice.");
    } else if (!without_windows) {
        // Neither reads: the first form's own error is the one to report.
        rewind();
        ReadStoredBody(stream, false);
    }
    return stream;
}

bool HmmVoice::TryStoredBody(IInputStream& stream, bool with_windows) {
    try {
        ReadStoredBody(stream, with_windows);
        return true;
    } catch (const StreamException&) {
        ClearStreams();
        return false;
    }
}

void HmmVoice::ReadStoredBody(IInputStream& stream, bool with_windows) {
    ClearStreams();
    pool_.FromStream(stream);
    options_.FromStream(stream);
    duration_.SetStateCount(options_.num_states);
    duration_.FromStream(stream);
    const uint32_t count = stream.ReadValue<uint32_t>();
    for (uint32_t i = 0; i < count; ++i) {
        auto s = std::make_unique<HmmStream>(&pool_);
        s->FromStream(stream, with_windows);
        streams_.push_back(std::move(s));
    }
    slur_smoothing_.FromStream(stream);
    stream.ReadValue(smoothing_type_);
}

}  // namespace orvane2
