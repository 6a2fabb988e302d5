// A scratch dictionary package directory for the number rule tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "nlp/cipher/cipher_reader.h"
#include "nlp/package/dir_package.h"

namespace bancha_test {

class RulePackage {
public:
    explicit RulePackage(const std::string& tag)
        : root_(std::filesystem::path(SORVEL_TEST_OUTPUT_DIR) / ("bancha_" + tag)), package_(root_.string()) {
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    ~RulePackage() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    void Put(const std::string& name, const std::string& bytes) {
        std::ofstream(root_ / name, std::ios::binary) << bytes;
    }
    void PutEnciphered(const std::string& name, const std::string& plain) {
        Put(name, nlp::EncipherForReader(plain, nlp::kDefaultCipherKey));
    }
    Kro::IPackage& package() { return package_; }

private:
    std::filesystem::path root_;
    Kro::DirPackage package_;
};

}  // namespace bancha_test
