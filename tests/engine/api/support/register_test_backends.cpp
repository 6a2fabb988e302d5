// Linked only into the test variant of the shared library: registers the
// stand-in analyzer and voice when the library is loaded.
#include "tests/engine/api/support/test_backends.h"

namespace {
const bool g_registered = (orvane2::testing::RegisterTestBackends(), true);
}  // namespace
