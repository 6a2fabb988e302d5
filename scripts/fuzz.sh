#!/usr/bin/env bash
# Builds the libFuzzer targets with ASan+UBSan and runs each for SECONDS
# (default 20), several at a time. A crash, leak, hang or over-budget
# allocation makes the script fail and prints the reproducer's path.
#   scripts/fuzz.sh [SECONDS]
# SORVEL_FUZZ_PARALLEL: targets run at once (default 6).
# SORVEL_FUZZ_TARGETS: space-separated subset of target names.
# SORVEL_FUZZ_NO_BUILD=1: run the binaries already in build-fuzz.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-20}
parallel=${SORVEL_FUZZ_PARALLEL:-6}
build=$root/build-fuzz

if ! command -v clang >/dev/null 2>&1 || ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang not found, fuzz targets skipped"
  exit 0
fi

all_targets="crf_model crf_feature_index hmm_voice_set hmm_voice_stored configuration_text configuration_binary structured_text wav_header
  trie_tree toolkit_tables label_pattern question_table matrix parameter_block label_analyzer mecab_dictionary
  nlp_tar_package nlp_dir_package nlp_bound_rules nlp_number_rules nlp_svm_model nlp_text nlp_smecab_dictionary nlp_alphabet_model"
targets=${SORVEL_FUZZ_TARGETS:-$all_targets}

if [ "${SORVEL_FUZZ_NO_BUILD:-0}" != 1 ]; then
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DSORVEL_BUILD_FUZZ=ON \
  -DSORVEL_SANITIZE=address,undefined -DSORVEL_BUILD_BENCH=OFF -DSORVEL_BUILD_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build.configure.log" 2>&1 || {
  cat "$build.configure.log"
  echo "fuzz: configure failed"
  exit 1
}
build_list="fuzz_seeds"
for t in $targets; do build_list="$build_list ${t}_fuzzer"; done
# shellcheck disable=SC2086
if ! cmake --build "$build" -j "$parallel" --target $build_list; then
  echo "fuzz: build failed"
  exit 1
fi
fi

work=$build/fuzz-run
rm -rf "$work/seeds" "$work/logs" "$work/artifacts"
mkdir -p "$work/seeds" "$work/logs" "$work/artifacts" "$work/corpus"
"$build/fuzz/seeds/fuzz_seeds" "$work/seeds" || { echo "fuzz: seed writer failed"; exit 1; }
mkdir -p "$work/seeds/crf_model"
cp "$root"/fuzz/crf/corpus/* "$work/seeds/crf_model/" 2>/dev/null || true
mkdir -p "$work/seeds/crf_feature_index"
cp "$root"/fuzz/crf_feature_index/corpus/* "$work/seeds/crf_feature_index/" 2>/dev/null || true
mkdir -p "$work/seeds/mecab_dictionary"
cp "$root"/fuzz/mecab_dictionary/corpus/* "$work/seeds/mecab_dictionary/" 2>/dev/null || true

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}:detect_leaks=1:allocator_may_return_null=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

binary_of() {
  local t=$1
  case $t in
    crf_model) echo "$build/fuzz/crf/crf_model_fuzzer" ;;
    *) echo "$build/fuzz/$t/${t}_fuzzer" ;;
  esac
}

max_len_of() {
  case $1 in
    hmm_voice_set|hmm_voice_stored|crf_model|mecab_dictionary|nlp_tar_package|nlp_dir_package|nlp_smecab_dictionary) echo 16384 ;;
    nlp_bound_rules|nlp_number_rules) echo 8192 ;;
    *) echo 4096 ;;
  esac
}

run_one() {
  local t=$1
  local bin
  bin=$(binary_of "$t")
  mkdir -p "$work/corpus/$t" "$work/seeds/$t"
  local dict=()
  for d in "$root"/fuzz/"${t%_model}"/*.dict "$root"/fuzz/"$t"/*.dict; do
    [ -e "$d" ] && dict=(-dict="$d") && break
  done
  # Memory caps: no single allocation over 256 MB, no process over 1.5 GB;
  # the targets add their own per-input budget tied to the input size.
  "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1536 -malloc_limit_mb=256 \
    -max_len="$(max_len_of "$t")" -print_final_stats=1 "${dict[@]}" \
    -artifact_prefix="$work/artifacts/$t-" "$work/corpus/$t" "$work/seeds/$t" \
    >"$work/logs/$t.log" 2>&1
  echo $? >"$work/logs/$t.rc"
}

echo "fuzz: $seconds s per target, $parallel at a time"
running=0
for t in $targets; do
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

failed=0
for t in $targets; do
  rc=$(cat "$work/logs/$t.rc" 2>/dev/null || echo 1)
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/logs/$t.log" | grep -o '[0-9]*$' || true)
  if [ "$rc" = 0 ]; then
    printf 'fuzz: %-22s ok   %s inputs\n' "$t" "${runs:-?}"
  else
    failed=1
    printf 'fuzz: %-22s FAIL (exit %s)\n' "$t" "$rc"
    grep -E '^(==[0-9]+==ERROR|==fuzz==|SUMMARY|.*runtime error)' "$work/logs/$t.log" | head -5
    for a in "$work/artifacts/$t-"*; do
      [ -e "$a" ] && echo "fuzz:   reproducer: $a  (run: $(binary_of "$t") $a)"
    done
    echo "fuzz:   log: $work/logs/$t.log"
  fi
done
exit $failed
