# Menu item 1 in a real terminal: the pages turned with PgDn and PgUp, NAV 1
# of the sample source mode stepped with "=" and marked CLONE, then the
# template (item 3) and the source mode (item 6) saved; both files must hold
# exactly those changes. The Windows build runs it under wine as well, with
# KORVALEN the command that starts korvalen.exe.
source "$(dirname "$0")/lib.sh"

dir=$TT/modes
mkdir -p "$dir"
cp "$SOURCE_DIR/examples/MODE1.MOD" "$dir/mode1.mod"
head -c 618 /dev/zero > "$dir/korvalen.mct"
[ "$(od -A n -c -j 349 -N 6 "$dir/mode1.mod" | tr -d ' ')" = "110.50" ] || fail "the sample's NAV 1 is not 110.50"

# What the two files should hold afterwards.
{ head -c 349 "$dir/mode1.mod"; printf '110.55'; tail -c +356 "$dir/mode1.mod"; } > "$TT/mode1.want"
{
  head -c 349 /dev/zero; printf '\1\1\1\0\1\1'; head -c $((518 - 355)) /dev/zero
  head -c 48 /dev/zero; printf '\1\0'; head -c 50 /dev/zero
} > "$TT/template.want"
[ "$(stat -c %s "$TT/mode1.want")" = 518 ] && [ "$(stat -c %s "$TT/template.want")" = 618 ] || fail "bad expected files"

term_start
term_run "cd $dir && $KORVALEN"
wait_for "Configuration Menu" 20 || fail "the menu did not open"
term_keys 1
wait_for "Exits to Menu" || fail "item 1 did not open the editor"
wait_for "Source Mode = mode1.mod" || fail "the heading does not name the source mode"
first_page=$(term_screen | sed -n 8p)
term_keys NPage
wait_gone "$first_page" || fail "PgDn did not turn the page"
term_keys PPage
wait_for "$first_page" || fail "PgUp did not come back to the first page"
# End as ESC [F, which the terminal back end and wine's console (the Windows
# build runs this test too) both read as End.
term_keys -l $'\e[F'
wait_for "Elevator Trim" || fail "End did not show the last page"
term_keys Up Up Up Up Up Up Up Up
wait_for "NAV 1 Frequency                 110.50                NOCLONE" || fail "NAV 1 not shown"
term_keys =
wait_for "NAV 1 Frequency                 110.55                NOCLONE" || fail "= did not step NAV 1"
term_keys Left
wait_for "NAV 1 Frequency                 110.55      CLONE" || fail "Left did not mark NAV 1 CLONE"
term_keys Escape
wait_gone "Exits to Menu" || fail "ESC did not leave the editor"
wait_for "Configuration Menu" || fail "the menu was not redrawn"
term_keys 3 6 9
[ "$(exit_status)" = 0 ] || fail "exit status not 0"

cmp "$dir/mode1.mod" "$TT/mode1.want" || fail "the saved source mode differs from the stepped one"
cmp "$dir/korvalen.mct" "$TT/template.want" || fail "the saved template differs from the marked one"
echo "editor terminal test passed"
