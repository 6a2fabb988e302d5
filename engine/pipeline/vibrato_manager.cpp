#include "engine/pipeline/vibrato_manager.h"

namespace orvane2 {

VibratoManager::VibratoManager(IRandomAccessParameter<double>* log_f0_source,
                               IRandomAccessParameter<double>* vibrato_source, ITimingInfoGetter* timing,
                               const LabelAnalyzer* label_analyzer, double frame_period_seconds)
    : adder_(log_f0_source, vibrato_source, frame_period_seconds),
      packages_(&adder_, timing, label_analyzer, 1) {}

}  // namespace orvane2
