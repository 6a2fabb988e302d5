// The smallest alphabet-reading model a language package can carry.
#pragma once

#include <string>

namespace nlp_test {

// Header, reserved word and four empty tables.
inline std::string EmptyAlphabetModel() {
    std::string model = "CBTZ1\n" + std::string(4, '\0');
    for (int table = 0; table < 4; ++table) model += std::string(16, '\0');
    return model;
}

}  // namespace nlp_test
