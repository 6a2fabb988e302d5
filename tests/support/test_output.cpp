#include "tests/support/test_output.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace sorvel_test {
namespace {

// Never destroyed: the exit handler that removes the directory runs after
// static destructors of objects built later than its registration.
const std::string& ProcessDir() {
    static const std::string& dir = *new std::string([] {
        const std::filesystem::path path =
            std::filesystem::path(SORVEL_TEST_ARTEFACT_DIR) / ("p" + std::to_string(::getpid()));
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);  // left by an earlier process with this pid
        std::filesystem::create_directories(path, ignored);
        std::atexit([] {
            std::error_code ignored_at_exit;
            std::filesystem::remove_all(ProcessDir(), ignored_at_exit);
        });
        return path.string();
    }());
    return dir;
}

}  // namespace

const char* OutputDir() { return ProcessDir().c_str(); }

}  // namespace sorvel_test
