#!/usr/bin/env bash
# Builds the engine and speaks a sentence into a WAV file through the
# exported C interface (build/engine/api/libSorvelOrvane2Wrapper.so) and its
# example host sorvel-say.
#
#   scripts/demo.sh                       # English sentence, demo voice -> out/demo.wav
#   scripts/demo.sh --text TEXT [OPTION]...
#                   # sorvel-say's options (see sorvel-say --help); --voice-dir,
#                   # --lang-dir and the output default to the demo voice, the
#                   # full English language and out/demo.wav
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
sorvel_install_deps
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Only what the demo runs: a half-finished folder elsewhere must not stop it.
cmake --build build -j "$(nproc 2>/dev/null || echo 8)" \
  --target SorvelOrvane2Wrapper sorvel-say langgen demovoice demo_acoustic
mkdir -p out
say=build/tools/say/sorvel-say
if [ ! -x "$say" ]; then
  echo "The engine library builds (build/engine/api/libSorvelOrvane2Wrapper.so),"
  echo "but the example host sorvel-say did not: nothing can speak."
  exit 0
fi
# The full English language (built once from public data by
# scripts/english-language.sh; the sample language of a few dozen words when
# the data cannot be fetched) and the demo DNN voice.
write_demo_data() {
  rm -rf out/voices
  if ! scripts/english-language.sh out/lang; then
    echo "demo: the sample English language stands in" >&2
    rm -rf out/lang
    build/tools/langgen/langgen out/lang
  fi
  build/tools/demovoice/demovoice out/voices/demo
}

if [ $# -gt 0 ]; then
  # What the command line leaves out comes from the demo.
  args=("$@")
  has() {
    local a w
    for a in "${args[@]}"; do
      for w in "$@"; do
        [[ $a == "$w" || $a == "$w="* ]] && return 0
      done
    done
    return 1
  }
  defaults=()
  if ! has --voice-dir || ! has --lang-dir; then
    write_demo_data >/dev/null
  fi
  has --voice-dir || defaults+=(--voice-dir out/voices)
  has --lang-dir || defaults+=(--lang-dir out/lang/en_US)
  has --out -o --stdout --play --phonemes --list-voices --help -h --version -V ||
    defaults+=(--out out/demo.wav)
  exec "$say" "${defaults[@]}" "$@"
fi

text="Hello world, how are you today?"
write_demo_data
"$say" --voice-dir out/voices --lang-dir out/lang/en_US --voice demo --text "$text" --out out/demo.wav

echo
echo "Spoke \"$text\" into $(pwd)/out/demo.wav (48 kHz, mono, 16-bit)."
echo "Front end: the English analyzer over out/lang/en_US, the CMUdict lexicon with trained"
echo "letter-to-sound for other words (scripts/english-language.sh; the small sample language"
echo "of tools/langgen when the public data could not be fetched)."
echo "Voice: out/voices/demo, a toy DNN voice. Its acoustic-model plug-in is hand-written"
echo "arithmetic (formant-shaped spectra per phoneme, a falling pitch line, durations by"
echo "phoneme class), not a trained model: expect buzzy, robotic speech-like sound."
echo "Other sentences: scripts/demo.sh --text 'the big red dog is on the mat' [--out out/other.wav] [--play]"
echo "(sorvel-say's options: build/tools/say/sorvel-say --help)"
