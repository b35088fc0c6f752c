# korvalen.exe under wine in a real terminal: the menu opens at 80x25 in its
# glyphs, the target picker marks a target under its black-on-grey bar, item
# 8 clones the masked bytes into it, and 9 ends the run with status 0 and
# the user's screen buffer active again.
# Run as: menu_test.sh BUILD_DIR SOURCE_DIR (the Windows build's folder).
source "$(dirname "$0")/../../terminal/lib.sh"
build=$KORVALEN
active_buffer="$SOURCE_DIR/tests/wine/run $build/korvalen_active_buffer.exe"

dir=$TT/modes
mkdir -p "$dir" "$TT/before"
mode_file "$dir/mode1.mod" 'S' "Source"
mode_file "$dir/T1.mod" 'T' "Target 1"
mode_file "$dir/T2.mod" 'U' "Target 2"
# The clone mask selects bytes 0 to 9; no window flag is set.
{ head -c 10 /dev/zero | tr '\0' '\1'; head -c $((518 - 10 + 100)) /dev/zero; } > "$dir/korvalen.mct"
cp "$dir"/* "$TT/before/"

term_start
term_run "cd $dir && $active_buffer $TT/active.txt"
wait_for "Configuration Menu" 20 || fail "the menu did not open"
wait_for "( korvalen.mct )" || fail "item 2 does not name the template"
wait_for "( NONE ... )" || fail "item 7 does not show NONE"
term_screen | grep -q "╔════" || fail "the frame is not drawn in its glyphs"

term_keys 7
wait_for "Toggles Target Mode" || fail "item 7 did not open the target picker"
wait_for "T1.mod          Target 1" || fail "the picker does not list T1.mod with its title"
wait_for "T2.mod          Target 2" || fail "the picker does not list T2.mod with its title"
term_keys Down Space
wait_for "► T2.mod" || fail "Space did not mark T2.mod"
# The selection bar in attribute 0x70: black on light grey.
term_screen_attrs | grep -F "T2.mod" | grep -q $'\e\[30m\e\[47m' || fail "the selection bar is not black on grey"
term_keys Escape
wait_for "( T2.mod ... )" || fail "the menu does not name the picked target"

term_keys 8
wait_for "Mode File T2.mod Done!" || fail "item 8 did not clone into T2.mod"
wait_for "Choice:" 5 || fail "the menu did not come back after the pause"
cmp -s -n 10 "$dir/T2.mod" "$dir/mode1.mod" || fail "T2.mod: bytes 0-9 not cloned"
cmp -s -i 10 "$dir/T2.mod" "$TT/before/T2.mod" || fail "T2.mod: bytes past 9 changed"
for f in T1.mod mode1.mod korvalen.mct; do
  cmp -s "$dir/$f" "$TT/before/$f" || fail "$f changed"
done

term_keys 9
[ "$(exit_status)" = 0 ] || fail "exit status not 0 after 9"
grep -qx "status 0" "$TT/active.txt" || fail "korvalen.exe did not end with 0: $(cat "$TT/active.txt")"
grep -qx "user buffer active" "$TT/active.txt" || fail "the user's screen buffer is not active again: $(cat "$TT/active.txt")"
echo "wine menu terminal test passed"
