# The configuration menu in a real terminal: item 4 saves the template under
# a new name, item 8 clones the masked bytes into the targets named on the
# command line (a 600-byte match of a pattern is skipped), and ESC and 9 each give the
# shell's screen back with exit status 0.
source "$(dirname "$0")/lib.sh"

dir=$TT/modes
mkdir -p "$dir" "$TT/before"
mode_file "$dir/mode1.mod" 'S' "Source"
mode_file "$dir/T1.mod" 'T' "Target 1"
mode_file "$dir/T2.mod" 'U' "Target 2"
head -c 600 /dev/zero | tr '\0' 'X' > "$dir/Tx.mod"
# The clone mask selects bytes 0 to 9 and 60 to 69; no window flag is set.
{
  head -c 10 /dev/zero | tr '\0' '\1'; head -c 50 /dev/zero
  head -c 10 /dev/zero | tr '\0' '\1'; head -c $((518 - 70 + 100)) /dev/zero
} > "$dir/korvalen.mct"
[ "$(stat -c %s "$dir/korvalen.mct")" = 618 ] || fail "bad template fixture"
cp "$dir"/* "$TT/before/"

term_start
term_run "clear; echo shell-output-one; cd $dir && $KORVALEN T1.mod 'T*'"
wait_for "Configuration Menu" || fail "the menu did not open"
wait_for "( korvalen.mct )" || fail "item 2 does not name the template"
wait_for "( T1.mod ... )" || fail "item 7 does not show the first target"

term_keys 4
wait_for "Filename for Storage:" || fail "item 4 did not open the name dialog"
term_keys -l "plan.old"
wait_for "Filename for Storage: plan.old" || fail "the typed name is not shown in the field"
term_keys Enter
wait_gone "Filename for Storage:" || fail "Enter did not close the dialog"
wait_for "( plan.mct )" || fail "the menu does not show the new template name"
[ "$(stat -c %s "$dir/plan.mct" 2>/dev/null)" = 618 ] || fail "no 618-byte plan.mct"
cmp -s "$dir/plan.mct" "$dir/korvalen.mct" || fail "plan.mct does not hold the template"

term_keys 8
wait_for "Filename = T*.mod" || fail "item 8 did not list the pattern entry"
wait_for "Mode File T1.mod Done!" || fail "no line for T1.mod"
wait_for "Mode File Tx.mod skipped" || fail "no skip line for the 600-byte Tx.mod"
wait_for "Mode File T2.mod Done!" || fail "no line for T2.mod"
wait_gone "Filename = T1.mod" 5 || fail "the menu did not come back after the pause"
wait_for "Choice:" || fail "the prompt is not shown after item 8"

for t in T1.mod T2.mod; do
  cmp -s -n 10 "$dir/$t" "$dir/mode1.mod" || fail "$t: bytes 0-9 not cloned"
  cmp -s -i 60 -n 10 "$dir/$t" "$dir/mode1.mod" || fail "$t: bytes 60-69 not cloned"
  cmp -s -i 10 -n 50 "$dir/$t" "$TT/before/$t" || fail "$t: bytes 10-59 changed"
  cmp -s -i 70 "$dir/$t" "$TT/before/$t" || fail "$t: bytes 70-517 changed"
done
for f in Tx.mod mode1.mod korvalen.mct; do
  cmp -s "$dir/$f" "$TT/before/$f" || fail "$f changed"
done

term_keys Escape
[ "$(exit_status)" = 0 ] || fail "exit status not 0 after ESC"
wait_gone "Configuration Menu" || fail "ESC left the menu on the screen"
wait_for "shell-output-one" || fail "the shell's screen is not back after ESC"

term_run "clear; echo shell-output-two; $KORVALEN"
wait_for "Configuration Menu" || fail "the menu did not open again"
wait_for "( NONE ... )" || fail "item 7 does not show NONE without targets"
term_keys 9
[ "$(exit_status)" = 0 ] || fail "exit status not 0 after 9"
wait_gone "Configuration Menu" || fail "9 left the menu on the screen"
wait_for "shell-output-two" || fail "the shell's screen is not back after 9"
# A name typed in UTF-8 in the new name dialog shows character by character
# (the euro sign, which code page 437 lacks, as "?"); Backspace takes the
# euro sign away whole, and the template is saved under the name typed.
term_run "cd $dir && $KORVALEN"
wait_for "Configuration Menu" || fail "the menu did not open for the name dialog"
term_keys 4
wait_for "Filename for Storage:" || fail "item 4 did not open the name dialog"
term_keys -l "été€"
wait_for "Filename for Storage: été?" || fail "the typed name does not show as its characters"
term_keys BSpace
wait_for "Filename for Storage: été " || fail "Backspace did not take the euro sign away whole"
term_keys Enter
wait_for "( été.mct )" || fail "the menu does not name the template été.mct"
[ -s "$dir/été.mct" ] || fail "the template was not saved as été.mct"
term_keys 9
[ "$(exit_status)" = 0 ] || fail "exit status not 0 after the name dialog"
echo "menu terminal test passed"
