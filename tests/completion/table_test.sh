# The completions and their table: its windows are the ones korvalen --show
# names, in its order; the three files hold the table as it is
# (scripts/completions --check); and a change to a row of the table reaches
# every shell. For each change below, a copy of completion/ gets the row in
# place of the row of the same word, kind or window (or beside them when
# there is none); each shell's own test is then asked for the command line's
# candidates, which must fail on the completions as they were and pass once
# scripts/completions has written the changed table into them.
#   bash tests/completion/table_test.sh source-dir path/to/korvalen
set -uo pipefail
top=$(realpath "${1:?usage: $0 source-dir korvalen-binary}")
korvalen=$(realpath "${2:?usage: $0 source-dir korvalen-binary}")
here=$top/tests/completion
work=$(mktemp -d "${TMPDIR:-/tmp}/korvalen-completion-table.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

shown=$(XDG_STATE_HOME=$work/state "$korvalen" --show "$top/examples/KORVALEN.MCT" |
  sed -n 's/^  \(.*[^ ]\)  *\(NO\)\{0,1\}CLONE$/\1/p')
listed=$(sed -n 's/^window *| *\(.*[^ ]\) *$/\1/p' "$top/completion/table.txt")
[ -n "$shown" ] && [ "$shown" = "$listed" ] ||
  fail "the table's windows are not those korvalen --show names: $(diff <(echo "$listed") <(echo "$shown"))"

"$top/scripts/completions" --check "$top/completion" ||
  fail "the completions do not hold completion/table.txt"

#   the row put into the table | the command line | its candidates then
changes=(
  'word | --history | command | - | mode... | --json | the recorded runs|korvalen --history m|MODE1.MOD Modes.mod'
  'word | --undo | command | - | number | --dry-run --json | put back a run|korvalen --undo --|--dry-run --json'
  'word | -s | option | template | - | - | the source mode|korvalen -s r|radios.mct'
  'word | --dry-run | before | - | - | --json --csv | only tell|korvalen --dry-run --c|--csv'
  'word | --list | command | - | mode... | - | the modes|korvalen --l|--list'
  'kind | table | whole csv mct|korvalen --set-from r|radios.mct'
  'window | Zebra Crossing|korvalen --set ze|Zebra Crossing='
)

for change in "${changes[@]}"; do
  row=${change%%|korvalen *}
  case=${change:${#row} + 1}
  copy=$work/completion
  rm -rf "$copy" && cp -r "$top/completion" "$copy"
  awk -v row="$row" '
    function key(line, parts) { split(line, parts, "|"); gsub(/[ \t]/, "", parts[1]); gsub(/^[ \t]+|[ \t]+$/, "", parts[2]); return parts[1] "|" parts[2] }
    key($0) == key(row) { print row; put = 1; next }
    { print }
    END { if (!put) print row }' "$top/completion/table.txt" >"$copy/table.txt"
  printf '%s\n' "$case" >"$work/candidates.txt"

  shown=$(XDG_STATE_HOME=$work/state "$korvalen" --show "$top/examples/KORVALEN.MCT" |
  sed -n 's/^  \(.*[^ ]\)  *\(NO\)\{0,1\}CLONE$/\1/p')
listed=$(sed -n 's/^window *| *\(.*[^ ]\) *$/\1/p' "$top/completion/table.txt")
[ -n "$shown" ] && [ "$shown" = "$listed" ] ||
  fail "the table's windows are not those korvalen --show names: $(diff <(echo "$listed") <(echo "$shown"))"

"$top/scripts/completions" --check "$copy" 2>/dev/null &&
    fail "'$row': scripts/completions --check does not see the table changed"
  for shell in bash zsh fish; do
    said=$(bash "$here/${shell}_test.sh" "$copy/korvalen.$shell" "$work/candidates.txt" 2>&1) &&
      fail "'$row': $shell offered for '${case%%|*}' already what the changed row gives"
    grep -qF "FAIL: '${case%%|*}'" <<<"$said" ||
      fail "'$row': $shell's test did not run on the completion as it was: $said"
  done

  "$top/scripts/completions" "$copy" || fail "'$row': scripts/completions refused the row"
  for shell in bash zsh fish; do
    said=$(bash "$here/${shell}_test.sh" "$copy/korvalen.$shell" "$work/candidates.txt" 2>&1) ||
      fail "'$row' did not reach $shell: $said"
  done
done

[ "$failures" -eq 0 ] || exit 1
echo "completion table: written into every completion, each row reaching all three shells"
