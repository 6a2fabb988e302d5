#!/bin/sh
# The IPADIC conversion on a small EUC-JP fixture: the rows it writes (UTF-8,
# the 音便基本形 form, を spoken オ, the default accent, a changed cost, our
# word list with its IPADIC id), char.def without comments or ranges past
# the BMP and with digit runs not grouped into unknown words, and a package
# built from them that keeps the repeated key and left id as a further
# reading, the cheapest row first (中 ナカ before チュウ). A cost row naming
# no IPADIC row fails.
#   ipadic_convert_test.sh CONVERTER PACKER FIXTURE SCRATCH PYTHON
set -eu
converter=$1 packer=$2 fixture=$3 scratch=$4 python=$5
rm -rf "$scratch" && mkdir -p "$scratch"
"$python" "$converter" "$fixture/source" "$fixture/rules" "$scratch/src" 2>"$scratch/convert.log"
cmp "$scratch/src/smecab/sys.csv" "$fixture/expected_sys.csv"
! grep -q '#' "$scratch/src/smecab/char.def"
! grep -q '0x20000' "$scratch/src/smecab/char.def"
grep -q '^0x0020 SPACE$' "$scratch/src/smecab/char.def"
grep -q '^NUMERIC 1 0 0$' "$scratch/src/smecab/char.def"
grep -q '^KANJINUMERIC 1 0 0$' "$scratch/src/smecab/char.def"
grep -q '^HIRAGANA 0 1 2$' "$scratch/src/smecab/char.def"
cmp "$scratch/src/smecabrc" "$fixture/rules/smecabrc"
test ! -e "$scratch/src/costs.csv"
"$packer" "$scratch/src" "$scratch/package" 2>"$scratch/pack.log"
grep -q '2 rows repeat the key and left id of an earlier row: merged into its word, 2 as further readings' "$scratch/pack.log"
test -s "$scratch/package/smecab/sys.dic"
cp -r "$fixture/rules" "$scratch/bad-rules"
echo '京都,京都,*,100' >>"$scratch/bad-rules/costs.csv"
if "$python" "$converter" "$fixture/source" "$scratch/bad-rules" "$scratch/bad" 2>"$scratch/bad.log"; then exit 1; fi
grep -q 'no IPADIC row 京都,京都,\*' "$scratch/bad.log"
