#!/bin/sh
# Writes the sample en_US directory and the demo voice, then runs the C host
# round trip of the phoneme data through the shipped library.
set -eu
host="$1"
langgen="$2"
demovoice="$3"
work="$4/$$"
rm -rf "$work"
mkdir -p "$work"
"$langgen" "$work/lang" > /dev/null
"$demovoice" "$work/voices/demo" > /dev/null
# Arrays that do not fit the utterance are refused with their reason logged.
if ! SORVEL_LOG=error "$host" "$work/voices" "$work/lang/en_US" "$work/voices/demo/voice.bin" 2> "$work/log"; then
    cat "$work/log" >&2
    exit 1
fi
if ! grep -q "QZ_STATE_ELAPSED_TIME_PARAMETER has .* values; the utterance needs" "$work/log"; then
    echo "no reason logged for the refused counts" >&2
    cat "$work/log" >&2
    exit 1
fi
rm -rf "$work"
