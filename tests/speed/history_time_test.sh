#!/usr/bin/env bash
# --history over a full journal, 20 runs and some 60 MB: it reads each
# entry's head alone, so it lists every run with its count of files within
# 20 ms (the median of 11 runs, the program's start included; reading the
# entries whole takes over 100 ms).
#   bash tests/speed/history_time_test.sh path/to/korvalen
set -euo pipefail
program=$(realpath "${1:?usage: $0 korvalen}")
memory=/dev/shm
[ -d "$memory" ] && [ -w "$memory" ] || memory=${TMPDIR:-/tmp}
scratch=$(mktemp -d "$memory/korvalen-history-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export XDG_STATE_HOME=$scratch/state
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

source "$(dirname "${BASH_SOURCE[0]}")/target_directory.sh"
make_directory 5400
cd "$scratch/5400"
sleep 2.2  # the directory settles
for _ in $(seq 20); do "$program" -d 'T*.mod' >/dev/null; done
journal_bytes=$(du -sb "$XDG_STATE_HOME/korvalen" | cut -f1)
[ "$journal_bytes" -ge $((55 << 20)) ] || fail "the journal holds $journal_bytes bytes, not some 60 MB"

"$program" --history >"$scratch/history" || fail "--history ended with status $?"
[ "$(grep -cE '^ +[0-9]+  .* 5400 files  ' "$scratch/history")" = 20 ] ||
  fail "--history does not list 20 runs of 5400 files: $(head -3 "$scratch/history")"

times=()
for _ in $(seq 11); do
  start=$EPOCHREALTIME
  "$program" --history >/dev/null
  end=$EPOCHREALTIME
  times+=($(((${end/./} - ${start/./}) / 1000)))
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 6p)
[ "$median" -le 20 ] || fail "--history took $median ms (median of 11) over $journal_bytes bytes, more than 20"

[ "$failures" = 0 ] && echo "history time: every check passed ($median ms over $journal_bytes bytes)"
exit $((failures > 0))
