// Asks a loaded voice for the PDF of every state of every model for a few
// labels and reads every float of each PDF returned, so trees, offsets and
// PDF blocks that disagree show up as address errors.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/hmm/hmm_duration.h"
#include "engine/hmm/hmm_model.h"
#include "engine/hmm/hmm_stream.h"
#include "engine/hmm/hmm_voice.h"
#include "engine/label/analyzed_label.h"
#include "engine/label/label_analyzer.h"
#include "fuzz/common/label_format.h"

namespace fuzz {

inline const std::vector<orvane2::AnalyzedContext>& ProbeLabels() {
    static const std::vector<orvane2::AnalyzedContext> labels = [] {
        std::vector<orvane2::AnalyzedContext> list;
        for (const char* line : {"x^x-a+x=x", "x^x-i+x=x", "sil^sil-e+o=u", "x^x-XXXX+x=x"}) {
            orvane2::AnalyzedContext context;
            VoiceAnalyzer().Analyze(line, context);
            list.push_back(context);
        }
        return list;
    }();
    return labels;
}

// Reads land here so that the compiler keeps them.
inline volatile float probe_sink;

inline void ProbeModel(const orvane2::HmmModel& model, std::uint32_t states) {
    const std::uint64_t floats = model.GetFloatsPerPdf();
    for (const orvane2::AnalyzedContext& label : ProbeLabels()) {
        for (std::uint32_t state = 0; state <= states + 1 && state < 64; ++state) {
            orvane2::PdfInfo query;
            query.label = &label;
            query.state = state;
            const float* pdf = model.GetPdf(query);
            if (pdf == nullptr) continue;
            for (std::uint64_t i = 0; i < floats; ++i) probe_sink = pdf[i];
        }
    }
}

inline void ProbeVoice(const orvane2::HmmVoice& voice) {
    const std::uint32_t states = voice.GetNumStates();
    for (std::size_t s = 0; s < voice.GetStreamCount(); ++s) {
        ProbeModel(voice.GetStream(s).GetModel(), states);
        ProbeModel(voice.GetStream(s).GetAvailableRangeModel(), states);
    }
    const orvane2::HmmDuration& duration = voice.GetDuration();
    ProbeModel(duration.GetDurationModel(), states);
    ProbeModel(duration.GetPhonemeDurationModel(), states);
    ProbeModel(duration.GetRealignmentC(), states);
    ProbeModel(duration.GetRealignmentS(), states);
    orvane2::LabelPatternList slur = voice.GetSlurSmoothingPatterns();
    for (const orvane2::AnalyzedContext& label : ProbeLabels()) (void)slur.Match(label);
}

}  // namespace fuzz
