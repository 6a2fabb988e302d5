#!/usr/bin/env bash
# Peak memory and CPU of sorvel-say on long texts: 1, 10 and 30 minutes of
# generated English prose, and 1 MB of one repeated letter. The letter is
# "k", which the sample language reads as one short sound per run of it, so
# that the row takes seconds: a vowel makes about 0.12 s of speech per
# letter, some 35 hours for 1 MB, more than one WAV file holds.
# Prints one table row per text: peak RSS, CPU seconds, audio seconds and
# CPU seconds per audio second. Run by hand, not in CI (the 30-minute text
# takes a minute or two).
#
#   scripts/say_memory_bench.sh [BUILD_DIR]     # default: build
#
# BUILD_DIR must hold sorvel-say, langgen and demovoice (scripts/demo.sh
# builds them); another build's directory measures that build.
set -euo pipefail
build="${1:-build}"
say="$build/tools/say/sorvel-say"
for tool in "$say" "$build/tools/langgen/langgen" "$build/tools/demovoice/demovoice"; do
  [ -x "$tool" ] || { echo "missing $tool (build sorvel-say langgen demovoice demo_acoustic)" >&2; exit 1; }
done
work="$(mktemp -d "${TMPDIR:-/tmp}/sorvel_say_memory.XXXXXX")"
trap 'rm -rf "$work"' EXIT
"$build/tools/langgen/langgen" "$work/lang" > /dev/null
"$build/tools/demovoice/demovoice" "$work/voices/demo" > /dev/null

# Deterministic prose: sentences of 6 to 18 words from a small vocabulary,
# a blank line every seven sentences. The demo voice speaks about three
# words a second.
prose() {
  local vocabulary="the old house stood at end of a long road where fields met river every morning
farmer walked down to water and looked sky hoping for rain that would not come his daughter kept
books counted days until harvest in evening they sat by fire talked about town market price bread
news from city one winter stranger came door asked shelter storm he stayed three nights mended broken
gate roof barn told them stories ships mountains distant countries when snow melted was gone but
still stands children village tell on summer"
  awk -v words="$1" -v vocabulary="$(echo $vocabulary)" 'BEGIN {
    srand(7)
    n = split(vocabulary, v, " ")
    made = 0; sentence = 0
    while (made < words) {
      len = 6 + int(rand() * 13)
      line = ""
      for (i = 0; i < len; ++i) {
        w = v[1 + int(rand() * n)]
        if (i == 0) w = toupper(substr(w, 1, 1)) substr(w, 2)
        line = line (i ? " " : "") w
      }
      printf "%s. ", line
      made += len
      if (++sentence % 7 == 0) printf "\n\n"
    }
    printf "\n"
  }'
}
for minutes in 1 10 30; do prose $((minutes * 180)) > "$work/prose_${minutes}min.txt"; done
head -c 1048576 /dev/zero | tr '\0' k > "$work/one_letter_1MB.txt"

printf '%-22s %10s %8s %10s %12s %s\n' text "peak MB" "CPU s" "audio s" "CPU s/audio s" status
run() {
  local name="$1" file="$2"
  local status=ok
  if ! /usr/bin/time -f '%M %U %S' -o "$work/time.txt" \
      "$say" --voice-dir "$work/voices" --lang-dir "$work/lang/en_US" -f "$file" -o "$work/out.wav" \
      2> "$work/err.txt"; then
    status="failed: $(grep -v '^sorvel: ' "$work/err.txt" | grep -v '^Command exited' | tail -1)"
  fi
  read -r kb user sys < <(tail -1 "$work/time.txt")
  local bytes=0
  [ -f "$work/out.wav" ] && bytes=$(stat -c %s "$work/out.wav")
  awk -v n="$name" -v kb="$kb" -v u="$user" -v s="$sys" -v b="$bytes" -v st="$status" 'BEGIN {
    audio = b > 44 ? (b - 44) / 96000 : 0
    cpu = u + s
    ratio = "-"
    if (audio > 0) ratio = sprintf("%.4f", cpu / audio)
    printf "%-22s %10.1f %8.1f %10.1f %12s %s\n", n, kb / 1024, cpu, audio, ratio, st }'
  rm -f "$work/out.wav"
}
for minutes in 1 10 30; do run "prose ${minutes} min" "$work/prose_${minutes}min.txt"; done
run "1 MB of 'k'" "$work/one_letter_1MB.txt"
