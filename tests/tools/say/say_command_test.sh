#!/bin/sh
# sorvel-say as a user runs it: GROUP selects the cases (options, output,
# input, voices, errors, play, signals). Writes the sample English language and the
# demo voice with our own writers, then checks exit status, standard output,
# standard error and the WAV data of each case.
set -eu
group="$1"
say="$2"
langgen="$3"
demovoice="$4"
work="$5/$group.$$"
rm -rf "$work"
mkdir -p "$work"
cd "$work"
"$langgen" lang > /dev/null
"$demovoice" voices/demo > /dev/null
unset SORVEL_LOG
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# run EXPECTED_STATUS CMD...: runs the command with out.bin/err.txt as its
# standard output and error.
run() {
  want="$1"
  shift
  set +e
  "$@" > out.bin 2> err.txt
  got=$?
  set -e
  if [ "$got" -ne "$want" ]; then
    fail "exit $got (expected $want): $*"
    sed 's/^/  stderr: /' err.txt >&2
  fi
}
# err_has TEXT / out_has TEXT: fixed text in standard error / output.
err_has() { grep -qF -- "$1" err.txt || { fail "stderr lacks '$1'"; sed 's/^/  stderr: /' err.txt >&2; }; }
out_has() { grep -qF -- "$1" out.bin || fail "stdout lacks '$1'"; }
out_empty() { [ ! -s out.bin ] || fail "stdout is not empty"; }

u32() { od -An -tu4 -j"$2" -N4 "$1" | tr -d ' '; }
u16() { od -An -tu2 -j"$2" -N2 "$1" | tr -d ' '; }
samples_of() { echo $(( ($(wc -c < "$1") - 44) / 2 )); }
size_of() { if [ -f "$1" ]; then wc -c < "$1"; else echo 0; fi; }
# A 48 kHz mono 16-bit PCM WAV whose sizes are those of the file (or both
# 0xFFFFFFFF with "stream").
check_wav() {
  [ "$(head -c 4 "$1")" = "RIFF" ] && [ "$(od -An -c -j8 -N8 "$1" | tr -d ' ')" = "WAVEfmt" ] ||
    { fail "$1 is not a RIFF WAVE file"; return; }
  [ "$(u16 "$1" 20)" -eq 1 ] && [ "$(u16 "$1" 22)" -eq 1 ] && [ "$(u32 "$1" 24)" -eq 48000 ] &&
    [ "$(u16 "$1" 34)" -eq 16 ] || fail "$1 is not 48 kHz mono 16-bit PCM"
  size=$(wc -c < "$1")
  if [ "${2:-file}" = stream ]; then
    [ "$(u32 "$1" 4)" -eq 4294967295 ] && [ "$(u32 "$1" 40)" -eq 4294967295 ] ||
      fail "$1: stream sizes $(u32 "$1" 4) $(u32 "$1" 40)"
  else
    [ "$(u32 "$1" 4)" -eq $((size - 8)) ] && [ "$(u32 "$1" 40)" -eq $((size - 44)) ] ||
      fail "$1: header sizes $(u32 "$1" 4) $(u32 "$1" 40) for $size bytes"
  fi
}
peak_of() {
  od -An -v -td2 -j44 "$1" | awk '{ for (i = 1; i <= NF; ++i) { v = $i < 0 ? -$i : $i; if (v > p) p = v } } END { print p + 0 }'
}

S="$say --voice-dir voices --lang-dir lang/en_US"
sentence="Hello world, how are you today?"

case "$group" in
options)
  run 0 $say --help
  for option in --text --text-file --voice-dir --lang-dir --voice --list-voices --out --stdout --play \
      --phonemes --rate --pitch --volume --quiet --help --version SORVEL_AUDIO_DEVICE 0xFFFFFFFF; do
    out_has "$option"
  done
  [ ! -s err.txt ] || fail "--help wrote to stderr"
  run 0 $say -h
  out_has "Usage: sorvel-say"
  run 0 $say --version
  out_has "sorvel-say 0."
  # Refusals name the option; each is exit 2 with nothing on stdout.
  while IFS='|' read -r message args; do
    # shellcheck disable=SC2086
    run 2 $say $args
    err_has "$message"
    out_empty
  done <<'CASES'
