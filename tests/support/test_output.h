// Where tests write their files. CTest runs every test case as its own
// process, many at once, so each process gets a directory of its own (removed
// when the process ends) and fixtures written by one case never race with
// another's. Files meant to outlive the run (a WAV to listen to) go to
// SORVEL_TEST_ARTEFACT_DIR instead.
#pragma once

namespace sorvel_test {

// "<build>/test-output/p<pid>", created on first use.
const char* OutputDir();

}  // namespace sorvel_test
