#include "engine/foundation/wav_file.h"

#include <ios>
#include <limits>

namespace orvane2 {

// The file is opened later by path; an empty name leaves it closed.
WavFile::WavFile() : file_(std::string()) {}

WavFile::~WavFile() = default;

std::uint64_t WavFile::Write(const void* buffer, std::uint64_t size) { return file_.Write(buffer, size); }

bool WavFile::Open(const std::string& path) {
    std::ofstream& stream = file_.GetStream();
    if (stream.is_open()) stream.close();
    stream.clear();
    stream.open(path, std::ios::out | std::ios::binary | std::ios::trunc);
    if (!stream.good()) return false;
    const std::uint64_t length = header_.GetHeaderLength();
    return file_.Seek(static_cast<std::int32_t>(length), FROM_BEGIN) == length;
}

bool WavFile::Close() {
    std::ofstream& stream = file_.GetStream();
    if (!stream.good()) {
        if (stream.is_open()) stream.close();
        return false;
    }
    const std::uint64_t length = header_.GetHeaderLength();
    const std::uint64_t position = file_.GetPosition();
    if (position < length) return false;
    const std::uint64_t data = position - length;
    const std::uint64_t pad = data & 1u;
    if (position + pad - 8 > std::numeric_limits<std::uint32_t>::max()) return false;
    if (pad != 0) {
        const std::uint8_t zero = 0;
        file_.WriteValue(zero);
    }
    header_.data_chunk_size = static_cast<std::uint32_t>(data);
    header_.riff_chunk_size = static_cast<std::uint32_t>(position + pad - 8);
    file_.Seek(0, FROM_BEGIN);
    header_.ToStream(file_);
    stream.close();
    return !stream.fail();
}

}  // namespace orvane2