unknown option '--bogus'|--bogus --voice-dir voices --lang-dir lang/en_US -t hi -o a.wav
unknown option '-z'|-z --voice-dir voices --lang-dir lang/en_US -t hi -o a.wav
option '--text' needs an argument|--voice-dir voices --lang-dir lang/en_US -o a.wav --text
option '--play' takes no argument|--voice-dir voices --lang-dir lang/en_US -t hi --play=yes
option '--text' is given twice|--voice-dir voices --lang-dir lang/en_US -t hi -o a.wav --text ho
option '--out' is given twice|--voice-dir voices --lang-dir lang/en_US -t hi -o a.wav -o b.wav
--text and --text-file cannot be used together|--voice-dir voices --lang-dir lang/en_US -t hi -f x.txt -o a.wav
--out and --stdout cannot be used together|--voice-dir voices --lang-dir lang/en_US -t hi -o a.wav --stdout
'-' (standard input) cannot be used with --text|--voice-dir voices --lang-dir lang/en_US -t hi -o a.wav -
--phonemes and --stdout cannot be used together|--voice-dir voices --lang-dir lang/en_US -t hi --stdout --phonemes
--list-voices cannot be used with --text|--voice-dir voices --list-voices -t hi
missing option --voice-dir|--lang-dir lang/en_US -t hi -o a.wav
missing option --lang-dir|--voice-dir voices -t hi -o a.wav
no output: give --out FILE|--voice-dir voices --lang-dir lang/en_US -t hi
unexpected argument 'hello'|--voice-dir voices --lang-dir lang/en_US -o a.wav hello
--rate: 30 is outside 0.01 to 25|--voice-dir voices --lang-dir lang/en_US -t hi -o a.wav --rate 30
--pitch: 'high' is not a number|--voice-dir voices --lang-dir lang/en_US -t hi -o a.wav --pitch high
--volume: -1 is outside 0 to 10|--voice-dir voices --lang-dir lang/en_US -t hi -o a.wav --volume -1
--rate: 0.0099 is outside 0.01 to 25|--voice-dir voices --lang-dir lang/en_US -t hi -o a.wav -r 0.0099
--rate: 25.01 is outside 0.01 to 25|--voice-dir voices --lang-dir lang/en_US -t hi -o a.wav -r 25.01
--pitch: 0.0099 is outside 0.01 to 25|--voice-dir voices --lang-dir lang/en_US -t hi -o a.wav -p 0.0099
--pitch: 25.01 is outside 0.01 to 25|--voice-dir voices --lang-dir lang/en_US -t hi -o a.wav -p 25.01
--volume: 10.01 is outside 0 to 10|--voice-dir voices --lang-dir lang/en_US -t hi -o a.wav --volume 10.01
CASES
  [ ! -e a.wav ] || fail "a refused command line wrote a file"
  # Both bounds of every ranged option reach the engine and are taken (a
  # text without words: the settings are applied, nothing is synthesised).
  for setting in "-r 0.01" "-r 25" "-p 0.01" "-p 25" "--volume 0" "--volume 10"; do
    # shellcheck disable=SC2086
    run 0 $S -t "." $setting -o bound.wav
    check_wav bound.wav
  done
  run 0 $S -q -t "." -o quiet.wav
  ;;
output)
  # Options in any order; the file's header carries the final sizes.
  run 0 $say -o file.wav --lang-dir lang/en_US --text "$sentence" --voice-dir voices
  out_empty
  err_has "wrote file.wav"
  check_wav file.wav
  n=$(samples_of file.wav)
  [ "$n" -gt 48000 ] && [ "$n" -lt 480000 ] || fail "$n samples for the sentence"
  # Standard output as a pipe: the same samples behind a streaming header;
  # the status line stays on stderr.
  set +e
  $S --text "$sentence" --stdout 2> err.txt | cat > pipe.wav
  set -e
  err_has "wrote standard output"
  check_wav pipe.wav stream
  cmp -s -i 44 file.wav pipe.wav || fail "the piped WAV data differ from the file's"
  # Standard output as a regular file is rewound and patched.
  run 0 $S --text "$sentence" --out -
  check_wav out.bin
  cmp -s out.bin file.wav || fail "--out - into a file differs from --out FILE"
  # Empty, blank and punctuation-only texts: a valid WAV without samples.
  for text in "" "   " ". , ! ?" "…「」"; do
    run 0 $S --text "$text" -o empty.wav
    check_wav empty.wav
    [ "$(samples_of empty.wav)" -eq 0 ] || fail "'$text' gave samples"
  done
  # Speaker settings reach the voice.
  run 0 $S --text "$sentence" --rate 2 -o fast.wav
  fast=$(samples_of fast.wav)
  [ $((fast * 10)) -lt $((n * 6)) ] || fail "--rate 2: $fast samples against $n"
  run 0 $S --text "$sentence" --volume 0 -o quiet.wav
  [ "$(samples_of quiet.wav)" -eq "$n" ] && [ "$(peak_of quiet.wav)" -eq 0 ] || fail "--volume 0 is not silent"
  run 0 $S --text "$sentence" --pitch 1.5 -o high.wav
  check_wav high.wav
  ! cmp -s high.wav file.wav || fail "--pitch 1.5 changed nothing"
  # Phonetic text on stdout, nothing else there.
  run 0 $S --text "Hello" --phonemes
  out_has 'phoneme="hh,ah|l,ow"'
  [ "$(wc -l < out.bin)" -eq 1 ] || fail "--phonemes printed more than one line"
  ;;
