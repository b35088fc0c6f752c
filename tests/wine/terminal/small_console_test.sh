# korvalen.exe under wine in a console smaller than 80x25: the size notice
# stands in place of the menu, with the console's size, and keys typed
# meanwhile (a menu item, ESC) are dropped, and the cursor stands after the
# notice's text, as on Linux. Wine's console in a
# terminal sends no size event when the pane grows, so the redraw on growth
# is left untested here.
# Run as: small_console_test.sh BUILD_DIR SOURCE_DIR (the Windows build's folder).
source "$(dirname "$0")/../../terminal/lib.sh"
korvalen="$SOURCE_DIR/tests/wine/run $KORVALEN/korvalen.exe"

mode_file "$TT/mode1.mod" 'S' "Source"
head -c 618 /dev/zero > "$TT/korvalen.mct"

term_start
term_resize 70 20
term_run "cd $TT && $korvalen"
wait_for_line "Korvalen needs a terminal of 80 columns and 25 rows." 20 || fail "no size notice"
wait_for_line "This one has 70 columns and 20 rows." || fail "the notice does not give the console's size"
wait_for_line "Enlarge it to go on, or press Ctrl-C to quit." || fail "the notice does not say how to go on"
# The cursor stands after the notice's text, as on Linux.
sleep 0.5
[ "$(term_cursor)" = "45,2" ] || fail "the cursor under the notice stands at $(term_cursor), not after its text"
term_keys 1
term_keys Escape
sleep 1
[ -s "$TT/exit" ] && { term_screen >&2; fail "ESC under the notice ended the run: $(cat "$TT/exit")"; }
screen_holds -F "Exits to Menu" && { term_screen >&2; fail "a key typed under the notice opened the editor"; }
screen_holds -F "Korvalen needs a terminal" || { term_screen >&2; fail "a key took the notice away"; }
echo "wine small console terminal test passed"
