// langgen OUTPUT_ROOT [DESCRIPTION]: writes OUTPUT_ROOT/en_US from the
// description file, or from the built-in sample without one.
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/langgen/en_directory_writer.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: langgen OUTPUT_ROOT [DESCRIPTION]\n";
        return 2;
    }
    try {
        std::string description = langgen::SampleDescription();
        if (argc == 3) {
            std::ifstream in(argv[2], std::ios::binary);
            if (!in) {
                std::cerr << "langgen: cannot read " << argv[2] << "\n";
                return 1;
            }
            std::ostringstream text;
            text << in.rdbuf();
            description = text.str();
        }
        langgen::WriteDirectory(langgen::BuildDirectory(description), argv[1]);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