input)
  run 0 $S --text "$sentence" -o ref.wav
  printf '%s\n' "$sentence" > text.txt
  run 0 $S --text-file text.txt -o file.wav
  cmp -s ref.wav file.wav || fail "--text-file differs from --text"
  for how in "-" "--text-file -" ""; do
    set +e
    # shellcheck disable=SC2086
    printf '%s\n' "$sentence" | $S $how -o stdin.wav 2> err.txt
    status=$?
    set -e
    [ "$status" -eq 0 ] || fail "reading standard input with '$how': exit $status"
    cmp -s ref.wav stdin.wav || fail "standard input with '$how' differs from --text"
  done
  # A NUL byte stops the reading there: the text before it is spoken, the
  # WAV stays whole, the message names the offset; /dev/zero at once.
  printf 'Hello world.\0How are you?' > nul.txt
  run 1 $S -f nul.txt -o nul.wav
  err_has "text file nul.txt: a NUL byte at byte offset 12"
  check_wav nul.wav
  [ "$(samples_of nul.wav)" -gt 24000 ] || fail "the text before the NUL byte was not spoken"
  run 1 timeout 5 $S -f /dev/zero -o zero.wav
  err_has "a NUL byte at byte offset 0"
  check_wav zero.wav
  if [ -r /proc/self/mem ]; then
    run 1 $S -f /proc/self/mem -o a.wav
    err_has "reading failed at byte offset 0"
  fi
  # A piece the front end refuses is left out, named by its byte offset;
  # the speech around it is what it would be without it, and the exit
  # status says that something was left out. Among sentences that share a
  # job, the refused one costs only itself.
  printf 'Hello world.\n\nHow are you today?' > kept.txt
  run 0 $S -f kept.txt -o kept.wav
  while IFS='|' read -r offset text; do
    printf "$text" > refused.txt
    run 1 $S -f refused.txt -o refused.wav
    err_has "the language's front end refused the piece at byte offset $offset"
    err_has "1 piece(s) refused by the language's front end were left out"
    err_has "wrote refused.wav"
    check_wav refused.wav
    cmp -s refused.wav kept.wav || fail "a refused piece at $offset changed the speech around it"
  done <<'CASES'
