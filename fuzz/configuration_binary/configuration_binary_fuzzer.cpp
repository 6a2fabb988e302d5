// The stored key/value table of voice files and dictionaries. A table that
// loads must store and load again to the same entries.
#include <cstddef>
#include <cstdint>

#include "engine/foundation/configuration.h"
#include "engine/foundation/memory_stream.h"
#include "fuzz/common/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::AllocationBudget budget(size, 16, 1 << 20);
    fuzz::Guarded([&] {
        fuzz::SpanInputStream input(data, size);
        orvane2::Configuration config;
        config.FromStream(input);
        orvane2::MemoryStream stored;
        config.ToStream(stored);
        stored.Seek(0, orvane2::FROM_BEGIN);
        orvane2::Configuration back;
        back.FromStream(stored);
        if (back.GetEntries() != config.GetEntries()) __builtin_trap();
        if (stored.GetPosition() != stored.GetSize()) __builtin_trap();
    });
    return 0;
}
