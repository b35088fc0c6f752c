# korvalen.exe under wine in a real terminal: the template window editor
# pages with PgDn and PgUp, goes to the last window with End (sent as ESC [F,
# which wine reads as End), steps NAV 1 with "=" and marks it CLONE; items 3
# and 6 save both files, which must hold exactly those changes.
# Run as: editor_test.sh BUILD_DIR SOURCE_DIR (the Windows build's folder).
source "$(dirname "$0")/../../terminal/lib.sh"
korvalen="$SOURCE_DIR/tests/wine/run $KORVALEN/korvalen.exe"

dir=$TT/modes
mkdir -p "$dir"
cp "$SOURCE_DIR/examples/MODE1.MOD" "$dir/mode1.mod"
head -c 618 /dev/zero > "$dir/korvalen.mct"
[ "$(od -A n -c -j 349 -N 6 "$dir/mode1.mod" | tr -d ' ')" = "110.50" ] || fail "the sample's NAV 1 is not 110.50"
{ head -c 349 "$dir/mode1.mod"; printf '110.55'; tail -c +356 "$dir/mode1.mod"; } > "$TT/mode1.want"
{
  head -c 349 /dev/zero; printf '\1\1\1\0\1\1'; head -c $((518 - 355)) /dev/zero
  head -c 48 /dev/zero; printf '\1\0'; head -c 50 /dev/zero
} > "$TT/template.want"

term_start
term_run "cd $dir && $korvalen"
wait_for "Configuration Menu" 20 || fail "the menu did not open"
term_keys 1
wait_for "Exits to Menu" || fail "item 1 did not open the editor"
first_page=$(term_screen | sed -n 8p)
term_keys NPage
wait_gone "$first_page" || fail "PgDn did not turn the page"
term_keys PPage
wait_for "$first_page" || fail "PgUp did not come back to the first page"
term_keys -l $'\e[F'
wait_for "Elevator Trim" || fail "End did not show the last page"
term_keys Up Up Up Up Up Up Up Up
wait_for "NAV 1 Frequency                 110.50                NOCLONE" || fail "NAV 1 not shown"
term_keys =
wait_for "NAV 1 Frequency                 110.55                NOCLONE" || fail "= did not step NAV 1"
term_keys Left
wait_for "NAV 1 Frequency                 110.55      CLONE" || fail "Left did not mark NAV 1 CLONE"
term_screen_attrs | grep -F "NAV 1 Frequency" | grep -q $'\e\\[30m\e\\[47m' || fail "the selection bar is not black on grey"
term_keys Escape
wait_gone "Exits to Menu" || fail "ESC did not leave the editor"
wait_for "Configuration Menu" || fail "the menu was not redrawn"
term_keys 3
sleep 0.3
term_keys 6
sleep 0.3
term_keys 9
[ "$(exit_status)" = 0 ] || fail "exit status not 0"
cmp "$dir/mode1.mod" "$TT/mode1.want" || fail "the saved source mode differs from the stepped one"
cmp "$dir/korvalen.mct" "$TT/template.want" || fail "the saved template differs from the marked one"
echo "wine editor terminal test passed"
