#!/usr/bin/env bash
# Builds the engine and runs the main job as far as it exists today:
# synthesise a sentence to a WAV file.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
sorvel_install_deps
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 8)"
mkdir -p out
if [ -x build/tools/say/sorvel-say ]; then
  exec build/tools/say/sorvel-say "$@"
fi
echo "The engine library builds (build/engine/api/libSorvelOrvane2Wrapper.so),"
echo "but no language front end and no voice exist yet: nothing can speak."
