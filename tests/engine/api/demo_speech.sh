#!/bin/sh
# The shipped library speaks English through the demo DNN voice: writes the
# sample en_US directory and the demo voice, runs sorvel-say and checks the
# WAV: 48 kHz mono 16-bit, about as long as the sentence, and loud where it
# speaks.
set -eu
say="$1"
langgen="$2"
demovoice="$3"
work="$4/$$"
rm -rf "$work"
mkdir -p "$work"
"$langgen" "$work/lang"
"$demovoice" "$work/voices/demo"
"$say" --voice-dir "$work/voices" --lang-dir "$work/lang/en_US" \
  --voice "$work/voices/demo/voice.bin" --text "Hello world, how are you today?" --out "$work/demo.wav"
wav="$work/demo.wav"
field() { od -An -t"$1" -j"$2" -N"$3" "$wav" | tr -d ' '; }
[ "$(head -c 4 "$wav")" = "RIFF" ] || { echo "not a RIFF file" >&2; exit 1; }
[ "$(field u2 20 2)" -eq 1 ] || { echo "not PCM" >&2; exit 1; }
[ "$(field u2 22 2)" -eq 1 ] || { echo "channels $(field u2 22 2)" >&2; exit 1; }
[ "$(field u4 24 4)" -eq 48000 ] || { echo "rate $(field u4 24 4)" >&2; exit 1; }
[ "$(field u2 34 2)" -eq 16 ] || { echo "bits $(field u2 34 2)" >&2; exit 1; }
samples=$(( ($(wc -c < "$wav") - 44) / 2 ))
# Seven words and a pause: more than a second, less than ten.
if [ "$samples" -lt 48000 ] || [ "$samples" -gt 480000 ]; then
  echo "$samples samples" >&2
  exit 1
fi
# Loud speech somewhere, and in at least a third of the 50 ms blocks.
od -An -v -td2 -j44 "$wav" | awk -v block=2400 '
  { for (i = 1; i <= NF; ++i) { v = $i < 0 ? -$i : $i; if (v > peak) peak = v;
      if (v > bpeak) bpeak = v; if (++n % block == 0) { blocks++; if (bpeak > 1000) loud++; bpeak = 0 } } }
  END { if (peak < 4000 || loud * 3 < blocks) { printf "peak %d, %d of %d blocks loud\n", peak, loud, blocks > "/dev/stderr"; exit 1 } }'
rm -rf "$work"
