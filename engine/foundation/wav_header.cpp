#include "engine/foundation/wav_header.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/foundation/exceptions.h"

namespace orvane2 {
namespace {

using Tag = std::array<char, 4>;

constexpr Tag kRiff = {'R', 'I', 'F', 'F'};
constexpr Tag kWave = {'W', 'A', 'V', 'E'};
constexpr Tag kFmt = {'f', 'm', 't', ' '};
constexpr Tag kData = {'d', 'a', 't', 'a'};

Tag ReadTag(IInputStream& stream) {
    Tag tag{};
    ByteArrayReader(tag.data(), tag.size()).FromStream(stream);
    return tag;
}

void WriteTag(IOutputStream& stream, const Tag& tag) {
    ByteArrayWriter(tag.data(), tag.size()).ToStream(stream);
}

// Reads and drops `count` bytes in bounded steps, so that a hostile size
// costs no memory; a stream that ends first throws the byte reader's text.
void Skip(IInputStream& stream, std::uint64_t count) {
    std::array<std::uint8_t, 4096> scratch;
    while (count > 0) {
        const std::uint64_t step = std::min<std::uint64_t>(count, scratch.size());
        ByteArrayReader(scratch.data(), step).FromStream(stream);
        count -= step;
    }
}

}  // namespace

std::uint64_t WavHeader::GetHeaderLength() const noexcept {
    if (fmt_chunk_size <= 16) return 44;
    return 46 + std::uint64_t{extension_size} + (fmt_chunk_size & 1u);
}

IInputStream& WavHeader::FromStream(IInputStream& stream) {
    if (ReadTag(stream) != kRiff) throw StreamException("WaveHeader::FromStream() invalid format (RIFF)");
    stream.ReadValue(riff_chunk_size);
    if (ReadTag(stream) != kWave) throw StreamException("WaveHeader::FromStream() invalid format (WAVE)");
    for (;;) {
        const Tag tag = ReadTag(stream);
        std::uint32_t size = 0;
        stream.ReadValue(size);
        if (tag == kFmt) {
            fmt_chunk_size = size;
            // Checked before the fields are read, so that a short chunk does
            // not make us read into the next one.
            if (size < 16) throw StreamException("WaveHeader::FromStream() fmt chunk size < 16");
            if (size == 17) throw StreamException("WaveHeader::FromStream() fmt chunk size is wrong");
            stream.ReadValue(format_tag);
            stream.ReadValue(channel_count);
            stream.ReadValue(sampling_rate);
            stream.ReadValue(byte_rate);
            stream.ReadValue(block_alignment);
            stream.ReadValue(bits_per_sample);
            if (size == 16) {
                extension_size = 0;
                extension_bytes.clear();
                continue;
            }
            stream.ReadValue(extension_size);
            if (std::uint64_t{extension_size} != std::uint64_t{size} - 18)
                throw StreamException("WaveHeader::FromStream() fmt chunk is wrong");
            extension_bytes.assign(extension_size, 0);
            if (extension_size > 0)
                ByteArrayReader(extension_bytes.data(), extension_size).FromStream(stream);
            if (size & 1u) Skip(stream, 1);
        } else if (tag == kData) {
            data_chunk_size = size;
            return stream;
        } else {
            // RIFF pads every odd-sized chunk to an even length.
            Skip(stream, std::uint64_t{size} + (size & 1u));
        }
    }
}

IOutputStream& WavHeader::ToStream(IOutputStream& stream) {
    const bool plain = fmt_chunk_size == 16;
    const bool extended = fmt_chunk_size >= 18 &&
                          std::uint64_t{fmt_chunk_size} == 18 + std::uint64_t{extension_size} &&
                          extension_bytes.size() == extension_size;
    if (!plain && !extended) throw StreamException("WavHeader::ToStream() Unexpected fmt chunk size.");
    WriteTag(stream, kRiff);
    stream.WriteValue(riff_chunk_size);
    WriteTag(stream, kWave);
    WriteTag(stream, kFmt);
    stream.WriteValue(fmt_chunk_size);
    stream.WriteValue(format_tag);
    stream.WriteValue(channel_count);
    stream.WriteValue(sampling_rate);
    stream.WriteValue(byte_rate);
    stream.WriteValue(block_alignment);
    stream.WriteValue(bits_per_sample);
    if (extended) {
        stream.WriteValue(extension_size);
        if (extension_size > 0) ByteArrayWriter(extension_bytes.data(), extension_size).ToStream(stream);
        if (fmt_chunk_size & 1u) {
            const std::uint8_t pad = 0;
            stream.WriteValue(pad);
        }
    }
    WriteTag(stream, kData);
    stream.WriteValue(data_chunk_size);
    return stream;
}

}  // namespace orvane2
