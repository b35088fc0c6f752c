#!/usr/bin/env bash
# The undo's peak memory does not grow with the journal: the undo of one
# --set over 20,000 files, with that run alone in the journal (some 12 MB)
# and with four more such runs before it (some 60 MB), peaks within 2 MB of
# each other. An undo that reads the whole journal adds 20 MB or more a
# run. Each peak is the least of three undos, as GNU time reads it from
# the finished run.
#   bash tests/speed/undo_memory_test.sh path/to/korvalen
set -euo pipefail
program=$(realpath "${1:?usage: $0 korvalen}")
[ -x /usr/bin/time ] || { echo "GNU time is needed (scripts/needs time)" >&2; exit 1; }
memory=/dev/shm
[ -d "$memory" ] && [ -w "$memory" ] || memory=${TMPDIR:-/tmp}
scratch=$(mktemp -d "$memory/korvalen-undo-memory-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export XDG_STATE_HOME=$scratch/state
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

source "$(dirname "${BASH_SOURCE[0]}")/target_directory.sh"
make_directory 20000
sleep 2.2  # the directory settles

set_run() { (cd "$scratch/20000" && "$program" --set "com=12$1.50" 'T*.mod' >/dev/null) || fail "--set ended with status $?"; }

# The least peak, in kilobytes, of three undos of the newest run, each over
# the journal and the files as they stand now: the files' bytes are copied
# back into them between two undos (the journal knows each file by its
# path and identity, so a copy in another place would be left alone).
undo_peak_kb() {
  rm -rf "$scratch/kept"
  mkdir "$scratch/kept"
  cp -a "$XDG_STATE_HOME" "$scratch/kept/state"
  cp -a "$scratch/20000" "$scratch/kept/files"
  : >"$scratch/peaks"
  for _ in 1 2 3; do
    rm -rf "$XDG_STATE_HOME"
    cp -a "$scratch/kept/state" "$XDG_STATE_HOME"
    cp "$scratch/kept/files"/* "$scratch/20000/"
    (cd "$scratch/20000" && /usr/bin/time -f %M -o "$scratch/peak" "$program" --undo >"$scratch/undo.out") ||
      fail "the undo ended with status $?"
    [ "$(grep -c ' put back$' "$scratch/undo.out")" = 20000 ] || fail "the undo did not put back every file"
    tail -1 "$scratch/peak" >>"$scratch/peaks"
  done
  rm -rf "$XDG_STATE_HOME"
  mv "$scratch/kept/state" "$XDG_STATE_HOME"
  cp "$scratch/kept/files"/* "$scratch/20000/"
  sort -n "$scratch/peaks" | head -1
}

set_run 1
small_journal=$(du -sb "$XDG_STATE_HOME/korvalen" | cut -f1)
undo_peak_kb >"$scratch/small"
small=$(cat "$scratch/small")
for k in 2 3 4 5; do set_run $k; done
large_journal=$(du -sb "$XDG_STATE_HOME/korvalen" | cut -f1)
[ "$large_journal" -ge $((50 << 20)) ] || fail "five runs made a journal of $large_journal bytes, not some 60 MB"
undo_peak_kb >"$scratch/large"
large=$(cat "$scratch/large")
echo "undo peak: $small KB with a journal of $small_journal bytes, $large KB with $large_journal"
[ "$large" -le $((small + 2048)) ] || fail "the undo's peak grew by $((large - small)) KB with the journal, more than 2 MB"

[ "$failures" = 0 ] && echo "undo memory: every check passed"
exit $((failures > 0))
