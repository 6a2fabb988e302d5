// The stored (binary) form of a loaded voice: pattern pool, options, models,
// trees and stream records. A voice that loads is probed like a fresh one.
#include <cstddef>
#include <cstdint>

#include "engine/foundation/memory_stream.h"
#include "engine/hmm/hmm_voice.h"
#include "fuzz/common/fuzz_support.h"
#include "fuzz/common/voice_probe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orvane2::LabelAnalyzer& analyzer = fuzz::VoiceAnalyzer();
    (void)fuzz::ProbeLabels();
    orvane2::HmmVoice voice(&analyzer);
    bool loaded = false;
    // A stream that can seek back, as a voice's own is: version 1 of the
    // form is told apart by reading it both ways.
    orvane2::MemoryStream input;
    if (size != 0) input.Write(data, size);
    input.Seek(0, orvane2::FROM_BEGIN);
    {
        fuzz::AllocationBudget budget(size, 64, 4 << 20);
        fuzz::Guarded([&] {
            voice.FromStream(input);
            loaded = true;
        });
    }
    if (loaded) fuzz::Guarded([&] { fuzz::ProbeVoice(voice); });
    return 0;
}
