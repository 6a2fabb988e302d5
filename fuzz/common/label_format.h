// The five-field label format of the fuzz inputs and test voices: the
// current phoneme is field 2.
#pragma once

#include "engine/label/label_analyzer.h"

namespace fuzz {

inline orvane2::LabelAnalyzer& VoiceAnalyzer() {
    static orvane2::LabelAnalyzer analyzer = [] {
        orvane2::LabelAnalyzer a;
        a.SetFormat("*^*-*+*=*");
        return a;
    }();
    return analyzer;
}

}  // namespace fuzz
