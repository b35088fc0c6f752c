#!/usr/bin/env bash
# A batch run's journal entry reaches the disk with its name: strace shows
# the journal's directory opened (O_DIRECTORY) and that descriptor flushed
# (fsync) after the entry's file is made, and the entry's own flush.
#   bash tests/journal/directory_flush_test.sh path/to/korvalen
set -euo pipefail
program=$(realpath "${1:?usage: $0 korvalen}")
command -v strace >/dev/null || { echo "strace is needed (scripts/needs strace)" >&2; exit 1; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/korvalen-flush-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export XDG_STATE_HOME=$scratch/state
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

source "$(dirname "${BASH_SOURCE[0]}")/../speed/target_directory.sh"
make_directory 20
(cd "$scratch/20" && strace -f -e trace=openat,fsync,fdatasync -o "$scratch/trace" "$program" -d 'T*.mod' >/dev/null) ||
  fail "the batch run ended with status $?"
journal=$XDG_STATE_HOME/korvalen
ls "$journal"/run-* >/dev/null 2>&1 || fail "the run made no journal entry"
trace=$(sed -E 's/^[0-9]+ +//' "$scratch/trace")

entry_fd=$(echo "$trace" | sed -nE 's/^openat\(AT_FDCWD, "[^"]*\/run-[0-9]+", [^)]*O_CREAT[^)]*\) = ([0-9]+)$/\1/p' | head -1)
[ -n "$entry_fd" ] || fail "the entry's file was not made"
echo "$trace" | grep -qE "^fdatasync\($entry_fd\) += 0" || fail "the entry's file was not flushed"

# Every descriptor of the journal's directory opened as a directory, and
# whether one of them was flushed after the entry was made.
made_at=$(echo "$trace" | grep -nE '^openat\(AT_FDCWD, "[^"]*/run-[0-9]+", [^)]*O_CREAT' | head -1 | cut -d: -f1)
flushed=$(echo "$trace" | awk -v dir="\"$journal\"" -v after="${made_at:-0}" '
  index($0, "openat(AT_FDCWD, " dir ", ") == 1 && /O_DIRECTORY/ { n = split($0, f, "= "); fd[f[n] + 0] = 1; next }
  /^fsync\(/ && NR > after { sub(/^fsync\(/, ""); sub(/\).*/, ""); if ($0 in fd) found = 1 }
  END { print found ? "yes" : "no" }')
[ "$flushed" = yes ] || fail "the journal's directory was not flushed (fsync of its descriptor) after the entry was made"

[ "$failures" = 0 ] && echo "directory flush: every check passed"
exit $((failures > 0))
