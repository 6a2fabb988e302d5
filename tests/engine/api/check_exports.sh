#!/bin/sh
# The shipped library's dynamic symbol table holds exactly the interface.
set -eu
lib="$1"
expected="SorvelAPI_CloseKana
SorvelAPI_CloseSpeech
SorvelAPI_End
SorvelAPI_GetData
SorvelAPI_GetKana
SorvelAPI_GetParam
SorvelAPI_GetPhonemeData
SorvelAPI_GetStatus
SorvelAPI_Init
SorvelAPI_LangClear
SorvelAPI_LangLoad
SorvelAPI_SetParam
SorvelAPI_TextToKana
SorvelAPI_TextToSpeech
SorvelAPI_UserDicLoad
SorvelAPI_VersionInfo
SorvelAPI_VoiceClear
SorvelAPI_VoiceLoadFromFullPath"
# Version nodes (type A) are not functions.
actual=$(nm -D --defined-only "$lib" | awk '$2 != "A" { print $3 }' | LC_ALL=C sort)
if [ "$actual" != "$expected" ]; then
  echo "exported symbols differ from the interface:" >&2
  printf '%s\n' "$actual" > /tmp/sorvel_exports.$$
  printf '%s\n' "$expected" | diff - /tmp/sorvel_exports.$$ >&2 || true
  rm -f /tmp/sorvel_exports.$$
  exit 1
fi
echo "18 exports, as declared"
