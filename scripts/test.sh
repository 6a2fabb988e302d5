#!/usr/bin/env bash
# Installs what is missing (Debian 12), builds everything and runs every test:
# first a normal build, then the same tests under ASan+UBSan, then a short
# run of every fuzz target when clang is present.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc 2>/dev/null || echo 8)

. scripts/deps.sh
sorvel_install_deps

run_suite() {
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 600)
}

echo "== normal build"
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo

if [ "${SORVEL_SKIP_SANITIZE:-0}" != 1 ]; then
  echo "== ASan+UBSan build"
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DSORVEL_SANITIZE=address,undefined -DSORVEL_BUILD_BENCH=OFF
fi

if [ -x scripts/fuzz.sh ] && [ "${SORVEL_SKIP_FUZZ:-0}" != 1 ]; then
  echo "== fuzz targets"
  scripts/fuzz.sh "${SORVEL_FUZZ_SECONDS:-20}"
fi
echo "== all tests passed"
