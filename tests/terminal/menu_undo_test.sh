# The menu's writes are recorded and undone: item 1 steps NAV 1 and marks it
# CLONE, item 3 saves the template, item 6 the source mode, item 4 saves the
# template under a new name, item 8 clones into two targets. --history names
# the run as the menu's, and --undo puts every file back as it was before
# and removes the template the run made.
source "$(dirname "$0")/lib.sh"

dir=$TT/modes
mkdir -p "$dir"
cp "$SOURCE_DIR/examples/MODE1.MOD" "$dir/mode1.mod"
head -c 618 /dev/zero > "$dir/korvalen.mct"
mode_file "$dir/A.mod" 'a' "Target A"
mode_file "$dir/B.mod" 'b' "Target B"
mkdir "$TT/before"
cp "$dir"/* "$TT/before/"

term_start
term_run "cd $dir && $KORVALEN A B"
wait_for "Configuration Menu" 20 || fail "the menu did not open"
term_keys 1
wait_for "Exits to Menu" || fail "item 1 did not open the editor"
term_keys -l $'\e[F'
wait_for "Elevator Trim" || fail "End did not show the last page"
term_keys Up Up Up Up Up Up Up Up
wait_for "NAV 1 Frequency                 110.50                NOCLONE" || fail "NAV 1 not shown"
term_keys = Left
wait_for "NAV 1 Frequency                 110.55      CLONE" || fail "NAV 1 not stepped and marked"
term_keys Escape
wait_for "Choice:" || fail "ESC did not leave the editor"
term_keys 3 6
term_keys 4
wait_for "Filename for Storage:" || fail "item 4 did not open the name dialog"
term_keys -l "fresh"
term_keys Enter
wait_for "( fresh.mct )" || fail "the menu does not show the new template name"
term_keys 8
wait_for "Mode File B.mod Done!" || fail "item 8 did not clone into B.mod"
wait_gone "Filename = B.mod" 10 || fail "the menu did not come back after item 8"
term_keys 9
[ "$(exit_status)" = 0 ] || fail "exit status not 0 after the menu"
[ -f "$dir/fresh.mct" ] || fail "item 4 made no fresh.mct"
cmp -s "$dir/A.mod" "$TT/before/A.mod" && fail "item 8 did not change A.mod"
cmp -s "$dir/mode1.mod" "$TT/before/mode1.mod" && fail "item 6 did not change mode1.mod"

history=$(cd "$dir" && $KORVALEN --history)
grep -q "^   1  .*  5 files  .* in $dir: korvalen A B (menu: items 3, 4, 6, 8)\$" <<<"$history" ||
  fail "the history does not show the menu's run: $history"

undo=$(cd "$dir" && $KORVALEN --undo) || fail "--undo ended with status $?: $undo"
for file in A.mod B.mod mode1.mod korvalen.mct; do
  cmp "$dir/$file" "$TT/before/$file" || fail "$file not put back: $undo"
done
[ -e "$dir/fresh.mct" ] && fail "fresh.mct, which the run made, was not removed: $undo"
grep -q "Template File fresh.mct removed (the run made it)" <<<"$undo" || fail "the undo does not name fresh.mct: $undo"
echo "menu undo terminal test passed"

# A journal that cannot be written: the menu's clone goes on, and the reason
# is said once on standard error when the menu has given the screen back.
touch "$TT/not-a-directory"
term_start
term_run "cd $dir && XDG_STATE_HOME=$TT/not-a-directory $KORVALEN A B"
wait_for "Configuration Menu" 20 || fail "the menu did not open"
term_keys 8
wait_for "Mode File B.mod Done!" || fail "item 8 did not clone into B.mod without a journal"
wait_gone "Filename = B.mod" 10 || fail "the menu did not come back after item 8"
term_keys 9
[ "$(exit_status)" = 0 ] || fail "exit status not 0 without a journal"
# (the line is longer than the terminal: its start and its end)
wait_for "korvalen: no undo for this run: cannot make $TT/" && wait_for "Not a directory" ||
  fail "the reason there is no undo was not said after the menu"
[ "$(term_screen | grep -c "no undo for this run")" = 1 ] || fail "the reason was said more than once"
echo "menu undo terminal test passed without a journal too"
