#!/bin/sh
# The fixture language through the shipped library, as a user runs it:
# sorvel-say --phonemes reads a table of sentences (numbers, money,
# abbreviations, homographs) and prints the words and phonemes it says.
set -eu
say="$1"
writer="$2"
demovoice="$3"
work="$4/$$"
rm -rf "$work"
mkdir -p "$work"
"$writer" "$work/lang"
"$demovoice" "$work/voices/demo" > /dev/null
failures=0
# check TEXT EXPECTED...: every EXPECTED (a word element of the output, as
# phoneme="..." pos="...">WORD) is printed for TEXT.
check() {
  text="$1"
  shift
  if ! out=$("$say" --voice-dir "$work/voices" --lang-dir "$work/lang/en_US" --phonemes -t "$text" 2> "$work/err"); then
    echo "FAIL: $text: sorvel-say failed" >&2
    cat "$work/err" >&2
    failures=$((failures + 1))
    return
  fi
  for want in "$@"; do
    case "$out" in
      *"$want"*) ;;
      *) echo "FAIL: $text: no $want in $out" >&2; failures=$((failures + 1)) ;;
    esac
  done
}
check 'Dr. Smith paid $12.50 for 3 books on May 5th.' \
  'phoneme="d,aa,k|t,er" pos="n" pronunciation="d,aa1,k|t,er0">Dr.<' \
  '>twelve<' 'phoneme="d,aa|l,er,z" pos="n" pronunciation="d,aa1|l,er0,z">dollars<' '>and<' '>fifty<' '>cents<' \
  'phoneme="th,r,iy" pos="num" pronunciation="th,r,iy1">three<' 'pronunciation="f,ih1,f,th">fifth<'
check 'They record the music.' 'phoneme="r,ih|k,ao,r,d" pos="v" pronunciation="r,ih0|k,ao1,r,d">record<'
check 'The record is old.' 'pos="n" pronunciation="r,eh1|k,er0,dd">record<'
rm -rf "$work"
if [ "$failures" -ne 0 ]; then
  echo "$failures failed" >&2
  exit 1
fi
