// sorvel-voice-from-hts FILE.htsvoice OUTDIR [PLUGIN]: converts a public HTS
// English voice into a voice folder of ours; PLUGIN defaults to the
// acoustic plug-in of this build.
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "tools/htsvoice/voice_converter.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::cerr << "usage: sorvel-voice-from-hts FILE.htsvoice OUTDIR [PLUGIN]\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "sorvel-voice-from-hts: cannot read " << argv[1] << "\n";
        return 1;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        const htsvoice::ConvertedVoice voice = htsvoice::ConvertVoice(bytes);
        htsvoice::WriteVoiceFolder(voice, argv[2], argc == 4 ? argv[3] : HTSVOICE_PLUGIN_PATH);
        std::cerr << "sorvel-voice-from-hts: " << voice.phoneme_questions << " questions, "
                  << voice.sampling_frequency << " Hz, written to " << argv[2] << "\n";
    } catch (const std::exception& e) {
        std::cerr << "sorvel-voice-from-hts: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
