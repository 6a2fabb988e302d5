// The labels that a label data of type LabelData makes of a structured text,
// written by a Writer; `include_edges` keeps the silences at both ends.
#pragma once

#include "engine/label/analyzed_label.h"
#include "engine/label/structured_text.h"
#include "engine/label/talker_label_structure.h"

namespace orvane2::testing {

template <typename LabelData, typename Writer>
AnalyzedLabel WrittenLabels(const StructuredText& text, bool include_edges = true) {
    LabelData data;
    data.Set(text);
    TalkerLabelStructure structure;
    structure.Set(data);
    AnalyzedLabel label;
    Writer writer(label);
    structure.WriteLabels(writer, false, include_edges);
    return label;
}

}  // namespace orvane2::testing