14|Hello world.\n\n\360\237\230\200\360\237\230\200\n\nHow are you today?
0|\360\237\230\200\360\237\230\200.\n\nHello world.\n\nHow are you today?
CASES
  # Signs that the front end refuses alone are read inside their sentences' job.
  printf 'Hello world. \360\237\230\200\360\237\230\200. How are you today?' > signs.txt
  run 0 $S -f signs.txt -o signs.wav
  [ "$(samples_of signs.wav)" -ge "$(samples_of kept.wav)" ] || fail "the sentences around the signs were lost"
  # A character cut off by the end of the text: the rest is spoken.
  printf 'hello \303' > cut.txt
  run 0 $S -f cut.txt -o cut.wav
  [ "$(samples_of cut.wav)" -gt 24000 ] || fail "the text before a cut-off character was not spoken"
  # Sentences become pieces that join with one sentence pause (the engine's
  # own is 0.17 s): no gap of lead-in and trailing pause between them.
  run 0 $S -t "The dog ran. The cat sat! The cow ate? Then it slept." -o joined.wav
  gap=$(od -An -v -td2 -j44 joined.wav | awk '{ for (i = 1; i <= NF; ++i) {
      v = $i < 0 ? -$i : $i
      if (v <= 2) { run++ } else { if (seen && run > gap) gap = run; run = 0; seen = 1 } } }
      END { print gap + 0 }')
  [ "$gap" -gt 2400 ] && [ "$gap" -le 9600 ] || fail "longest pause between sentences: $gap samples"
  # A sentence that runs on is cut at a bounded length; each piece is spoken.
  awk 'BEGIN { s = ""; for (i = 0; i < 2500; ++i) s = s "a"; print s }' > long.txt
  run 0 $S -f long.txt -r 25 -o long.wav
  [ "$(samples_of long.wav)" -gt 480000 ] || fail "a long word gave $(samples_of long.wav) samples"
  # A progress line on a terminal once the speech passes 5 s; --quiet
  # turns it off; never on a file or pipe.
  printf '%s ' "$sentence" "$sentence" "$sentence" "$sentence" > four.txt
  run 0 $S -f four.txt -o four.wav
  ! grep -q "of speech" err.txt || fail "a progress line went to a file"
  if command -v script > /dev/null 2>&1; then
    script -qec "$S -f four.txt -o four.wav" /dev/null > tty.txt 2>&1 || true
    grep -q "of speech, 100% of the text" tty.txt || fail "no progress line on a terminal: $(cat tty.txt)"
    script -qec "$S --quiet -f four.txt -o four.wav" /dev/null > tty.txt 2>&1 || true
    ! grep -q "of speech" tty.txt || fail "--quiet still showed the progress line"
    grep -q "wrote four.wav" tty.txt || fail "--quiet on a terminal: $(cat tty.txt)"
  fi
  # A pipe is spoken as it arrives: a finished line, with nothing more
  # waiting, is spoken before the writer goes on.
  mkfifo in.fifo
  $S -f in.fifo -o arrive.wav 2> arrive.txt &
  pid=$!
  exec 3> in.fifo
  printf 'Hello world\n' >&3
  i=0
  while [ "$(size_of arrive.wav)" -le 44 ] && [ $i -lt 100 ]; do
    sleep 0.1
    i=$((i + 1))
  done
  [ "$(size_of arrive.wav)" -gt 44 ] || fail "a line of the pipe was not spoken before the pipe closed"
  printf 'How are you today?\n' >&3
  exec 3>&-
  wait $pid || fail "reading a pipe: exit $?"
  check_wav arrive.wav
  ;;
voices)
  "$demovoice" voices/other > /dev/null
  mkdir -p voices/not-a-voice
  run 0 $say --voice-dir voices --list-voices
  [ "$(cat out.bin)" = "$(printf 'demo\nother')" ] || fail "--list-voices printed: $(cat out.bin)"
  run 0 $S -v other -t hi -o by-name.wav
  run 0 $S --voice voices/other/voice.bin -t hi -o by-path.wav
  cmp -s by-name.wav by-path.wav || fail "-v NAME and the voice's path differ"
  run 1 $S -v missing -t hi -o a.wav
  err_has "no voice named 'missing' in voices"
  run 1 $say --voice-dir lang --lang-dir lang/en_US -t hi -o a.wav
  err_has "no voices in lang"
  ;;
errors)
  # A failure removes only the regular file this run created: a file that
  # was there before, a FIFO and a device stay.
  printf 'before' > before.wav
  run 1 env SORVEL_AUDIO_DEVICE=sorvel_no_such_device $S -t hi --play -o before.wav
  err_has "before.wav was there before this run"
  [ -f before.wav ] || fail "a failed run removed a file that was there before it"
  mkfifo out.fifo
  cat out.fifo > /dev/null &
  reader=$!
  run 1 env SORVEL_AUDIO_DEVICE=sorvel_no_such_device $S -t hi --play -o out.fifo
  wait $reader || true
  [ -p out.fifo ] || fail "a failed run removed the FIFO it wrote to"
  # A full device, made here (never one under /dev), where that is allowed.
  if [ "$(id -u)" -eq 0 ] && mknod full c 1 7 2> /dev/null; then
    run 1 $S -t "$sentence" -o full
    err_has "cannot write full: No space left on device"
    [ -c full ] || fail "a failed run removed the device it wrote to"
    rm -f full
  fi
  mkdir -p broken/bad empty/en_US
  printf 'not a voice\n' > broken/bad/voice.bin
  while IFS='|' read -r message args; do
    # shellcheck disable=SC2086
    run 1 $say $args
    err_has "$message"
    [ ! -e a.wav ] || fail "a failed run left a.wav: $args"
  done <<'CASES'
