// Fixtures of the HTS voice tests: a small voice in the public voice's own
// conventions (pau, content, 0 for absent neighbours, "@" in /H:), written
// by our voice writer; the public SLT voice when this machine has it; and
// our labels of a few sentences from the sample English language.
#pragma once

#include <string>
#include <vector>

#include "engine/label/analyzed_label.h"

namespace htsvoice_test {

// The .htsvoice bytes of the small voice: 5 states, MCP of order 3 and
// multi-space log F0 with three windows, global variance, a duration tree.
std::string SmallHtsVoice();

// The public voice file: $SORVEL_SLT_HTSVOICE, else the Debian package's
// installed path; empty when neither exists.
std::string RealVoicePath();
std::string ReadFile(const std::string& path);

// Sentences whose labels the tests walk.
const std::vector<std::string>& Sentences();

// Our labels of each sentence, from the sample English language written
// into `directory`.
std::vector<orvane2::AnalyzedLabel> LabelsOfSentences(const std::string& directory);

}  // namespace htsvoice_test
