// Writes the fixture language into the folder given, for tests that run the
// shipped commands on it.
#include <cstdio>
#include <exception>

#include "tests/tools/langgen/full/support/fixture_language.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_fixture_language OUT\n");
        return 2;
    }
    try {
        langgen_test::WriteFixtureLanguage(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "write_fixture_language: %s\n", e.what());
        return 1;
    }
    return 0;
}
