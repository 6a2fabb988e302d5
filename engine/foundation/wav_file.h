// A WAV file being written: a header and an output file. Samples are written
// after the header area; Close writes the final header once the data length
// is known.
#pragma once

#include <cstdint>
#include <string>

#include "engine/foundation/file_stream.h"
#include "engine/foundation/stream.h"
#include "engine/foundation/wav_header.h"

namespace orvane2 {

class WavFile : public IOutputStream {
public:
    // Default mono 16-bit PCM header; no file open yet.
    WavFile();
    // Closes the file without rewriting the header.
    ~WavFile() override;
    WavFile(const WavFile&) = delete;
    WavFile& operator=(const WavFile&) = delete;

    // Raw sample bytes, at the file's position. Throws as OutputFile does
    // (also when no file is open).
    std::uint64_t Write(const void* buffer, std::uint64_t size) override;

    // Creates or truncates `path` (UTF-8) and places the position after the
    // header area, whose length comes from the header as it is now. False
    // when the file cannot be made or positioned.
    bool Open(const std::string& path);

    // Sets the data and RIFF sizes from the bytes written after the header
    // area, writes the header at the start and closes the file. An odd data
    // length gets its RIFF pad byte. False, leaving the header untouched,
    // when the file is failed (it is then closed), when the position is
    // inside the header area, or when the length does not fit the 32-bit
    // sizes (the file then stays open). Stream failures while the header is
    // written throw as the streams and WavHeader::ToStream do.
    bool Close();

    bool IsOpen() const { return file_.IsOpen(); }
    WavHeader& GetHeader() noexcept { return header_; }
    OutputFile& GetFile() noexcept { return file_; }

private:
    WavHeader header_;
    OutputFile file_;
};

}  // namespace orvane2
