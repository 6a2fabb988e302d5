// The message of the E that `f` throws, or "no error" when it returns: lets a
// test compare an exception's exact text in one EXPECT_EQ. Exceptions of
// other types pass through and fail the test.
#pragma once

#include <string>

namespace orvane2::testing {

template <typename E, typename F>
std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const E& error) {
        return error.what();
    }
    return "no error";
}

}  // namespace orvane2::testing
