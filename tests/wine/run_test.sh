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

# The stand-in: ends with status 1, having written only what
# $scratch/says holds on standard error, while the count in $scratch/silent
# is above 0; then prints its arguments and its input and ends with the
# status in $scratch/status.
cat >"$scratch/wine" <<'STANDIN'
#!/usr/bin/env bash
left=$(cat "$STANDIN_DIR/silent")
if [ "$left" -gt 0 ]; then
  echo $((left - 1)) >"$STANDIN_DIR/silent"
  printf '%s' "$(cat "$STANDIN_DIR/says")" >&2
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
says=''
check() {
  local silent=$1 own=$2 flags=$3 want_out=$4 want_status=$5 want_log=$6 out status log
  printf '%s' "$says" >"$scratch/says"
  echo "$silent" >"$scratch/silent"
  echo "$own" >"$scratch/status"
  rm -f "$scratch/build/wine-retries.log"
  out=$(printf 'input\n' | STANDIN_DIR=$scratch KORVALEN_WINE=$scratch/wine \
    "$top/tests/wine/run" $flags "$scratch/build/program.exe" a 'b c' 2>&1)
  status=$?
  log=$(cat "$scratch/build/wine-retries.log" 2>/dev/null | grep -c '^wine ended')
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
# Wine's own words on standard error still make a run that did not start;
# a word of the program's makes it the program's answer.
says=$'wine client error:0: recvmsg: Connection reset by peer\n0024:err:module:x'
check 1 0 --retry "$ran" 0 1
says='Cannot show a.mod: it cannot be read.'
check 1 0 --retry "$says" 1 0
says=''

# The log names the run that was repeated, and what wine said.
echo 1 >"$scratch/silent"
echo 'wine: could not load ntdll.so' >"$scratch/says"
echo 0 >"$scratch/status"
rm -f "$scratch/build/wine-retries.log"
STANDIN_DIR=$scratch KORVALEN_WINE=$scratch/wine "$top/tests/wine/run" --retry \
  "$scratch/build/program.exe" --show 'x y.mod' </dev/null >/dev/null 2>&1
logged=$(cat "$scratch/build/wine-retries.log")
if [ "$logged" != $'wine ended with status 1 before it ran: program.exe --show x\\ y.mod \n  wine: could not load ntdll.so' ]; then
  echo "FAIL: the log says: $logged" >&2
  failures=$((failures + 1))
fi

[ "$failures" = 0 ] && echo "wine run: all passed"
exit $((failures > 0))
