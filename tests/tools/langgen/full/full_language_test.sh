#!/bin/sh
# langgen --full builds a language from SOURCES; sorvel-say --phonemes then
# reads a table of sentences through the shipped library. Each case names a
# word and its pronunciation (syllables and stress); the phonemes must be
# the same without the stress digits.
#   full_language_test.sh fixture|public SOURCES SAY LANGGEN DEMOVOICE WORK
set -eu
mode="$1"
sources="$2"
say="$3"
langgen="$4"
demovoice="$5"
work="$6/$$"
if [ ! -d "$sources/festlex-cmu" ]; then
  echo "no fetched data in $sources (scripts/english-language.sh fetches it): skipped"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work"
"$langgen" --full "$sources" "$work/lang" > "$work/figures.txt"
"$demovoice" "$work/voices/demo"
failed=0
# check TEXT WORD=PRONUNCIATION...
check() {
  text="$1"
  shift
  "$say" --voice-dir "$work/voices" --lang-dir "$work/lang/en_US" --phonemes --text "$text" |
    grep -o '<word phoneme="[^"]*"[^>]*pronunciation="[^"]*">[^<]*' |
    sed 's/<word phoneme="\([^"]*\)".*pronunciation="\([^"]*\)">\(.*\)/\3 \1 \2/' > "$work/words.txt"
  for pair in "$@"; do
    word="${pair%%=*}"
    want="${pair#*=}"
    phonemes=$(echo "$want" | tr -d 012)
    if ! grep -qx "$word $phonemes $want" "$work/words.txt"; then
      echo "\"$text\": $word should read $want; read:" >&2
      cat "$work/words.txt" >&2
      failed=1
    fi
  done
}
case "$mode" in
fixture)
  # Known words, the determiner reading of "a", the reading of a homograph
  # that its tag in the sentence picks (the tagger is learnt from the
  # fixture corpus), words only the flat dictionary has (syllabified by the
  # longest onset the lexicon knows), and unknown words through the trained
  # letter-to-sound trees ("sat", "in").
  check "The cat is on a mat." "The=dh,ax0" "is=ih1,z" "a=ax0" "mat=m,ae1,t"
  check "Sat by the big red record." "Sat=s,ae1,t" "big=b,ih1,g" "red=r,eh1,d" "record=r,eh1|k,er0,d"
  check "They record the dog." "record=r,ax0|k,ao1,r,d" "dog=d,ao1,g"
  check "Melons, pastor!" "Melons=m,eh1|l,ax0,n,z" "pastor=p,ae1,s|t,er0"
  check "Lemon salad in the morning" "Lemon=l,eh1|m,ax0,n" "in=ih1,n" "morning=m,ao1,r|n,ih0,ng"
  grep -q "^lexicon: 45 words (2 from CMUdict 0.7b), 47 pronunciations$" "$work/figures.txt" ||
    { cat "$work/figures.txt" >&2; failed=1; }
  ;;
public)
  check "The weather is nice." "The=dh,ax0" "weather=w,eh1|dh,er0" "nice=n,ay1,s"
  check "I want a record." "want=w,aa1,n,t" "a=ax0" "record=r,eh1|k,er0,d"
  check "They record the music." "record=r,ax0|k,ao1,r,d" "music=m,y,uw1|z,ih0,k"
  check "I live near the live show." "live=l,ih1,v" "near=n,ih1,r" "show=sh,ow1"
  check "We saw the live show." "live=l,ay1,v"
  check "Yesterday the committee approved it." "Yesterday=y,eh1|s,t,er0|d,ey1" \
    "approved=ax0|p,r,uw1,v,d"
  # Not in CMUdict: letter-to-sound.
  check "The blick is on the ground." "blick=b,l,ih1,k"
  ;;
esac
[ "$failed" -eq 0 ] || exit 1
rm -rf "$work"
