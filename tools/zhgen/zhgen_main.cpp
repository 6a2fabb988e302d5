// zhgen DESCRIPTION OUTPUT_ROOT: writes OUTPUT_ROOT/zh_CN from a description
// (see zh_directory_writer.h).
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/zhgen/zh_directory_writer.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: zhgen DESCRIPTION OUTPUT_ROOT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "zhgen: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    try {
        zhgen::WriteDirectory(zhgen::BuildDirectory(text.str()), argv[2]);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
