#!/usr/bin/env bash
# Builds the engine and speaks a sentence into a WAV file through the
# exported C interface (build/engine/api/libSorvelOrvane2Wrapper.so) and its
# example host sorvel-say.
#
#   scripts/demo.sh                       # English sentence, demo voice -> out/demo.wav
#   scripts/demo.sh --text TEXT [OPTION]...
#                   # sorvel-say's options (see sorvel-say --help); --voice-dir,
#                   # --lang-dir and the output default to the demo voice, the
#                   # sample English language and out/demo.wav
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
sorvel_install_deps
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Only what the demo runs: a half-finished folder elsewhere must not stop it.
cmake --build build -j "$(nproc 2>/dev/null || echo 8)" \
  --target SorvelOrvane2Wrapper sorvel-say langgen demovoice demo_acoustic sorvel-voice-from-hts hts_acoustic
mkdir -p out
say=build/tools/say/sorvel-say
if [ ! -x "$say" ]; then
  echo "The engine library builds (build/engine/api/libSorvelOrvane2Wrapper.so),"
  echo "but the example host sorvel-say did not: nothing can speak."
  exit 0
fi
# The full English language (scripts/english-language.sh) when it can be
# built, else the sample directory (a few dozen hand-written words); the
# demo DNN voice always, and the SLT voice (scripts/english-voice.sh) the
# first time it can be fetched. Finished folders are kept between runs.
full_language=0
slt_voice=0
write_demo_data() {
  if [ -x scripts/english-language.sh ] && scripts/english-language.sh out/lang >&2; then
    full_language=1
  elif [ ! -f out/lang/en_US/SOURCES ]; then
    rm -rf out/lang
    build/tools/langgen/langgen out/lang
  fi
  rm -rf out/voices/demo
  build/tools/demovoice/demovoice out/voices/demo
  if scripts/english-voice.sh out/voices/slt >&2; then
    slt_voice=1
  else
    echo "The SLT voice could not be fetched (Debian package festvox-us-slt-hts):" >&2
    echo "speaking with the demo voice instead." >&2
  fi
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
  if ! has --voice-dir && ! has --voice -v; then
    if [ "$slt_voice" -eq 1 ]; then defaults+=(--voice slt); else defaults+=(--voice demo); fi
  fi
  has --lang-dir || defaults+=(--lang-dir out/lang/en_US)
  has --out -o --stdout --play --phonemes --list-voices --help -h --version -V ||
    defaults+=(--out out/demo.wav)
  exec "$say" "${defaults[@]}" "$@"
fi

text="Hello world, how are you today?"
write_demo_data
voice=demo
[ "$slt_voice" -eq 1 ] && voice=slt
"$say" --voice-dir out/voices --lang-dir out/lang/en_US --voice "$voice" --text "$text" --out out/demo.wav

echo
echo "Spoke \"$text\" into $(pwd)/out/demo.wav (48 kHz, mono, 16-bit)."
if [ "$full_language" -eq 1 ]; then
  echo "Front end: the English analyzer over out/lang/en_US, the full English language."
else
  echo "Front end: the English analyzer over out/lang/en_US, the small sample language of"
  echo "tools/langgen (only its few dozen words are known; others go through letter-to-sound rules)."
fi
if [ "$slt_voice" -eq 1 ]; then
  echo "Voice: out/voices/slt, the CMU ARCTIC SLT HMM voice (Debian festvox-us-slt-hts,"
  echo "licence EST-2003, see out/voices/slt/COPYRIGHT), converted by tools/htsvoice."
else
  echo "Voice: out/voices/demo, a toy DNN voice. Its acoustic-model plug-in is hand-written"
  echo "arithmetic (formant-shaped spectra per phoneme, a falling pitch line, durations by"
  echo "phoneme class), not a trained model: expect buzzy, robotic speech-like sound."
fi
echo "Other sentences: scripts/demo.sh --text 'the big red dog is on the mat' [--out out/other.wav] [--play]"
echo "(sorvel-say's options: build/tools/say/sorvel-say --help)"
