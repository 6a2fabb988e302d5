#!/bin/sh
# sorvel-say over the test variant of the library: a stand-in front end and
# a sine voice. Checks the WAV it writes: 48 kHz mono 16-bit, 4800 samples
# per label of "ab" (four labels: silence, a, b, silence).
set -eu
say="$1"
variant="$2"
work="$3/$$"
mkdir -p "$work/voices/plain" "$work/lang/zh_CN"
printf 'SORVEL-TEST-VOICE\n' > "$work/voices/plain/voice.bin"
LD_LIBRARY_PATH="$variant" "$say" --voice-dir "$work/voices" --lang-dir "$work/lang/zh_CN" \
  --voice "$work/voices/plain/voice.bin" --text "ab" --out "$work/out.wav"
size=$(wc -c < "$work/out.wav")
expected=$((44 + 4 * 4800 * 2))
if [ "$size" -ne "$expected" ]; then
  echo "out.wav has $size bytes, expected $expected" >&2
  exit 1
fi
rate=$(od -An -tu4 -j24 -N4 "$work/out.wav" | tr -d ' ')
[ "$rate" -eq 48000 ] || { echo "rate $rate" >&2; exit 1; }
# Without the test variant the shipped library has no voice: a clean failure.
if "$say" --voice-dir "$work/voices" --lang-dir "$work/lang/zh_CN" \
  --voice "$work/voices/plain/voice.bin" --text "ab" --out "$work/none.wav" 2> "$work/err.txt"; then
  echo "the shipped library spoke without a front end" >&2
  exit 1
fi
grep -Eq "no (front|voice back) end of this build" "$work/err.txt"
rm -rf "$work"