text file missing.txt: No such file or directory|--voice-dir voices --lang-dir lang/en_US -f missing.txt -o a.wav
text file voices: is a directory|--voice-dir voices --lang-dir lang/en_US -f voices -o a.wav
voice file voices/demo: is a directory|--voice-dir voices --lang-dir lang/en_US -v voices/demo -o a.wav -t hi
voice file voices/none/voice.bin: No such file or directory|--voice-dir voices --lang-dir lang/en_US -v voices/none/voice.bin -o a.wav -t hi
voice file damaged: broken/bad/voice.bin|--voice-dir broken --lang-dir lang/en_US -t hi -o a.wav
voice directory nowhere: No such file or directory|--voice-dir nowhere --lang-dir lang/en_US -t hi -o a.wav
voice directory lang/en_US/dict.bin: is not a directory|--voice-dir lang/en_US/dict.bin --lang-dir lang/en_US -t hi -o a.wav
language directory lang/xx_XX: No such file or directory|--voice-dir voices --lang-dir lang/xx_XX -t hi -o a.wav
language data damaged: empty/en_US|--voice-dir voices --lang-dir empty/en_US -t hi -o a.wav
'voices' is not a locale this build speaks|--voice-dir voices --lang-dir voices -t hi -o a.wav
cannot write nodir/a.wav: No such file or directory|--voice-dir voices --lang-dir lang/en_US -t hi -o nodir/a.wav
CASES
  # The engine's log: silent by default, on standard error with SORVEL_LOG.
  run 1 $say --voice-dir broken --lang-dir lang/en_US -t hi -o a.wav
  ! grep -q '^sorvel: ' err.txt || fail "the engine logged without SORVEL_LOG"
  run 1 env SORVEL_LOG=error $say --voice-dir broken --lang-dir lang/en_US -t hi -o a.wav
  err_has "sorvel: error: VoiceParams::Create(), QzNeuralVoice::Load(broken/bad/voice.bin) failed"
  ;;
play)
  # The engine's own ALSA output, on the device SORVEL_AUDIO_DEVICE names.
  run 0 env SORVEL_AUDIO_DEVICE=null $S -t "Hello" --play
  run 0 env SORVEL_AUDIO_DEVICE=null $S -t "Hello" --play -o played.wav
  check_wav played.wav
  run 1 env SORVEL_AUDIO_DEVICE=sorvel_no_such_device $S -t "Hello" --play -o a.wav
  err_has "playback on ALSA device 'sorvel_no_such_device' failed"
  [ ! -e a.wav ] || fail "a failed playback left its WAV file"
  ;;
signals)
  # SIGTERM and SIGINT stop the speech: the WAV file keeps what was spoken,
  # with the header's sizes of the file, and the process ends by the signal.
  # (A shell starts a background job with SIGINT ignored; env undoes that.)
  awk 'BEGIN { for (i = 0; i < 300; ++i) print "The dog ran on the mat. The cat sat." }' > many.txt
  for signal in TERM:15 INT:2; do
    sig=${signal%:*}
    rm -f sig.wav
    env --default-signal=INT $S -f many.txt -o sig.wav 2> err.txt &
    pid=$!
    i=0
    while [ "$(size_of sig.wav)" -le 96044 ] && [ $i -lt 300 ]; do
      sleep 0.05
      i=$((i + 1))
    done
    kill -s "$sig" $pid || fail "SIG$sig: sorvel-say had already ended"
    set +e
    wait $pid
    status=$?
    set -e
    [ "$status" -eq $((128 + ${signal#*:})) ] || fail "SIG$sig: exit $status"
    err_has "stopped by SIG$sig"
    err_has "wrote sig.wav"
    check_wav sig.wav
    [ "$(samples_of sig.wav)" -ge 48000 ] || fail "SIG$sig: $(samples_of sig.wav) samples kept"
  done
  # A FIFO whose reader goes away: the cause is named, exit 1, the FIFO stays.
  mkfifo out.fifo
  head -c 1000 out.fifo > /dev/null &
  run 1 $S -f many.txt -o out.fifo
  err_has "cannot write out.fifo: its reader went away (Broken pipe)"
  [ -p out.fifo ] || fail "the FIFO was removed"
  ;;
*)
  echo "unknown group $group" >&2
  exit 2
  ;;
esac
cd /
rm -rf "$work"
[ "$failures" -eq 0 ] || { echo "$failures failure(s) in $group" >&2; exit 1; }
echo "$group: all cases pass"
