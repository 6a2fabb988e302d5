#!/bin/sh
# Every static library has the repository root as its include root, so the
# compiler would let any file include any header. This check holds the
# folders to their floors: an #include of a repository path must stay in the
# including file's own folder, or reach a floor that its floor sits on
# (directly, or through the floors below that one).
#   check_layers.sh ROOT
set -eu
root="$1"
cd "$root"

# One row per floor, lowest first; a floor may only sit on floors above its
# row. Folders name the unit a file belongs to (longest match wins); folders
# that share a floor keep apart. The language library's rows are the floors
# of nlp/CMakeLists.txt.
table='
common         | -                  | common/cipher common/crf common/file common/text
foundation     | common             | engine/foundation
label          | foundation         | engine/label
pipeline       | label              | engine/pipeline
hmm            | pipeline           | engine/hmm
facade         | pipeline           | engine/facade
dnn            | hmm facade         | engine/dnn
frontend-base  | label              | engine/frontend/toolkit engine/frontend/mecab
frontend       | frontend-base dnn  | engine/frontend/english engine/frontend/mandarin engine/frontend/japanese
api            | frontend           | engine/api
nlp-base       | common             | nlp/api nlp/platform nlp/util nlp/cipher
nlp-package    | nlp-base           | nlp/package
nlp-text       | nlp-package        | nlp/config nlp/text src/frontend/cabocha_069
nlp-langdata   | nlp-text           | nlp/langdata
nlp-stages     | nlp-langdata       | nlp/bancha nlp/bound src/frontend/smecab
nlp-core       | nlp-stages         | nlp/core
tools          | api nlp-core       | tools
tests          | tools              | tests
bench          | tests              | bench
fuzz           | tests              | fuzz
'

# Only the top-level folders the table covers are read. An include whose
# path starts with a folder of the root is taken from the root (so one that
# reaches a folder the table lacks is refused), any other from the including
# file's folder.
roots=$(for d in */; do [ -d "$d" ] && printf '%s\n' "${d%/}"; done)
tops=$(printf '%s\n' "$table" | awk -F'|' 'NF == 3 { n = split($3, f, " "); for (i = 1; i <= n; i++) { split(f[i], p, "/"); print p[1] } }' | sort -u)
dirs=""
for top in $tops; do
  [ -d "$top" ] && dirs="$dirs $top"
done
if [ -z "$dirs" ]; then
  echo "no folder of the layer table under $root" >&2
  exit 1
fi

# shellcheck disable=SC2086
grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][^">]+[">]' $dirs \
    --include='*.h' --include='*.hpp' --include='*.c' --include='*.cpp' --include='*.cc' --include='*.inc' |
awk -v table="$table" -v tops="$tops" -v roots="$roots" '
function normalise(path,    n, parts, out, m, i) {
  n = split(path, parts, "/"); m = 0
  for (i = 1; i <= n; i++) {
    if (parts[i] == "" || parts[i] == ".") continue
    if (parts[i] == "..") { if (m > 0) m--; else return ""; continue }
    out[++m] = parts[i]
  }
  path = ""
  for (i = 1; i <= m; i++) path = path (i > 1 ? "/" : "") out[i]
  return path
}
function unit_of(path,    best, u) {
  best = ""
  for (u in floor_of)
    if (index(path "/", u "/") == 1 && length(u) > length(best)) best = u
  return best
}
BEGIN {
  n = split(table, rows, "\n"); last = ""
  for (r = 1; r <= n; r++) {
    if (split(rows[r], col, "|") != 3) continue
    name = col[1]; gsub(/[[:space:]]/, "", name)
    if (name == "") name = last
    else {
      if (name in below) { print "layer table: floor " name " twice" > "/dev/stderr"; bad_table = 1 }
      last = name; below[name] = " "
      k = split(col[2], on, " ")
      for (i = 1; i <= k; i++) {
        if (on[i] == "-") continue
        if (!(on[i] in below)) { print "layer table: " name " sits on " on[i] ", which is not a floor below it" > "/dev/stderr"; bad_table = 1; continue }
        below[name] = below[name] on[i] below[on[i]]
      }
    }
    k = split(col[3], f, " ")
    for (i = 1; i <= k; i++) floor_of[f[i]] = name
  }
  k = split(tops, t, "\n")
  for (i = 1; i <= k; i++) if (t[i] != "") top[t[i]] = 1
  k = split(roots, t, "\n")
  for (i = 1; i <= k; i++) if (t[i] != "") rootdir[t[i]] = 1
  if (bad_table) exit 2
}
{
  # path:line:text (paths of the tree hold no colon)
  file = $0; sub(/:.*/, "", file)
  rest = substr($0, length(file) + 2); line = rest; sub(/:.*/, "", line)
  text = substr(rest, length(line) + 2)
  match(text, /["<][^">]+[">]/); inc = substr(text, RSTART + 1, RLENGTH - 2)
  quoted = substr(text, RSTART, 1) == "\""
  first = inc; sub(/\/.*/, "", first)
  if ((first in top || first in rootdir) && inc ~ /\//) target = normalise(inc)
  else if (quoted) { dir = file; sub(/\/[^\/]*$/, "", dir); target = normalise(dir "/" inc) }
  else next
  from = unit_of(file)
  if (from == "") { print file ": its folder has no floor in the layer table"; failed = 1; next }
  if (target == "") { print file ":" line ": includes \"" inc "\", which climbs out of the tree"; failed = 1; next }
  to = unit_of(target)
  if (to == "") { print file ":" line ": includes " target ", whose folder has no floor in the layer table"; failed = 1; next }
  if (to == from) next
  mine = floor_of[from]; theirs = floor_of[to]
  if (index(below[mine], " " theirs " ") > 0) next
  if (mine == theirs) print file ":" line ": includes " target ": " from " and " to " share the floor " mine " but not their headers"
  else print file ":" line ": includes " target " (floor " theirs "), which floor " mine " (" from ") does not sit on"
  failed = 1
}
END { if (bad_table) exit 2; exit failed ? 1 : 0 }
' && status=0 || status=$?
if [ "$status" -eq 0 ]; then
  echo "every include keeps to its floor"
elif [ "$status" -eq 1 ]; then
  echo "includes outside the layer table (see tests/layering/check_layers.sh)" >&2
fi
exit "$status"
