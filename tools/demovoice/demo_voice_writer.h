// Writes the demo DNN voice: a directory holding "voice.bin" (a talker voice
// file with the settings and questions of demo_voice_layout.h and no HMM
// voices) and a copy of the demo acoustic-model plug-in, which the engine
// finds beside the voice file.
#pragma once

#include <string>

namespace demovoice {

// The question lines, in network input order.
std::string QuestionText();

// The voice stream inside the voice file's block: settings, questions, no
// HMM voices.
std::string VoiceData();

// Creates `directory` (and parents) and writes directory/voice.bin and
// directory/demo_acoustic.so copied from `plugin_path`. Throws
// std::runtime_error naming what could not be written.
void WriteDemoVoice(const std::string& directory, const std::string& plugin_path);

}  // namespace demovoice
