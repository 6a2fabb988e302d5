// Turns a public HTS voice file (.htsvoice) into a voice folder of ours: the
// voice file (settings, the question set of the network rows, and the HMM
// voice whose duration model times the labels), the model file of the
// acoustic plug-in, and the plug-in itself.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace htsvoice {

// The sections of an .htsvoice file, in file order.
struct HtsVoiceFile {
    std::vector<std::pair<std::string, std::string>> globals;  // [GLOBAL] KEY:VALUE
    std::vector<std::string> stream_lines;                       // [STREAM] lines
    // [POSITION] key and the bytes of each of its ranges.
    std::vector<std::pair<std::string, std::vector<std::string>>> parts;

    std::string Global(const std::string& key) const;
    std::string Stream(const std::string& key) const;  // "VECTOR_LENGTH[MCP]" -> its value
    const std::vector<std::string>* Part(const std::string& key) const;
};

// Throws std::runtime_error naming what is malformed: missing sections, a
// range outside the data.
HtsVoiceFile ParseHtsVoice(const std::string& bytes);

struct ConvertedVoice {
    std::uint32_t sampling_frequency = 0;
    std::uint32_t frame_period = 0;
    std::uint32_t states = 0;
    std::uint32_t mcp_dimensions = 0;
    std::string alpha;
    std::string hmm_block;   // the voice block with every question rewritten
    std::string questions;   // the network question text
    std::size_t phoneme_questions = 0;
    std::string model;       // the plug-in's model file
};

// Rewrites every question to our labels, checks that the engine loads the
// result, and lays out the model file. Throws std::runtime_error with the
// reason when the voice cannot be converted.
ConvertedVoice ConvertVoice(const std::string& htsvoice_bytes);

// The plain voice stream of the voice file: settings, questions, one HMM voice.
std::string VoiceData(const ConvertedVoice& voice);

// Creates `directory` and writes voice.bin, the model file and a copy of the
// plug-in at `plugin_path`. Throws std::runtime_error naming what failed.
void WriteVoiceFolder(const ConvertedVoice& voice, const std::string& directory, const std::string& plugin_path);

}  // namespace htsvoice
