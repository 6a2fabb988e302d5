#!/bin/bash
# CPU seconds per audio second of one sorvel-say job (the English sentences
# with the SLT voice), for this build and, side by side, for another build:
# the machine may be shared, so the two alternate and the ratio is what to
# read. Their samples are compared too.
#   bench/htsvoice/cpu_per_audio_second.sh [OTHER_BUILD_DIR] [ROUNDS]
# Voices in out/voices, the language in out/lang/en_US (scripts/english-voice.sh,
# scripts/english-language.sh). A voice folder carries its own plug-in, so each
# build speaks through a copy of the voice with that build's plug-in.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
other=${1:-}
rounds=${2:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
builds=("$root/build")
[ -n "$other" ] && builds+=("$(cd "$other" && pwd)")
for b in "${!builds[@]}"; do
  mkdir -p "$work/$b/voices"
  cp -r "$root/out/voices/slt" "$work/$b/voices/"
  cp "${builds[$b]}/tools/htsvoice/hts_acoustic.so" "$work/$b/voices/slt/"
done
for r in $(seq "$rounds"); do
  for b in "${!builds[@]}"; do
    /usr/bin/time -f "%U %S" -o "$work/$b/time" "${builds[$b]}/tools/say/sorvel-say" \
      --voice-dir "$work/$b/voices" --lang-dir "$root/out/lang/en_US" -v slt \
      -f "$root/bench/english/sentences.txt" -o "$work/$b/out.wav" >/dev/null 2>&1
    python3 - "$work/$b/time" "$work/$b/out.wav" "${builds[$b]}" <<'PY'
import sys, wave
user, system = map(float, open(sys.argv[1]).read().split()[-2:])
with wave.open(sys.argv[2]) as w:
    audio = w.getnframes() / w.getframerate()
print(f"{sys.argv[3]}: {user + system:.2f} CPU s for {audio:.1f} audio s = {(user + system) / audio:.4f}")
PY
  done
done
if [ -n "$other" ]; then
  cmp -s "$work/0/out.wav" "$work/1/out.wav" && echo "samples: identical" || echo "samples: DIFFER"
fi
