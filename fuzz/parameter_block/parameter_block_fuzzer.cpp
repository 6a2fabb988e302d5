// Raw parameter blocks as a host hands them over: the block lives in a
// buffer of exactly the size it declares, so any read past that size is an
// address error. A block that validates is taken as the library's settings
// (header fields and every speaker record), and the result is composed back
// into a host buffer whose declared size and size argument are also input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/api/parameter_block.h"
#include "fuzz/common/fuzz_support.h"

namespace {

constexpr std::uint32_t kLargestBlock = SORVEL_PARAMETER_BLOCK_HEADER_SIZE + 188u * 64u;

std::uint32_t ReadU32(const std::uint8_t* data) {
    std::uint32_t value = 0;
    std::memcpy(&value, data, sizeof value);
    return value;
}

// A buffer of `length` bytes holding the input from `data`, zero-filled.
std::unique_ptr<std::uint8_t[]> HostBuffer(const std::uint8_t* data, std::size_t size, std::size_t length) {
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[length]);
    std::memset(buffer.get(), 0, length);
    std::memcpy(buffer.get(), data, size < length ? size : length);
    return buffer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 12) return 0;
    fuzz::AllocationBudget budget(size, 16, 1 << 16);
    // Input: u32 output-buffer size, u32 GetParam size argument, then the block.
    const std::uint32_t out_length = ReadU32(data);
    std::uint32_t size_argument = ReadU32(data + 4);
    data += 8;
    size -= 8;
    const std::uint32_t declared = ReadU32(data);
    if (declared < 4 || declared > kLargestBlock || out_length < 4 || out_length > kLargestBlock) return 0;

    const auto host_bytes = HostBuffer(data, size, declared);
    const auto& host = *reinterpret_cast<const ParameterBlock*>(host_bytes.get());
    const std::int32_t code = orvane2::ValidateParameterBlock(host);
    if (code != 0) return 0;

    ParameterBlock library;
    orvane2::FillDefaultParameterBlock(library);
    orvane2::TakeHostFields(library, host);
    std::vector<TSpeakerParam> voices;
    for (std::uint32_t i = 0; i < host.speakerCount; ++i) {
        TSpeakerParam voice = orvane2::DefaultSpeakerParam("voice");
        orvane2::TakeSpeakerSettings(voice, orvane2::SpeakerRecord(host, i));
        voices.push_back(voice);
    }
    std::vector<const TSpeakerParam*> records;
    for (const TSpeakerParam& voice : voices) records.push_back(&voice);

    // The host's output buffer declares its own size in its first word.
    const auto out_bytes = HostBuffer(data, size, out_length);
    std::memcpy(out_bytes.get(), &out_length, sizeof out_length);
    auto* out = reinterpret_cast<ParameterBlock*>(out_bytes.get());
    const int result = orvane2::ComposeParameterBlock(library, records, out, &size_argument);
    if (result == SORVEL_OK && size_argument != SORVEL_PARAMETER_BLOCK_SIZE(records.size())) __builtin_trap();
    return 0;
}
