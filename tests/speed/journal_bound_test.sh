#!/usr/bin/env bash
# A batch run past the journal's 64 MB: 130,000 targets, each cloned. The
# run says once that it goes on without undo; --history marks its entry
# partial with the files written and recorded; --undo puts back exactly
# the recorded files, names each, says how many it cannot put back and
# ends with status 1; every target then holds its old image where the undo
# named it and the clone's elsewhere. The entry holds some 114,000 files
# at this directory's path length (about 50 bytes).
#   bash tests/speed/journal_bound_test.sh path/to/korvalen
set -euo pipefail
program=$(realpath "${1:?usage: $0 korvalen}")
memory=/dev/shm
[ -d "$memory" ] && [ -w "$memory" ] || memory=${TMPDIR:-/tmp}
scratch=$(mktemp -d "$memory/korvalen-bound-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export XDG_STATE_HOME=$scratch/state
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

source "$(dirname "${BASH_SOURCE[0]}")/target_directory.sh"
targets=130000
make_directory $targets
cd "$scratch/$targets"
sleep 2.2  # the directory settles

# "113919" as the program writes it: "113,919".
with_thousands() { echo "$1" | sed -E ':a; s/([0-9])([0-9]{3})($|,)/\1,\2\3/; ta'; }

# The names of the targets holding the image before the clone, and the
# count of those holding the clone's and any other.
images() {
  python3 - "$scratch/old.names" <<'PY'
import os, sys
source = bytes(k % 256 for k in range(518))
old, cloned, other = [], 0, 0
for name in sorted(os.listdir(".")):
    if not name.startswith("T"):
        continue
    data = open(name, "rb").read()
    if data == bytes(518):
        old.append(name)
    elif data == source:
        cloned += 1
    else:
        other += 1
open(sys.argv[1], "w").write("".join(n + "\n" for n in old))
print(len(old), cloned, other)
PY
}

status=0
"$program" -d 'T*.mod' >"$scratch/clone.out" 2>"$scratch/clone.err" || status=$?
[ "$status" = 0 ] || fail "the batch run ended with status $status"
[ "$(grep -c ' Done!$' "$scratch/clone.out")" = $targets ] || fail "not every target was cloned"
[ "$(grep -c "reached the journal's 64 MB" "$scratch/clone.err")" = 1 ] ||
  fail "the batch run did not say once that its entry reached 64 MB: $(head -3 "$scratch/clone.err")"
journal_bytes=$(du -sb "$XDG_STATE_HOME/korvalen" | cut -f1)
[ "$journal_bytes" -le $((64 << 20)) ] || fail "the journal holds $journal_bytes bytes, more than 64 MB"

"$program" --history >"$scratch/history" || fail "--history ended with status $?"
[ "$(wc -l <"$scratch/history")" = 1 ] || fail "--history shows $(wc -l <"$scratch/history") runs, not 1"
partial=$(grep -oE "partial: [0-9,]+ files written, [0-9,]+ recorded" "$scratch/history" || true)
written=$(echo "$partial" | sed -E 's/partial: ([0-9,]+) files.*/\1/; s/,//g')
recorded=$(echo "$partial" | sed -E 's/.* written, ([0-9,]+) recorded/\1/; s/,//g')
if [ -z "$partial" ]; then
  fail "--history does not mark the run partial: $(cat "$scratch/history")"
  recorded=$(grep -oE '[0-9]+ files' "$scratch/history" | head -1 | cut -d' ' -f1)
else
  [ "$written" = $targets ] || fail "--history counts $written files written, not $targets"
  [ "$recorded" -ge 110000 ] && [ "$recorded" -lt $targets ] ||
    fail "--history counts $recorded files recorded, not about 114,000 of 64 MB"
fi

status=0
"$program" --undo >"$scratch/undo.out" 2>"$scratch/undo.err" || status=$?
[ "$status" = 1 ] || fail "the undo of a partial run ended with status $status, not 1"
grep -oE 'Mode File T[0-9]+\.MOD put back$' "$scratch/undo.out" | sed -E 's/Mode File (.*) put back/\1/' | sort \
  >"$scratch/put_back.names"
put_back=$(wc -l <"$scratch/put_back.names")
[ "$put_back" = "$recorded" ] || fail "the undo put back $put_back files, not the $recorded recorded"
other_lines=$(grep -vcE '(put back$|^Undo of run 1: |^$)' "$scratch/undo.out" || true)
said="$(with_thousands $((targets - recorded))) files of this run were not recorded and cannot be put back."
grep -qxF "$said" "$scratch/undo.err" || fail "the undo did not say on standard error: $said"
[ "$other_lines" = 0 ] || fail "the undo said $other_lines lines besides the files put back"

read -r old cloned other < <(images)
[ "$old" = "$recorded" ] && [ "$cloned" = $((targets - recorded)) ] && [ "$other" = 0 ] ||
  fail "after the undo $old targets hold their old image, $cloned the clone's, $other another"
cmp -s "$scratch/old.names" "$scratch/put_back.names" ||
  fail "the targets holding their old image are not the ones the undo named"

# The undo records every file it put back, though its entry passes 64 MB
# as the run it undoes does, and that run stays in the journal.
"$program" --history >"$scratch/history.after" || fail "--history after the undo failed"
grep -qE '^ +2  .*undoes 1' "$scratch/history.after" || fail "the undo is not run 2 of the history"
grep -E '^ +2  ' "$scratch/history.after" | grep -q partial && fail "the undo's own entry is partial: $(grep -E '^ +2  ' "$scratch/history.after")"
grep -qE '^ +1  ' "$scratch/history.after" || fail "the run undone is gone from the journal"

[ "$failures" = 0 ] && echo "journal bound: every check passed ($recorded of $targets recorded)"
exit $((failures > 0))
