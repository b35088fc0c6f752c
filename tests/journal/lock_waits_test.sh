#!/usr/bin/env bash
# A writing run that meets another's lock, as a user meets it: flock(1)
# holds the journal's lock file, or the mode directory itself, for 3 s while
# --set (and a batch run) starts. The run says once on standard error that
# it waits and for whom (the journal's lock after a second, a directory's at
# once), then does its work as soon as the lock is free. Ctrl-C (SIGINT)
# during either wait ends the run at once, and nothing is written: not the
# target, not a journal entry.
#   bash tests/journal/lock_waits_test.sh path/to/korvalen source-dir
set -euo pipefail
program=$(realpath "${1:?usage: $0 korvalen source-dir}")
source_dir=${2:?usage: $0 korvalen source-dir}
command -v flock >/dev/null || { echo "flock (util-linux) is needed" >&2; exit 1; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/korvalen-lock-waits.XXXXXX")
holders=()
cleanup() {
  local pid
  for pid in "${holders[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
export XDG_STATE_HOME=$scratch/state
modes=$scratch/modes
journal=$XDG_STATE_HOME/korvalen
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }
now_ms() { echo $(($(date +%s%N) / 1000000)); }
entries() { (cd "$journal" && ls run-* 2>/dev/null) | paste -sd' '; }

mkdir -p "$modes"
cp "$source_dir/examples/NIGHT.MOD" "$source_dir/examples/MODE1.MOD" "$source_dir/examples/KORVALEN.MCT" "$modes/"
# A first run makes the journal and its lock file.
(cd "$modes" && "$program" --set com=121.00 NIGHT.MOD >/dev/null) || fail "the first --set ended with status $?"
[ -f "$journal/lock" ] || fail "the first run left no lock file in $journal"

# Gives NIGHT.MOD a COM frequency that each case's run changes.
fresh_target() {
  (cd "$modes" && "$program" --set com=120.00 NIGHT.MOD >/dev/null) || fail "--set com=120.00 ended with status $?"
  cp "$modes/NIGHT.MOD" "$scratch/before"
  before_entries=$(entries)
}

# Holds path with flock(1) for seconds; the holder's pid in $holder (-o:
# flock holds the lock itself, not the sleep it starts, so that it goes
# with flock).
hold() {
  flock -o -x "$1" sleep "$2" &
  holder=$!
  holders+=("$holder")
  local tries=50
  until grep -q "FLOCK .* $holder " /proc/locks || [ $tries = 0 ]; do
    sleep 0.02
    tries=$((tries - 1))
  done
}

# Starts the program in the mode directory with SIGINT as by default (a
# background job of a script has it ignored), its streams in $scratch/out
# and err; its pid in $run.
start_run() {
  : >"$scratch/out"
  : >"$scratch/err"
  (cd "$modes" && exec env --default-signal=INT "$program" "$@" >"$scratch/out" 2>"$scratch/err") &
  run=$!
}

# Waits up to seconds for the wait's line on standard error; prints the
# milliseconds it took from since, or nothing.
line_after() {
  local since=$1 seconds=$2 until=$(($(now_ms) + $2 * 1000))
  while [ "$(now_ms)" -lt $until ]; do
    if grep -q "Waiting for another Korvalen run" "$scratch/err"; then
      echo $(($(now_ms) - since))
      return
    fi
    sleep 0.02
  done
}

# kind|what is held|the line's place|earliest ms|latest ms|the run
cases=(
  "journal|$journal/lock|holding the journal in $journal|900|1500|--set com=122.50 NIGHT.MOD"
  "directory|$modes|writing in $modes|0|500|--set com=123.50 NIGHT.MOD"
  "directory, a batch run|$modes|writing in $modes|0|500|-d -s MODE1 NIGHT"
)
for case in "${cases[@]}"; do
  IFS='|' read -r kind held place earliest latest args <<<"$case"
  fresh_target

  # The wait is told once, in time, with the holder; the run goes on when
  # the lock is free and writes as it would have.
  hold "$held" 3
  held_at=$(now_ms)
  # shellcheck disable=SC2086
  start_run $args
  took=$(line_after "$held_at" 3)
  status=0
  wait "$run" || status=$?
  ended=$(($(now_ms) - held_at))
  wait "$holder" || true
  expected="korvalen: Waiting for another Korvalen run (process $holder) $place ... Ctrl-C to give up"
  [ "$(cat "$scratch/err")" = "$expected" ] ||
    fail "$kind: standard error is not the one line \"$expected\": $(cat "$scratch/err")"
  if [ -z "$took" ]; then
    fail "$kind: the wait was not told"
  elif [ "$took" -lt "$earliest" ] || [ "$took" -gt "$latest" ]; then
    fail "$kind: the wait was told after $took ms (between $earliest and $latest ms expected)"
  fi
  [ "$status" = 0 ] || fail "$kind: the run ended with status $status"
  [ "$ended" -ge 2800 ] && [ "$ended" -le 4000 ] ||
    fail "$kind: the run ended $ended ms after the lock was taken; the lock was let go after 3000 ms"
  cmp -s "$modes/NIGHT.MOD" "$scratch/before" && fail "$kind: NIGHT.MOD was not written after the wait"
  grep -q "NIGHT.MOD" "$scratch/out" || fail "$kind: the run did not name NIGHT.MOD: $(cat "$scratch/out")"
  [ "$(entries)" != "$before_entries" ] || fail "$kind: the run kept no journal entry"

  # Ctrl-C during the wait: the run ends at once, and writes nothing.
  fresh_target
  hold "$held" 5
  # shellcheck disable=SC2086
  start_run $args
  took=$(line_after "$(now_ms)" 3)
  [ -n "$took" ] || fail "$kind: no wait told before the signal"
  kill -INT "$run"
  signalled=$(now_ms)
  status=0
  wait "$run" || status=$?
  ended=$(($(now_ms) - signalled))
  kill "$holder" 2>/dev/null || true
  wait "$holder" 2>/dev/null || true
  [ "$ended" -le 1000 ] || fail "$kind: the run went on $ended ms after SIGINT"
  case $status in 0 | 130) ;; *) fail "$kind: after SIGINT the run ended with status $status" ;; esac
  cmp -s "$modes/NIGHT.MOD" "$scratch/before" || fail "$kind: NIGHT.MOD was written after SIGINT"
  [ "$(entries)" = "$before_entries" ] || fail "$kind: a journal entry was made after SIGINT: $(entries)"
  [ ! -s "$scratch/out" ] || fail "$kind: after SIGINT the run said: $(cat "$scratch/out")"
  [ "$(grep -c "Waiting for another" "$scratch/err")" = 1 ] ||
    fail "$kind: after SIGINT standard error holds: $(cat "$scratch/err")"
done

[ "$failures" = 0 ] && echo "lock waits: every check passed"
exit $((failures > 0))
