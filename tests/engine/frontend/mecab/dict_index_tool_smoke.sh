#!/bin/sh
# The compiler command as a user runs it: builds a small dictionary
# directory, refuses bad sources and failed writes with their reasons
# without touching earlier output, and explains itself.
# Usage: dict_index_tool_smoke.sh TOOL WORKDIR
set -u
tool=$1
work=$2
rm -rf "$work"
mkdir -p "$work/src" "$work/out"
printf '2 2\n0 0 0\n0 1 10\n1 0 10\n1 1 5\n' > "$work/src/matrix.def"
printf 'DEFAULT 0 1 0\nSPACE 0 1 0\n0x0020 SPACE\n' > "$work/src/char.def"
printf 'DEFAULT,1,1,9000,unk\nSPACE,1,1,9000,space\n' > "$work/src/unk.def"
printf 'cat,1,1,100,noun\ndog,1,1,100,noun\n' > "$work/src/words.csv"
fail() { echo "FAIL: $*"; exit 1; }

"$tool" -d "$work/src" -o "$work/out" -f utf-8 -t utf-8 > "$work/log" 2>&1 \
  || fail "build of good sources: $(cat "$work/log")"
for f in sys.dic unk.dic char.bin matrix.bin; do
  [ -s "$work/out/$f" ] || fail "no $f"
done
grep -q "sys.dic: building" "$work/log" || fail "no progress: $(cat "$work/log")"

rm "$work/src/matrix.def"
rm -rf "$work/out2"; mkdir -p "$work/out2"
if "$tool" -d "$work/src" -o "$work/out2" > "$work/log" 2>&1; then
  fail "build without matrix.def succeeded"
fi
grep -q "matrix.def is not found. minimum setting is used." "$work/log" || fail "no note: $(cat "$work/log")"
grep -q "invalid ids are found lid=1 rid=1 (.*words.csv line 1)" "$work/log" || fail "no reason: $(cat "$work/log")"
[ -z "$(ls "$work/out2")" ] || fail "files written by a failed build: $(ls "$work/out2")"
printf '2 2\n0 0 0\n0 1 10\n1 0 10\n1 1 5\n' > "$work/src/matrix.def"

# Bad input: each refused with its file, line and reason.
printf 'bird,x,y,z,noun\n' > "$work/src/bad.csv"
if "$tool" -d "$work/src" -o "$work/out2" > "$work/log" 2>&1; then fail "a row of no numbers compiled"; fi
grep -q "not a number in column 2 (left id): x (.*bad.csv line 1)" "$work/log" || fail "no reason: $(cat "$work/log")"
rm "$work/src/bad.csv"
printf -- '-1 -1\n' > "$work/src/matrix.def"
"$tool" -d "$work/src" -o "$work/out2" -s > "$work/log" 2>&1
[ $? -eq 1 ] || fail "matrix sizes -1 -1 not refused with exit 1: $(cat "$work/log")"
grep -q "format error: -1 -1 (.*matrix.def line 1)" "$work/log" || fail "no reason: $(cat "$work/log")"
printf '2 2\n0 0 0\n0 1 10\n1 0 10\n1 1 5\n' > "$work/src/matrix.def"
mkdir "$work/src/d.csv"
if "$tool" -d "$work/src" -o "$work/out2" -s > "$work/log" 2>&1; then fail "a folder d.csv was read as a source"; fi
grep -q "cannot read .*d.csv: Is a directory" "$work/log" || fail "no reason: $(cat "$work/log")"
rmdir "$work/src/d.csv"
for option in -f -t; do
  if "$tool" -d "$work/src" -o "$work/out2" $option BOGUS > "$work/log" 2>&1; then fail "$option BOGUS accepted"; fi
  grep -q "unknown charset BOGUS" "$work/log" || fail "no reason for $option: $(cat "$work/log")"
done
[ -z "$(ls "$work/out2")" ] || fail "files written by a refused build: $(ls "$work/out2")"

# A write that fails (files capped at a few KiB, as a full disk would) names
# the file and the system's cause, and leaves the earlier build as it was.
cp -r "$work/out" "$work/before"
if (ulimit -f 8; exec "$tool" -d "$work/src" -o "$work/out") > "$work/log" 2>&1; then
  fail "a build over the file size cap succeeded"
fi
grep -q "cannot write .*char.bin: File too large" "$work/log" || fail "no cause: $(cat "$work/log")"
diff -r "$work/before" "$work/out" > /dev/null || fail "a failed build changed the earlier output"

# A target that cannot be replaced (a folder in matrix.bin's place) fails
# the commit after the other files were renamed: they go back as they were.
rm -rf "$work/before"; cp -r "$work/out" "$work/before"
rm "$work/out/matrix.bin"; mkdir -p "$work/out/matrix.bin/inside"
printf 'cat,1,1,200,noun\ndog,1,1,100,noun\n' > "$work/src/words.csv"
if "$tool" -d "$work/src" -o "$work/out" > "$work/log" 2>&1; then fail "a build over a folder succeeded"; fi
grep -q "cannot replace .*matrix.bin: Is a directory" "$work/log" || fail "no cause: $(cat "$work/log")"
for f in sys.dic unk.dic char.bin; do
  cmp -s "$work/before/$f" "$work/out/$f" || fail "$f replaced by a failed build"
done
[ "$(ls "$work/out" | tr '\n' ' ')" = "char.bin matrix.bin sys.dic unk.dic " ] || fail "left behind: $(ls "$work/out")"
[ -d "$work/out/matrix.bin/inside" ] || fail "the folder was touched"
printf 'cat,1,1,100,noun\ndog,1,1,100,noun\n' > "$work/src/words.csv"

"$tool" --help > "$work/help" 2>&1 || fail "--help failed"
grep -q "EUC-JP-MS" "$work/help" || fail "help lacks the charsets"
grep -q -- "--dicdir=DIR" "$work/help" || fail "help lacks the options"
echo ok
