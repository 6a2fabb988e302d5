#!/usr/bin/env bash
# Builds the engine and runs the main job as far as it exists today: speak a
# sentence into a WAV file through the exported C interface.
#
#   scripts/demo.sh                       # what exists, and what is missing
#   scripts/demo.sh --voice-dir DIR --lang-dir DIR/LOCALE --voice FILE \
#                   (--text TEXT | --text-file FILE) --out OUT.wav [--play]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
sorvel_install_deps
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 8)"
mkdir -p out
say=build/tools/say/sorvel-say
if [ ! -x "$say" ]; then
  echo "The engine library builds (build/engine/api/libSorvelOrvane2Wrapper.so),"
  echo "but the example host sorvel-say did not: nothing can speak."
  exit 0
fi
if [ $# -gt 0 ]; then
  exec "$say" "$@"
fi

echo "Built: build/engine/api/libSorvelOrvane2Wrapper.so (the SorvelAPI_ C interface)"
echo "       and $say, a host program over it."
echo
echo "Missing: no language front end (zh_CN, en_US) and no DNN voice back end exist"
echo "in this project yet, so no real text can be spoken. With them, run:"
echo "  scripts/demo.sh --voice-dir VOICES --lang-dir LANG/zh_CN --voice VOICES/NAME/voice.bin \\"
echo "                  --text '...' --out out/demo.wav [--play]"

# The same job over the test variant of the library (a stand-in front end and
# a 440 Hz sine voice), to show the whole path from text to WAV at work.
variant=build/tests/engine/api/test-variant
if [ -f "$variant/libSorvelOrvane2Wrapper.so" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/voices/sine" "$work/lang/zh_CN"
  printf 'SORVEL-TEST-VOICE\n' > "$work/voices/sine/voice.bin"
  echo
  echo "Stand-in run (sine voice, letter-per-phoneme front end):"
  LD_LIBRARY_PATH="$variant" "$say" --voice-dir "$work/voices" --lang-dir "$work/lang/zh_CN" \
    --voice "$work/voices/sine/voice.bin" --text "hello world" --out out/demo-standin.wav
fi
