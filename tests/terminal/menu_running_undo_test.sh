# A menu run still open is not undone: after item 8 has cloned, and while
# the menu waits for the next key, --undo 1 from another shell says that
# run 1 is still running (naming the menu's process) with status 2 and
# touches nothing; a --set in the same directory meanwhile goes through at
# once, for the menu holds no lock while it waits for a key. The menu
# clones again and quits; then --undo 1 puts back what both item 8s wrote.
source "$(dirname "$0")/lib.sh"

dir=$TT/modes
mkdir -p "$dir"
mode_file "$dir/mode1.mod" 'S' "Source"
mode_file "$dir/A.mod" 'a' "Target A"
mode_file "$dir/B.mod" 'b' "Target B"
cp "$SOURCE_DIR/examples/NIGHT.MOD" "$dir/"
# The clone mask selects bytes 0 to 9.
{ head -c 10 /dev/zero | tr '\0' '\1'; head -c 608 /dev/zero; } > "$dir/korvalen.mct"
mkdir "$TT/before"
cp "$dir"/* "$TT/before/"

term_start
term_run "cd $dir && $KORVALEN A B"
wait_for "Configuration Menu" 20 || fail "the menu did not open"
term_keys 8
wait_for "Mode File B.mod Done!" || fail "item 8 did not clone into B.mod"
wait_gone "Filename = B.mod" 10 || fail "the menu did not come back after item 8"
wait_for "Choice:" || fail "the menu does not wait for a choice"
cmp -s "$dir/A.mod" "$TT/before/A.mod" && fail "item 8 did not change A.mod"
cp "$dir/A.mod" "$dir/B.mod" "$TT/"
menu=$(pgrep -P "$(term_pid)" -x korvalen) || fail "no korvalen under the pane's shell"

status=0
undo=$(cd "$dir" && $KORVALEN --undo 1 2>&1) || status=$?
[ "$status" = 2 ] || fail "--undo 1 of the open menu ended with status $status: $undo"
[ "$undo" = "Run 1 is still running (process $menu); left alone." ] ||
  fail "--undo 1 of the open menu said: $undo"
cmp -s "$dir/A.mod" "$TT/A.mod" && cmp -s "$dir/B.mod" "$TT/B.mod" ||
  fail "--undo 1 of the open menu wrote a target"
history=$(cd "$dir" && $KORVALEN --history)
grep -q "^   1  .* running (process $menu)" <<<"$history" || fail "the history does not show run 1 running: $history"

started=$(date +%s%N)
set_errors=$(cd "$dir" && timeout 10 $KORVALEN --set com=121.50 NIGHT.MOD 2>&1 >/dev/null) ||
  fail "--set beside the open menu ended with status $?: $set_errors"
took=$((($(date +%s%N) - started) / 1000000))
[ -z "$set_errors" ] || fail "--set beside the open menu said: $set_errors"
[ "$took" -lt 900 ] || fail "--set beside the open menu took $took ms"
cmp -s "$dir/NIGHT.MOD" "$TT/before/NIGHT.MOD" && fail "--set beside the open menu did not write NIGHT.MOD"

# The menu writes again after the refused undo, then quits.
term_keys 8
wait_for "Mode File B.mod Done!" || fail "item 8 did not clone again"
wait_gone "Filename = B.mod" 10 || fail "the menu did not come back after the second item 8"
term_keys 9
[ "$(exit_status)" = 0 ] || fail "exit status not 0 after the menu"

history=$(cd "$dir" && $KORVALEN --history)
grep "^   1  " <<<"$history" | grep -q -e running -e undone && fail "run 1 is still shown running or undone: $history"
status=0
undo=$(cd "$dir" && $KORVALEN --undo 1 2>&1) || status=$?
[ "$status" = 0 ] || fail "--undo 1 after the menu ended with status $status: $undo"
for file in A.mod B.mod; do
  cmp -s "$dir/$file" "$TT/before/$file" || fail "$file not put back after the menu: $undo"
done
grep -q "Mode File A.mod put back" <<<"$undo" || fail "the undo does not name A.mod: $undo"
echo "menu running undo terminal test passed"
