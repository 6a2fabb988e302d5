// Files made and read back by tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace orvane2::testing {

// The folder `name` under this test process's output folder, created if
// missing.
inline std::filesystem::path TestOutputDir(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(SORVEL_TEST_OUTPUT_DIR) / name;
    std::filesystem::create_directories(dir);
    return dir;
}

// The whole content of a file; empty when it cannot be read.
inline std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
    const std::string text = FileText(path);
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

}  // namespace orvane2::testing
