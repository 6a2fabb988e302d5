#!/bin/bash
# Peak memory (RSS) of sorvel-say with the SLT voice and the full English
# language on texts of growing length, against the 50 MB it should stay
# under: one word, the English sentence file, run-on sentences that fill
# whole pieces, and all of those eight times over (about 35 minutes of
# speech). Prints one line a text and fails when any peak reaches 50 MB.
#   bench/htsvoice/peak_memory.sh [BUILD_DIR]
# Voice in out/voices/slt, language in out/lang/en_US (scripts/english-voice.sh,
# scripts/english-language.sh); the voice speaks through a copy carrying
# this build's plug-in.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
limit_kb=$((50 * 1024))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/voices"
cp -r "$root/out/voices/slt" "$work/voices/"
cp "$build/tools/htsvoice/hts_acoustic.so" "$work/voices/slt/"

sentences=$root/bench/english/sentences.txt
# Run-on sentences of about 1000 bytes each: every piece is as long as a
# piece may be.
python3 - "$work/runon.txt" <<'PY'
import random, sys
random.seed(5)
words = ("the weather will be cold tomorrow and the children will stay inside to read their books "
         "while their parents cook dinner for the family and friends who come to visit").split()
paragraphs = []
for _ in range(6):
    text, n = [], 0
    while n < 990:
        w = random.choice(words)
        text.append(w)
        n += len(w) + 1
    paragraphs.append(" ".join(text) + ".")
open(sys.argv[1], "w").write("\n\n".join(paragraphs) + "\n")
PY
for _ in 1 2 3 4 5 6 7 8; do cat "$sentences" "$root/bench/english/sentences-heldout.txt" "$work/runon.txt"; done >"$work/long.txt"
printf 'Hello.\n' >"$work/hello.txt"

failed=0
for text in hello.txt "$sentences" runon.txt long.txt; do
  path=$text
  [ -f "$path" ] || path=$work/$text
  rm -f "$work/out.wav"
  /usr/bin/time -f "%M" -o "$work/rss" "$build/tools/say/sorvel-say" --voice-dir "$work/voices" -v slt \
    --lang-dir "$root/out/lang/en_US" -f "$path" -o "$work/out.wav" >/dev/null 2>&1
  kb=$(tail -1 "$work/rss")
  seconds=$(python3 -c "import wave,sys; w=wave.open(sys.argv[1]); print(f'{w.getnframes()/w.getframerate():.0f}')" "$work/out.wav")
  printf '%-16s %6s s of speech  peak %5.1f MB\n' "$(basename "$text")" "$seconds" "$(awk -v kb="$kb" 'BEGIN { print kb / 1024 }')"
  [ "$kb" -lt "$limit_kb" ] || failed=1
done
[ "$failed" -eq 0 ] && echo "every peak under 50 MB" || { echo "a peak reached 50 MB"; exit 1; }
