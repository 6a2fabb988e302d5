#!/usr/bin/env bash
# How well an independent recogniser (pocketsphinx with its en-us model)
# understands English speech: every sentence of a text file is spoken by our
# engine with a given voice and language directory, by Flite's SLT voice and
# by our demo voice, resampled to 16 kHz mono and recognised; the word error
# rate of each system is printed in one table, with the CPU seconds per audio
# second and the peak memory of each engine over the whole file in one run.
#
#   scripts/english_wer.sh [--voice-dir DIR --lang-dir DIR/en_US [--voice NAME]]
#                          [--sentences FILE] [--work DIR]
#
# Without --voice-dir only Flite and the demo voice are measured. The
# sentences must be written without digits (the reference is the text).
# Run by hand: it needs flite, sox, pocketsphinx and pocketsphinx-en-us.
set -euo pipefail
cd "$(dirname "$0")/.."

voice_dir="" lang_dir="" voice="" sentences=bench/english/sentences.txt work=out/english_wer
while [ $# -gt 0 ]; do
  case "$1" in
    --voice-dir) voice_dir=$2; shift 2 ;;
    --lang-dir) lang_dir=$2; shift 2 ;;
    --voice) voice=$2; shift 2 ;;
    --sentences) sentences=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
    *) echo "english_wer.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
if [ -n "$voice_dir" ] && [ -z "$lang_dir" ]; then
  echo "english_wer.sh: --voice-dir needs --lang-dir" >&2
  exit 2
fi
model=/usr/share/pocketsphinx/model/en-us
for tool in flite sox pocketsphinx_batch python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "english_wer.sh: $tool is missing" >&2; exit 1; }
done
for file in "$model/en-us/mdef" "$model/en-us.lm.bin" "$model/cmudict-en-us.dict" "$sentences"; do
  [ -e "$file" ] || { echo "english_wer.sh: $file is missing" >&2; exit 1; }
done

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j 6 --target SorvelOrvane2Wrapper sorvel-say langgen demovoice demo_acoustic >/dev/null
say=build/tools/say/sorvel-say

rm -rf "$work"
mkdir -p "$work"
build/tools/langgen/langgen "$work/demo/lang" >/dev/null
build/tools/demovoice/demovoice "$work/demo/voices/demo" >/dev/null

mapfile -t lines < <(grep -v '^[[:space:]]*$' "$sentences")
count=${#lines[@]}

# speak SYSTEM COMMAND...: COMMAND gets the text and the WAV path appended.
speak() {
  local system=$1 i
  shift
  mkdir -p "$work/$system/wav"
  for ((i = 0; i < count; i++)); do
    "$@" "${lines[i]}" "$work/$system/wav/$i.wav" >/dev/null 2>>"$work/$system/speak.log" || true
  done
}
ours_say() { "$say" --quiet "${ours_args[@]}" --text "$1" --out "$2"; }
demo_say() { "$say" --quiet "${demo_args[@]}" --text "$1" --out "$2"; }
flite_say() { flite -voice slt -t "$1" -o "$2"; }

# cost SYSTEM COMMAND...: the whole file spoken by one process, timed.
cost() {
  local system=$1
  shift
  /usr/bin/time -f "%U %S %M" -o "$work/$system/time" "$@" "$work/$system/all.wav" >/dev/null 2>&1 || true
}

demo_args=(--voice-dir "$work/demo/voices" --lang-dir "$work/demo/lang/en_US" --voice demo)
systems=()
if [ -n "$voice_dir" ]; then
  ours_args=(--voice-dir "$voice_dir" --lang-dir "$lang_dir")
  [ -n "$voice" ] && ours_args+=(--voice "$voice")
  systems+=(ours)
  speak ours ours_say
  cost ours "$say" --quiet "${ours_args[@]}" --text-file "$sentences" --out
fi
systems+=(flite_slt demo)
speak flite_slt flite_say
# Flite speaks a whole file with -f.
cost flite_slt flite -voice slt -f "$sentences" -o
speak demo demo_say
cost demo "$say" --quiet "${demo_args[@]}" --text-file "$sentences" --out

printf '%s\n' "${lines[@]}" >"$work/reference.txt"
for system in "${systems[@]}"; do
  dir=$work/$system
  mkdir -p "$dir/raw"
  : >"$dir/ctl"
  for ((i = 0; i < count; i++)); do
    # A sentence that gave no sound is recognised as silence.
    if [ -s "$dir/wav/$i.wav" ] && sox -R "$dir/wav/$i.wav" -t raw -r 16000 -c 1 -b 16 -e signed-integer \
        "$dir/raw/$i.raw" 2>>"$dir/speak.log"; then :; else : >"$dir/raw/$i.raw"; fi
    echo "$i" >>"$dir/ctl"
  done
  pocketsphinx_batch -adcin yes -cepdir "$dir/raw" -cepext .raw -ctl "$dir/ctl" -hyp "$dir/hyp" \
    -hmm "$model/en-us" -lm "$model/en-us.lm.bin" -dict "$model/cmudict-en-us.dict" \
    -logfn "$dir/recogniser.log" >/dev/null 2>&1 || true
  audio=$(sox "$dir/all.wav" -n stat 2>&1 | awk '/Length/ {print $3}' || true)
  echo "${audio:-0}" >"$dir/audio_seconds"
done

python3 - "$work" "$count" "${systems[@]}" <<'EOF'
import re, sys
work, count, systems = sys.argv[1], int(sys.argv[2]), sys.argv[3:]

def words(text):
    return re.sub(r"[^a-z' ]+", " ", text.lower()).split()

def distance(a, b):
    row = list(range(len(b) + 1))
    for i, x in enumerate(a, 1):
        previous, row[0] = row[0], i
        for j, y in enumerate(b, 1):
            previous, row[j] = row[j], min(row[j] + 1, row[j - 1] + 1, previous + (x != y))
    return row[-1]

reference = [words(l) for l in open(f"{work}/reference.txt", encoding="utf-8").read().splitlines()]
total = sum(len(r) for r in reference)
print(f"{count} sentences, {total} words")
print(f"{'system':<10} {'WER %':>7} {'CPU s/audio s':>14} {'peak RSS MB':>12} {'audio s':>8}")
for system in systems:
    d = f"{work}/{system}"
    hyp = {}
    try:
        for line in open(f"{d}/hyp", encoding="utf-8"):
            m = re.match(r"^(.*)\((\S+)(?: [-\d]+)?\)\s*$", line)
            if m:
                hyp[m.group(2)] = words(m.group(1))
    except FileNotFoundError:
        pass
    errors = sum(distance(r, hyp.get(str(i), [])) for i, r in enumerate(reference))
    try:
        user, system_cpu, rss = open(f"{d}/time").read().split()[-3:]
        cpu, rss_mb = float(user) + float(system_cpu), int(rss) / 1024
    except (FileNotFoundError, ValueError):
        cpu, rss_mb = float("nan"), float("nan")
    audio = float(open(f"{d}/audio_seconds").read() or 0)
    rate = cpu / audio if audio > 0 else float("nan")
    print(f"{system:<10} {100.0 * errors / total:>7.1f} {rate:>14.4f} {rss_mb:>12.1f} {audio:>8.1f}")
EOF
