#!/usr/bin/env bash
# tests/wine/run --retry against a stand-in for wine that fails silently a
# set number of times before it runs: such a run is run again (three runs in
# all at most) and written down, while a run that failed with a word, or ran
# without --retry, is given back as it came.
#   bash tests/wine/run_test.sh source-dir
set -uo pipefail
top=$(realpath "${1:?usage: $0 source-dir}")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/korvalen-wine-run-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0

# The stand-in: ends with status 1 and no word while the count in
# $scratch/silent is above 0, then prints its arguments and its input and
# ends with the status in $scratch/status.
cat >"$scratch/wine" <<'STANDIN'
#!/usr/bin/env bash
left=$(cat "$STANDIN_DIR/silent")
if [ "$left" -gt 0 ]; then
  echo $((left - 1)) >"$STANDIN_DIR/silent"
  exit 1
fi
shift
echo "ran: $*"
cat
echo "on stderr" >&2
exit "$(cat "$STANDIN_DIR/status")"
STANDIN
chmod +x "$scratch/wine"
mkdir "$scratch/build"

# One case: silent failures before the run, the run's own status, the
# arguments to tests/wine/run; then the output, the status and the log lines
# expected.
check() {
  local silent=$1 own=$2 flags=$3 want_out=$4 want_status=$5 want_log=$6 out status log
  echo "$silent" >"$scratch/silent"
  echo "$own" >"$scratch/status"
  rm -f "$scratch/build/wine-retries.log"
  out=$(printf 'input\n' | STANDIN_DIR=$scratch KORVALEN_WINE=$scratch/wine \
    "$top/tests/wine/run" $flags "$scratch/build/program.exe" a 'b c' 2>&1)
  status=$?
  log=$(cat "$scratch/build/wine-retries.log" 2>/dev/null | wc -l)
  if [ "$out" != "$want_out" ] || [ "$status" != "$want_status" ] || [ "$log" != "$want_log" ]; then
    echo "FAIL: $silent silent, status $own, '$flags': status $status, $log logged, output:" >&2
    printf '%s\n' "$out" | sed 's/^/  /' >&2
    failures=$((failures + 1))
  fi
}
ran=$'ran: a b c\ninput\non stderr'
check 0 0 --retry "$ran" 0 0
check 1 0 --retry "$ran" 0 1
check 2 3 --retry "$ran" 3 2  # the third run's own answer stands
check 3 0 --retry "" 1 2      # three silent failures: the failure stands
check 1 0 "" "" 1 0           # without --retry: once, as it came
check 0 5 "" "$ran" 5 0

# The log names the run that was repeated.
echo 1 >"$scratch/silent"
echo 0 >"$scratch/status"
rm -f "$scratch/build/wine-retries.log"
STANDIN_DIR=$scratch KORVALEN_WINE=$scratch/wine "$top/tests/wine/run" --retry \
  "$scratch/build/program.exe" --show 'x y.mod' </dev/null >/dev/null 2>&1
logged=$(cat "$scratch/build/wine-retries.log")
if [ "$logged" != 'wine ended with status 1 before it ran: program.exe --show x\ y.mod ' ]; then
  echo "FAIL: the log says: $logged" >&2
  failures=$((failures + 1))
fi

[ "$failures" = 0 ] && echo "wine run: all passed"
exit $((failures > 0))
