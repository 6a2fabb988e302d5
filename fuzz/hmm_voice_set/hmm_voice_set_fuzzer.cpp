// Voice packages. A package that loads is probed (every PDF of every state
// for a few labels), and each voice is stored and loaded back in its stored
// form, which must succeed and probe the same way. The loader may use a
// small multiple of the package size.
#include <cstddef>
#include <cstdint>

#include "engine/foundation/memory_stream.h"
#include "engine/hmm/hmm_voice.h"
#include "engine/hmm/hmm_voice_set.h"
#include "fuzz/common/fuzz_support.h"
#include "fuzz/common/voice_probe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orvane2::LabelAnalyzer& analyzer = fuzz::VoiceAnalyzer();
    (void)fuzz::ProbeLabels();
    orvane2::HmmVoiceSet voices;
    {
        fuzz::AllocationBudget budget(size, 64, 4 << 20);
        fuzz::Guarded([&] {
            fuzz::SpanInputStream input(data, size);
            (void)voices.Load(&analyzer, input);
        });
    }
    for (std::size_t v = 0; v < voices.GetCount(); ++v) {
        orvane2::HmmVoice& voice = voices.GetVoice(v);
        fuzz::ProbeVoice(voice);
        // A voice that loaded must survive its own stored form.
        orvane2::MemoryStream stored;
        orvane2::HmmVoice back(&analyzer);
        try {
            voice.ToStream(stored);
            stored.Seek(0, orvane2::FROM_BEGIN);
            back.FromStream(stored);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "==fuzz== stored form of a loaded voice does not load: %s\n", error.what());
            std::abort();
        }
        if (stored.GetPosition() != stored.GetSize()) __builtin_trap();
        if (back.GetStreamCount() != voice.GetStreamCount()) __builtin_trap();
        fuzz::ProbeVoice(back);
    }
    return 0;
}
