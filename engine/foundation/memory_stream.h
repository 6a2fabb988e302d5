// A growable in-memory byte buffer that is readable, writable and seekable,
// with one position shared by all faces. It loads a whole source stream
// (FromStream) and stores its contents (ToStream).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/stream.h"

namespace orvane2 {

class MemoryStream : public IStreamReadable,
                     public IStreamWritable,
                     public IInputRandomAccessStream,
                     public IOutputRandomAccessStream {
public:
    // Bytes asked of the source per Read while loading.
    static constexpr std::uint64_t kLoadStep = 1024000;

    MemoryStream() = default;

    // Replaces the contents with everything the source delivers; position 0.
    IInputStream& FromStream(IInputStream& source) override;
    // Writes the whole buffer, independent of the position.
    IOutputStream& ToStream(IOutputStream& destination) override;

    std::uint64_t Read(void* buffer, std::uint64_t size) override;
    // Writing past the end grows the buffer; a gap left by a seek is zeroed.
    std::uint64_t Write(const void* buffer, std::uint64_t size) override;
    // FROM_BEGIN and FROM_CURRENT; others throw std::logic_error, a negative
    // result std::range_error (the position is then unchanged).
    std::uint64_t Seek(std::int32_t offset, std::int32_t direction) override;
    std::uint64_t GetPosition() override { return position_; }

    const std::uint8_t* GetData() const noexcept { return buffer_.data(); }
    std::uint64_t GetSize() const noexcept { return buffer_.size(); }
    const std::vector<std::uint8_t>& GetBuffer() const noexcept { return buffer_; }
    // Empties the buffer and rewinds.
    void Clear() noexcept {
        buffer_.clear();
        position_ = 0;
    }

private:
    std::vector<std::uint8_t> buffer_;
    std::uint64_t position_ = 0;
};

}  // namespace orvane2
