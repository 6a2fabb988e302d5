// demovoice VOICE_DIRECTORY [PLUGIN]: writes the demo DNN voice into
// VOICE_DIRECTORY; PLUGIN defaults to the acoustic-model plug-in of this
// build.
#include <exception>
#include <iostream>

#include "tools/demovoice/demo_voice_writer.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: demovoice VOICE_DIRECTORY [PLUGIN]\n";
        return 2;
    }
    try {
        demovoice::WriteDemoVoice(argv[1], argc == 3 ? argv[2] : DEMOVOICE_PLUGIN_PATH);
    } catch (const std::exception& e) {
        std::cerr << "demovoice: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
