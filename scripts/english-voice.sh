#!/usr/bin/env bash
# Writes the English voice out/voices/slt from public data: the CMU ARCTIC
# speaker SLT as an HMM voice, Debian's festvox-us-slt-hts. The package is
# fetched with apt-get download and unpacked with dpkg-deb -x into a
# temporary folder (nothing is installed); only its .htsvoice data file is
# read, converted by sorvel-voice-from-hts (tools/htsvoice).
#
#   scripts/english-voice.sh [--force] [OUT]   # OUT defaults to out/voices/slt
#
# A finished voice folder (its voice.bin) is kept unless --force is given.
# Exits 1, saying why, when the package cannot be fetched or converted.
set -euo pipefail
cd "$(dirname "$0")/.."
force=0
if [ "${1:-}" = "--force" ]; then
  force=1
  shift
fi
out="${1:-out/voices/slt}"
if [ "$force" -eq 0 ] && [ -f "$out/voice.bin" ]; then
  exit 0
fi
convert=build/tools/htsvoice/sorvel-voice-from-hts
if [ ! -x "$convert" ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j "$(nproc 2>/dev/null || echo 4)" --target sorvel-voice-from-hts >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! command -v apt-get >/dev/null || ! (cd "$work" && apt-get download festvox-us-slt-hts >/dev/null 2>&1); then
  echo "english-voice: cannot fetch the Debian package festvox-us-slt-hts (apt-get download)" >&2
  exit 1
fi
package=$(find "$work" -maxdepth 1 -name 'festvox-us-slt-hts_*.deb' | head -n 1)
if [ -z "$package" ] || ! dpkg-deb -x "$package" "$work/root"; then
  echo "english-voice: cannot unpack the festvox-us-slt-hts package" >&2
  exit 1
fi
voice=$(find "$work/root" -name 'cmu_us_slt_arctic_hts.htsvoice' | head -n 1)
if [ -z "$voice" ]; then
  echo "english-voice: the package holds no cmu_us_slt_arctic_hts.htsvoice" >&2
  exit 1
fi
"$convert" "$voice" "$work/slt"
copyright=$(find "$work/root" -path '*doc/festvox-us-slt-hts/copyright' | head -n 1)
[ -n "$copyright" ] && cp "$copyright" "$work/slt/COPYRIGHT"
# The licence asks that modifications be marked as such.
cat >"$work/slt/NOTICE" <<'NOTE'
Modified work: the HMM voice cmu_us_slt_arctic_hts (Carnegie Mellon
University, licence EST-2003, see COPYRIGHT) from the Debian package
festvox-us-slt-hts, converted by sorvel-voice-from-hts. Its questions are
rewritten to Sorvel's English labels and its trees, PDFs and windows are laid
out for Sorvel's acoustic plug-in; the trained values are unchanged.
NOTE
# The finished folder replaces the old one in one step.
mkdir -p "$(dirname "$out")"
rm -rf "$out.new"
mv "$work/slt" "$out.new"
rm -rf "$out"
mv "$out.new" "$out"
echo "english-voice: wrote $out"
