#!/usr/bin/env bash
# Builds the Japanese language package of libsorvel_nlp from the public
# IPADIC into out/nlp/ipadic (a directory package; see README "Japanese
# language package").
#
#   scripts/japanese-package.sh            # fetch, convert, pack
#   scripts/japanese-package.sh --measure  # then read the hand-read sentence
#                                          # set bench/nlp/ipadic_sentences.tsv
#
# The Debian package mecab-ipadic is fetched with apt-get download into
# out/nlp/download (kept for the next run) and unpacked with dpkg-deb; its
# word lists are converted by tools/nlppack/ipadic/convert_ipadic.py, which
# adds our rule files and word lists, and packed by sorvel-nlp-pack.
set -euo pipefail
cd "$(dirname "$0")/.."
measure=0
case "${1:-}" in
  "") ;;
  --measure) measure=1 ;;
  *) echo "usage: scripts/japanese-package.sh [--measure]" >&2; exit 2 ;;
esac

command -v python3 >/dev/null || { echo "error: the conversion needs python3" >&2; exit 1; }
. scripts/deps.sh
sorvel_install_deps
if [ ! -f build/build.ninja ]; then
  # A fresh build of the packer takes most of the minute; ccache shortens it.
  launcher=()
  command -v ccache >/dev/null &&
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
fi
targets=(sorvel-nlp-pack)
[ "$measure" = 1 ] && targets+=(nlp-reading-measure)
cmake --build build -j "${SORVEL_JOBS:-6}" --target "${targets[@]}"

download=out/nlp/download
mkdir -p "$download"
deb=$(ls "$download"/mecab-ipadic_*.deb 2>/dev/null | head -n 1 || true)
if [ -z "$deb" ]; then
  # A fresh machine may not have the package lists yet.
  (cd "$download" && apt-get download mecab-ipadic) ||
    { apt-get update -qq && (cd "$download" && apt-get download mecab-ipadic); }
  deb=$(ls "$download"/mecab-ipadic_*.deb | head -n 1)
fi
rm -rf "$download/root"
dpkg-deb -x "$deb" "$download/root"
ipadic="$download/root/usr/share/mecab/dic/ipadic"
[ -f "$ipadic/matrix.def" ] || { echo "error: $deb holds no IPADIC source" >&2; exit 1; }

rm -rf out/nlp/ipadic-source
python3 tools/nlppack/ipadic/convert_ipadic.py "$ipadic" tools/nlppack/ipadic out/nlp/ipadic-source
build/tools/nlppack/sorvel-nlp-pack out/nlp/ipadic-source out/nlp/ipadic
echo "package: out/nlp/ipadic"

if [ "$measure" = 1 ]; then
  build/bench/nlp/nlp-reading-measure out/nlp/ipadic bench/nlp/ipadic_sentences.tsv
fi
