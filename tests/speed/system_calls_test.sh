#!/usr/bin/env bash
# The system calls of a batch run, counted by strace: for each target in the
# current directory one open, one fstat of the open file, one 518-byte read,
# one 518-byte write at offset 0, one close and the line's one write, and
# no look at the target's path besides its open; the directory is listed
# once for the option scan and the clone together, once for an option scan
# of many missing names, and once for both in one run. A --set over many mode files commits the undo
# journal once a block (one write and one flush), blocks of 1, 2, 4 and on
# up to 256 files, before it writes and tells the block's files; the
# journal's directory is flushed once its entry is made, before the first
# block, and the entry's head is written and flushed at the end.
#   bash tests/speed/system_calls_test.sh path/to/korvalen
set -euo pipefail
program=$(realpath "${1:?usage: $0 korvalen}")
command -v strace >/dev/null || { echo "strace is needed (scripts/needs strace)" >&2; exit 1; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/korvalen-calls-test.XXXXXX")
trap "rm -rf \"$scratch\"" EXIT
export XDG_STATE_HOME=$scratch/state
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

# Directories of targets, settled (below) as a directory kept from one
# flight to the next is.
source "$(dirname "${BASH_SOURCE[0]}")/target_directory.sh"

# The system calls of the run over directory $1, one name a line.
calls_of_run() {
  local undo=()
  "$program" --help | grep -q -- --no-undo && undo=(--no-undo)
  (cd "$scratch/$1" && strace -f -s 256 -o "$scratch/trace.$1" "$program" -d "${undo[@]}" 'T*.mod' >"$scratch/out.$1")
  sed -E 's/^[0-9]+ +//; s/\(.*//' "$scratch/trace.$1" | grep -v '^+++\|^---'
}

make_directory 300
make_directory 600
sleep 2.2  # both settle
calls_300=$(calls_of_run 300 | wc -l)
calls_600=$(calls_of_run 600 | wc -l)
per_target=$(( (calls_600 - calls_300) ))
# 300 more targets: six calls each, and the listing's reads may take one more.
if [ "$per_target" -lt $((6 * 300)) ] || [ "$per_target" -gt $((6 * 300 + 2)) ]; then
  fail "300 more targets took $per_target more system calls, not 6 each"
fi
[ "$(grep -c 'Done!' "$scratch/out.600")" = 600 ] || fail "not every target was written"

trace=$scratch/trace.600
# Each target's path is named by its open alone; the option scan looks at
# the size of the first match once.
named=$(grep -c '"T[0-9]*\.MOD"' "$trace" || true)
[ "$named" = 601 ] || fail "the targets' paths are named $named times, not once each (their opens) and once more"
opens=$(grep -cE 'openat\(AT_FDCWD, "T[0-9]+\.MOD", O_RDWR\|O_NONBLOCK\|O_NOFOLLOW\|O_CLOEXEC\)' "$trace" || true)
[ "$opens" = 600 ] || fail "$opens targets opened as they stand (O_NOFOLLOW, O_NONBLOCK), not 600"
reads=$(grep -cE 'pread64\([0-9]+, .*, 518, 0\) += 518' "$trace" || true)
writes=$(grep -cE 'pwrite64\(.*, 518, 0\) += 518' "$trace" || true)
# The source is read whole too.
[ "$reads" = 601 ] && [ "$writes" = 600 ] || fail "$reads whole reads and $writes whole writes, not 601 and 600"
lines=$(grep -cE '^([0-9]+ +)?write\(1, ".*Mode File T[0-9]+\.MOD Done!\\n", [0-9]+\)' "$trace" || true)
[ "$lines" = 600 ] || fail "$lines lines written whole with one write, not 600"
listings=$(grep -c '^\([0-9]* *\)\?openat(AT_FDCWD, "\.", ' "$trace" || true)
[ "$listings" = 1 ] || fail "the directory was opened for listing $listings times, not once"

# An option scan of many missing names lists the directory once, whatever
# their number.
missing=()
for i in $(seq 1 200); do missing+=("missing$i"); done
(cd "$scratch/300" && strace -f -o "$scratch/trace.missing" "$program" -d "${missing[@]}" >"$scratch/out.missing")
[ "$(grep -c 'Cannot find' "$scratch/out.missing")" = 200 ] || fail "not every missing name was reported"
listings=$(grep -c '^\([0-9]* *\)\?openat(AT_FDCWD, "\.", ' "$scratch/trace.missing" || true)
[ "$listings" = 1 ] || fail "200 missing names listed the directory $listings times, not once"
# Missing names beside the targets' pattern: the one listing serves the
# names' case variants, the option scan's pattern and the clone.
(cd "$scratch/300" && strace -f -o "$scratch/trace.mixed" "$program" -d "${missing[@]:0:20}" 'T*.mod' >"$scratch/out.mixed")
[ "$(grep -c 'Done!' "$scratch/out.mixed")" = 300 ] || fail "not every target beside the missing names was written"
listings=$(grep -c '^\([0-9]* *\)\?openat(AT_FDCWD, "\.", ' "$scratch/trace.mixed" || true)
[ "$listings" = 1 ] || fail "missing names and a pattern listed the directory $listings times, not once"

# --set over the 300 targets: the system calls that commit, write and tell,
# one letter each (D the journal directory's flush, J the journal's write,
# S its flush, W a target's write, L its line), must be D first, then J S
# and W L for each file of the block, and J J S at the end (the last
# block's outcome, the head).
# The state directory stands, as after a first run (making it flushes its
# parents too).
mkdir -p -m 700 "$XDG_STATE_HOME/korvalen"
(cd "$scratch/300" && strace -f -s 256 -o "$scratch/trace.set" "$program" --set com=121.50 'T*.mod' >"$scratch/out.set") ||
  fail "the --set run ended with status $?"
[ "$(grep -c ' -> 121\.50$' "$scratch/out.set")" = 300 ] || fail "not every file was set"
journal_fd=$(sed -nE 's/.*openat\(AT_FDCWD, "[^"]*\/run-[0-9]+", .*O_CREAT.*\) = ([0-9]+)$/\1/p' "$scratch/trace.set")
[ -n "$journal_fd" ] || fail "the --set run made no journal entry"
flushes=$(grep -cE '^([0-9]+ +)?f(data)?sync\(' "$scratch/trace.set" || true)
[ "$flushes" -le 11 ] || fail "--set over 300 files flushed $flushes times, not once a block (9 blocks), the directory and the end"
steps=$(sed -E 's/^[0-9]+ +//' "$scratch/trace.set" | awk -v j="$journal_fd" '
  index($0, "pwrite64(" j ", ") == 1 { printf "J" }
  /^fsync\(/ { printf "D" }
  /^fdatasync\(/ { printf "S" }
  /^pwrite64\([0-9]+, .*, 518, 0\) += 518$/ { printf "W" }
  /^write\(1, "Mode File T[0-9]+\.MOD: / { printf "L" }')
expected=D
left=300
size=1
while [ "$left" -gt 0 ]; do
  n=$((left < size ? left : size))
  expected+=JS
  for _ in $(seq "$n"); do expected+=WL; done
  left=$((left - n))
  [ "$size" -lt 256 ] && size=$((size * 2))
done
expected+=JJS
[ "$steps" = "$expected" ] || fail "--set did not commit, write and tell in blocks of 1, 2, 4 ... 256: ${steps:0:60}..."

[ "$failures" = 0 ] && echo "system calls: every check passed"
exit $((failures > 0))
