#!/usr/bin/env bash
# The peak memory of a batch run grows with its targets by no more than
# their listing: the names and a few words each. 30,000 targets more than
# a run of 1,000, with 12-byte names, may add 44 bytes a target (35 to 37
# are measured); a second copy of the listing's sort keys (16 bytes each)
# would pass it. The peak is the one GNU time
# reads from the finished run (its own is far smaller).
#   bash tests/speed/peak_memory_test.sh path/to/korvalen
set -euo pipefail
program=$(realpath "${1:?usage: $0 korvalen}")
[ -x /usr/bin/time ] || { echo "GNU time is needed (scripts/needs time)" >&2; exit 1; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/korvalen-memory-test.XXXXXX")
trap "rm -rf \"$scratch\"" EXIT
export XDG_STATE_HOME=$scratch/state

source "$(dirname "${BASH_SOURCE[0]}")/target_directory.sh"

# The least peak, in kilobytes, of three runs over directory $1.
peak_kb() {
  for _ in 1 2 3; do
    (cd "$scratch/$1" && /usr/bin/time -f %M "$program" -d --no-undo 'T*.mod' 2>&1 >/dev/null | tail -1)
  done | sort -n | head -1
}

make_directory 1000
make_directory 31000
small=$(peak_kb 1000)
large=$(peak_kb 31000)
grown=$(( (large - small) * 1024 / 30000 ))
echo "peak memory: $small KB for 1,000 targets, $large KB for 31,000: $grown bytes more a target"
[ "$grown" -le 44 ] || { echo "FAILED: a target adds $grown bytes to the peak, more than 44" >&2; exit 1; }
