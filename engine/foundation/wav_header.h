// The RIFF/WAVE header of a PCM sound file.
//
// Stored form, little-endian: "RIFF", RIFF size, "WAVE", "fmt ", fmt size,
// format tag, channels, sampling rate, byte rate, block alignment, bits per
// sample, [extension size, extension bytes, pad byte when the fmt chunk is
// odd], "data", data size. The reader takes any fmt chunk of 16 or 18+
// bytes and skips other chunks (with their pad byte for odd sizes).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/stream.h"

namespace orvane2 {

class WavHeader : public IStreamReadable, public IStreamWritable {
public:
    // Mono 16-bit PCM with no samples; the sampling rate and byte rate are
    // set by whoever knows them.
    WavHeader() = default;

    // Leaves the stream at the first sample. Failures throw StreamException:
    // "WaveHeader::FromStream() invalid format (RIFF)" / "(WAVE)",
    // "WaveHeader::FromStream() fmt chunk size < 16",
    // "WaveHeader::FromStream() fmt chunk size is wrong" (17),
    // "WaveHeader::FromStream() fmt chunk is wrong" (extension size is not
    // fmt size - 18), and the short-read texts of the byte streams. Fields
    // read before a failure keep their new values.
    IInputStream& FromStream(IInputStream& stream) override;

    // Writes a header whose fmt size matches what is written: 16, or 18 plus
    // the extension size with exactly that many extension bytes. Anything
    // else throws StreamException "WavHeader::ToStream() Unexpected fmt chunk
    // size." before a byte is written.
    IOutputStream& ToStream(IOutputStream& stream) override;

    // Bytes before the first sample: 44 for a 16-byte (or smaller) fmt chunk,
    // else 46 + extension size, plus the pad byte of an odd fmt chunk.
    std::uint64_t GetHeaderLength() const noexcept;

    std::uint32_t riff_chunk_size = 36;
    std::uint32_t fmt_chunk_size = 16;
    std::uint16_t format_tag = 1;  // PCM
    std::uint16_t channel_count = 1;
    std::uint32_t sampling_rate = 0;
    std::uint32_t byte_rate = 0;
    std::uint16_t block_alignment = 2;
    std::uint16_t bits_per_sample = 16;
    std::uint16_t extension_size = 0;
    std::vector<std::uint8_t> extension_bytes;
    std::uint32_t data_chunk_size = 0;
};

}  // namespace orvane2
