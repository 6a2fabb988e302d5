// Voice packages. A package that loads is asked for the PDF of every state
// of every model for a few labels, and every float of a returned PDF is
// read, so trees, offsets and PDF blocks that disagree show up as address
// errors. The loader may use a small multiple of the package size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/hmm/hmm_model.h"
#include "engine/hmm/hmm_stream.h"
#include "engine/hmm/hmm_voice.h"
#include "engine/hmm/hmm_voice_set.h"
#include "engine/label/analyzed_label.h"
#include "engine/label/label_analyzer.h"
#include "fuzz/common/fuzz_support.h"

namespace {

volatile float sink;

void Probe(const orvane2::HmmModel& model, std::uint32_t states, const std::vector<orvane2::AnalyzedContext>& labels) {
    const std::uint64_t floats = model.GetFloatsPerPdf();
    for (const orvane2::AnalyzedContext& label : labels) {
        for (std::uint32_t state = 0; state <= states + 1 && state < 64; ++state) {
            orvane2::PdfInfo query;
            query.label = &label;
            query.state = state;
            const float* pdf = model.GetPdf(query);
            if (pdf == nullptr) continue;
            for (std::uint64_t i = 0; i < floats; ++i) sink = pdf[i];
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static orvane2::LabelAnalyzer analyzer = [] {
        orvane2::LabelAnalyzer a;
        a.SetFormat("*^*-*+*=*");
        return a;
    }();
    static const std::vector<orvane2::AnalyzedContext> labels = [] {
        std::vector<orvane2::AnalyzedContext> list;
        for (const char* line : {"x^x-a+x=x", "x^x-i+x=x", "sil^sil-e+o=u", "x^x-XXXX+x=x"}) {
            orvane2::AnalyzedContext context;
            analyzer.Analyze(line, context);
            list.push_back(context);
        }
        return list;
    }();
    fuzz::AllocationBudget budget(size, 64, 4 << 20);
    fuzz::Guarded([&] {
        orvane2::HmmVoiceSet voices;
        fuzz::SpanInputStream input(data, size);
        (void)voices.Load(&analyzer, input);
        for (std::size_t v = 0; v < voices.GetCount(); ++v) {
            const orvane2::HmmVoice& voice = voices.GetVoice(v);
            const std::uint32_t states = voice.GetNumStates();
            for (std::size_t s = 0; s < voice.GetStreamCount(); ++s) {
                Probe(voice.GetStream(s).GetModel(), states, labels);
                Probe(voice.GetStream(s).GetAvailableRangeModel(), states, labels);
            }
            const orvane2::HmmDuration& duration = voice.GetDuration();
            Probe(duration.GetDurationModel(), states, labels);
            Probe(duration.GetPhonemeDurationModel(), states, labels);
            Probe(duration.GetRealignmentC(), states, labels);
            Probe(duration.GetRealignmentS(), states, labels);
        }
    });
    return 0;
}
