// Writes tiny CRF models for the English tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace english_test {

inline std::string WriteTestFile(const std::string& name, const std::string& bytes) {
    const std::filesystem::path dir = std::filesystem::path(SORVEL_TEST_OUTPUT_DIR) / "english";
    std::filesystem::create_directories(dir);
    const std::filesystem::path path = dir / name;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path.string();
}

}  // namespace english_test
