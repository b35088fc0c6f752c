# Menu item 7 in a real terminal: two of five mode files marked as targets,
# item 8 clones into them, and exactly those two files change.
source "$(dirname "$0")/lib.sh"

dir=$TT/modes
mkdir -p "$dir" "$TT/before"
mode_file "$dir/mode1.mod" 'S' "Source"
for i in 0 1 2 3 4; do mode_file "$dir/T$i.MOD" 'T' "Target $i"; done
{ head -c 518 /dev/zero | tr '\0' '\1'; head -c 100 /dev/zero; } > "$dir/korvalen.mct"
cp "$dir"/* "$TT/before/"

term_start
term_run "cd $dir && $KORVALEN"
wait_for "mode1.mod" || fail "the menu did not open"
term_keys 7
wait_for "Toggles Target Mode" || fail "item 7 did not open the target picker"
wait_for "T4.MOD" || fail "the mode files are not listed"
term_keys Down Space Down Down Space
wait_for "Target 3" || fail "the list went away"
term_keys Escape
wait_gone "Toggles Target Mode" || fail "ESC did not leave the picker"
wait_for "T1.MOD" || fail "the menu does not show the new target list"
term_keys 8
wait_for "Mode File T3.MOD Done!" || fail "item 8 did not clone into the second target"
term_keys 9
[ "$(exit_status)" = 0 ] || fail "exit status not 0"

for f in T1.MOD T3.MOD; do
  cmp -s "$dir/$f" "$dir/mode1.mod" || fail "$f was not cloned from the source"
done
for f in T0.MOD T2.MOD T4.MOD mode1.mod korvalen.mct; do
  cmp -s "$dir/$f" "$TT/before/$f" || fail "$f changed"
done
# A name too long for the target picker's column is not listed but said, and
# A reaches it: marked one by one, item 8 writes only what the list showed
# (a name with a blank among them); after A it writes the said file too.
long=$TT/long
mkdir -p "$long"
cp "$dir/mode1.mod" "$dir/korvalen.mct" "$long/"
mode_file "$long/T0.MOD" 'T' "Target 0"
mode_file "$long/with space.mod" 'T' "Spaced"
mode_file "$long/été.mod" 'T' "Accented"
mode_file "$long/approach_rwy27.mod" 'T' "Long name"
cp "$long"/* "$TT/before/"
term_start
term_run "cd $long && $KORVALEN"
wait_for "mode1.mod" || fail "the menu did not open"
term_keys 7
wait_for "with space.mod" || fail "a name with a blank is not listed"
wait_for "été.mod" || fail "a name in UTF-8 is not listed as its characters"
wait_for "Mode Files Not Listed for Their Names: 1  [A] Sets Them Too" || fail "the unlisted file is not said"
term_screen | grep -qF "approach_rwy27" && fail "a name too long for the column is shown"
term_keys Down Down Space Escape
wait_gone "Toggles Target Mode" || fail "ESC did not leave the picker"
term_keys 8
wait_for "Mode File with space.mod Done!" || fail "item 8 did not clone into the marked file"
wait_for "Configuration Menu" || fail "the menu did not come back after cloning"
cmp -s "$long/with space.mod" "$long/mode1.mod" || fail "the marked file was not cloned"
for f in T0.MOD approach_rwy27.mod été.mod; do
  cmp -s "$long/$f" "$TT/before/$f" || fail "$f changed though it was not marked"
done
term_keys 7
wait_for "Toggles Target Mode" || fail "item 7 did not open the target picker again"
term_keys A Escape
wait_gone "Toggles Target Mode" || fail "ESC did not leave the picker"
term_keys 8
wait_for "Mode File approach_rwy27.mod Done!" || fail "A did not reach the unlisted file"
term_keys 9
[ "$(exit_status)" = 0 ] || fail "exit status not 0"
for f in T0.MOD approach_rwy27.mod été.mod; do
  cmp -s "$long/$f" "$long/mode1.mod" || fail "$f was not cloned after A"
done

# A legacy template that cannot be upgraded is passed over by the template
# picker's scan: its message stands until a key, it is not listed, and the
# menu goes on with the work of the session (here a stepped NAV 1 value,
# saved afterwards with item 6).
legacy=$TT/legacy
mkdir -p "$legacy"
cp "$dir/mode1.mod" "$dir/korvalen.mct" "$legacy/"
head -c 568 /dev/zero > "$legacy/LEG.MCT"
chmod a-w "$legacy/LEG.MCT"
cp "$legacy/mode1.mod" "$TT/mode1.before"
term_start
term_run "cd $legacy && $KORVALEN"
wait_for "mode1.mod" || fail "the menu did not open"
term_keys 1
wait_for "NOCLONE" || fail "the editor did not open"
term_keys End Up Up Up Up Up Up Up Up =
term_keys Escape
wait_for "Configuration Menu" || fail "the editor did not return to the menu"
term_keys 2
wait_for "Unable to read template file (LEG.MCT)." || fail "no message for the legacy template"
term_keys x
wait_for "korvalen.mct" || fail "the template picker did not list after the message"
term_screen | grep -qF "LEG.MCT" && fail "the legacy template that was not upgraded is listed"
term_keys Escape
wait_for "Configuration Menu" || fail "the picker did not return to the menu"
term_keys 6 9
[ "$(exit_status)" = 0 ] || fail "exit status not 0 after the read-only legacy template"
[ "$(stat -c %s "$legacy/LEG.MCT")" = 568 ] || fail "the read-only legacy template changed"
cmp -s "$legacy/mode1.mod" "$TT/mode1.before" && fail "the session's stepped value was lost"

echo "pickers terminal test passed"
