// Writer of the test DNN voice: settings and question set shaped for the
// test acoustic library (plugins/test_acoustic_model.cpp).
#pragma once

#include <map>
#include <string>

#include "engine/foundation/configuration.h"
#include "engine/foundation/memory_stream.h"
#include "dnn_test_util.h"

namespace orvane2::dnn_test {

// Four frame questions, two state questions, three phoneme questions.
inline constexpr const char* kTestQuestions =
    "# test voice questions\n"
    "Pos_C-Frame_in_Phone(Fw) MIN=0 MAX=20\n"
    "Pos_C-Frame_in_Phone(Bw) MIN=0 MAX=20\n"
    "C-Phone_a {*-a+*}\n"
    "Phone_Duration MIN=0 MAX=40\n"
    "Pos_C-State_in_Phone(Fw) MIN=2 MAX=4\n"
    "C-Accent {*/A:%d+*} MIN=-5 MAX=5\n"
    "C-Phone_sil {*-sil+*}\n"
    "C-Vowel {*-a+*,*-i+*,*-u+*}\n"
    "C-Word {*/B:%d_*} MIN=0 MAX=10\n";

// The same shape for the talker label format of voice files.
inline constexpr const char* kTalkerQuestions =
    "Pos_C-Frame_in_Phone(Fw) MIN=0 MAX=20\n"
    "Pos_C-Frame_in_Phone(Bw) MIN=0 MAX=20\n"
    "C-Phone_a {*-a+*}\n"
    "Phone_Duration MIN=0 MAX=40\n"
    "Pos_C-State_in_Phone(Fw) MIN=2 MAX=4\n"
    "C-Phone_k {*-k+*}\n"
    "C-Phone_sil {*-sil+*}\n"
    "C-Vowel {*-a+*,*-i+*,*-u+*}\n"
    "C-Accent {*/A:%d_*} MIN=-5 MAX=5\n";

inline Configuration TestVoiceSettings() {
    Configuration c;
    const std::map<std::string, std::string> values = {
        {"SAMPLING_FREQUENCY", "16000"},
        {"FRAME_PERIOD", "80"},
        {"NUM_STATES", "3"},
        {"LF0_CONTEXT_DIMENSIONS", "0"},
        {"SPEAKER_CONTEXT_DIMENSIONS", "2"},
        {"SPEAKER_CODE", "0.5,0.25"},
        {"FRAME_CONTEXT_DIMENSIONS", "4"},
        {"STATE_CONTEXT_DIMENSIONS", "2"},
        {"PHONEME_CONTEXT_DIMENSIONS", "3"},
        {"ACOUSTIC_FEATURES", "LF0,MGC,BAP"},
        {"ACOUSTIC_FEATURE_DIMENSIONS", "2,5,22"},
        {"LIBRARY_NAME", "acoustic_ok.so"},
        {"FFNN_NUM_INPUT_DIMENSIONS", "5"},
        {"FFNN_NUM_OUTPUT_DIMENSIONS", "3"},
        {"FFNN_SEGMENT_LENGTH", "10"},
        {"CNN1_NUM_INPUT_DIMENSIONS", "9"},
        {"CNN1_NUM_OUTPUT_DIMENSIONS", "3"},
        {"CNN1_SEGMENT_LENGTH", "400"},
        {"CNN2_NUM_INPUT_DIMENSIONS", "12"},
        {"CNN2_NUM_OUTPUT_DIMENSIONS", "26"},
        {"CNN2_SEGMENT_LENGTH", "400"},
        {"DURNN_NUM_INPUT_DIMENSIONS", "3"},
        {"DURNN_NUM_OUTPUT_DIMENSIONS", "8"},
        {"DURNN_SEGMENT_LENGTH", "1"},
    };
    for (const auto& [key, value] : values) c.Set(key, value);
    return c;
}

// Settings, then the question block.
inline void WriteDnnVoice(IOutputStream& stream, Configuration settings,
                          const std::string& questions = kTestQuestions) {
    settings.ToStream(stream);
    WriteQuestionBlock(stream, questions);
}

}  // namespace orvane2::dnn_test
