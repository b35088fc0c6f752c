#!/usr/bin/env bash
# The undo journal at its bounds, over a memory file system: runs over many
# targets, by default a batch clone, --undo, --undo again and a --set over
# the same files, then --history. For each run it prints its status, time
# and peak memory, the files its lines name, how many targets then hold
# each image (the image before the clone, the clone's, another) and the new
# entry's bytes, in all and a file. Too slow for the test suite at 100,000
# targets; tests/speed/journal_bound_test.sh checks the 64 MB bound.
#   bash bench/journal_bounds.sh path/to/korvalen [targets (100000) [step...]]
# where a step is clone, undo, set or history; 130000 clone history undo
# is the run past the 64 MB bound.
set -euo pipefail
program=$(realpath "${1:?usage: $0 korvalen [targets]}")
targets=${2:-100000}
steps=("${@:3}")
[ ${#steps[@]} -gt 0 ] || steps=(clone undo undo set history)
memory=/dev/shm
[ -d "$memory" ] || memory=${TMPDIR:-/tmp}
scratch=$(mktemp -d "$memory/korvalen-bounds.XXXXXX")
trap "rm -rf \"$scratch\"" EXIT
export XDG_STATE_HOME=$scratch/state

source "$(dirname "${BASH_SOURCE[0]}")/../tests/speed/target_directory.sh"
make_directory "$targets"
cd "$scratch/$targets"
sleep 2.2  # the directory settles, as one kept from one flight to the next

# How many targets hold the zero image (before the clone), the clone's
# (the source's bytes) and any other.
images() {
  python3 - <<'PY'
import os
source = bytes(k % 256 for k in range(518))
zero, cloned, other = 0, 0, 0
for name in os.listdir("."):
    if not name.startswith("T"):
        continue
    data = open(name, "rb").read()
    if data == bytes(518):
        zero += 1
    elif data == source:
        cloned += 1
    else:
        other += 1
print(f"targets: {zero} as before the clone, {cloned} as cloned, {other} other")
PY
}

newest_entry() { ls "$XDG_STATE_HOME/korvalen" | grep '^run-' | sort | tail -1; }

# Runs "$@" with its output in a file; tells its status, the lines that
# name a file, the targets' images and the new entry's size.
step() {
  local label=$1 status=0
  shift
  /usr/bin/time -f '%e s, %M KB' -o "$scratch/time" "$program" "$@" >"$scratch/out" 2>"$scratch/err" || status=$?
  echo "== $label: korvalen $* (status $status, $(tail -1 "$scratch/time"))"
  grep -oE '(Done!|put back|already as before the run|left alone|-> 121\.50)$' "$scratch/out" | sort | uniq -c |
    sed 's/^/   lines: /' || true
  grep -vE '(Done!|put back|already as before the run|left alone|-> 121\.50)$' "$scratch/out" | grep . |
    sed 's/^/   says: /' || true
  sed 's/^/   stderr: /' "$scratch/err"
  echo "   $(images)"
  local entry size
  entry=$(newest_entry)
  size=$(stat -c %s "$XDG_STATE_HOME/korvalen/$entry")
  echo "   entry $entry: $size bytes, $((size / targets)) a target"
}

for s in "${steps[@]}"; do
  case $s in
    clone) step clone -d 'T*.mod' ;;
    undo) step undo --undo ;;
    set) step set --set com=121.50 'T*.mod' ;;
    history)
      echo "== history"
      "$program" --history | sed 's/^/   /'
      echo "   journal: $(du -sb "$XDG_STATE_HOME/korvalen" | cut -f1) bytes" ;;
    *) echo "unknown step $s" >&2; exit 2 ;;
  esac
done
