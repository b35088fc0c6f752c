#!/usr/bin/env bash
# The rooms' rule inside each floor: no file of a room includes a header of
# a room it must not reach. Each rule is a room and the rooms beneath or
# beside it that it never includes; an include that breaks one is named
# with its file and line, and the check fails.
#   bash tests/floors/rooms_test.sh path/to/src
# With --planted it checks itself: over a copy of src with one include that
# breaks a rule planted in it, it must fail and name that include.
set -euo pipefail
planted=false
[ "${1:-}" = --planted ] && { planted=true; shift; }
src=$(realpath "${1:?usage: $0 [--planted] path/to/src}")

# room: the rooms it never includes
rules=(
  "ui/console: ui/screens"
  "ui/ending: ui/screens"
  "core/state: core/files core/search core/formats core/values core/engine core/journal core/locks"
  "core/files: core/formats core/engine core/journal core/locks"
  "core/search: core/formats core/engine core/journal core/locks"
  "core/journal: core/formats core/engine"
  "core/locks: core/formats core/engine"
  "core/formats: core/engine"
  "core/values: core/engine core/journal core/locks core/files core/search"
)

# Prints each include under $1 that breaks a rule; fails when there is one.
check() {
  local root=$1 broken=0
  for rule in "${rules[@]}"; do
    local room=${rule%%:*} barred
    for barred in ${rule#*:}; do
      [ -d "$root/$room" ] || { echo "no room $room under $root" >&2; return 2; }
      local hits
      hits=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$barred/" "$root/$room" || true)
      if [ -n "$hits" ]; then
        echo "$room includes $barred:" >&2
        echo "${hits//$root\//}" >&2
        broken=1
      fi
    done
  done
  return $broken
}

if ! $planted; then
  check "$src"
  echo "rooms: every rule holds"
  exit 0
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/korvalen-rooms-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cp -r "$src" "$scratch/src"
echo '#include "ui/screens/menu.h"' >>"$scratch/src/ui/console/console.cc"
if check "$scratch/src" 2>"$scratch/said"; then
  echo "FAILED: an include of a screen planted in the console passed" >&2
  exit 1
fi
grep -q 'ui/console/console.cc:[0-9]*:#include "ui/screens/menu.h"' "$scratch/said" ||
  { echo "FAILED: the planted include was not named:" >&2; cat "$scratch/said" >&2; exit 1; }
echo "rooms: a planted include is caught"
