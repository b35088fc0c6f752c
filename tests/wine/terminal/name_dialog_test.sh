# korvalen.exe under wine in a real terminal: a character beyond U+FFFF
# typed into the name dialog (item 4), which reaches the program as the two
# halves of a surrogate pair, is one character of the name; the template is
# saved under it.
# Run as: name_dialog_test.sh BUILD_DIR SOURCE_DIR (the Windows build's folder).
source "$(dirname "$0")/../../terminal/lib.sh"
korvalen="env XDG_STATE_HOME=$TT/state LOCALAPPDATA=Z:$TT/state $SOURCE_DIR/tests/wine/run $KORVALEN/korvalen.exe"

mode_file "$TT/mode1.mod" 'S' "Source"
head -c 618 /dev/zero > "$TT/korvalen.mct"

term_start
term_run "cd $TT && $korvalen"
wait_for "Configuration Menu" 20 || fail "the menu did not open"
term_keys 4
wait_for "Filename for Storage:" || fail "item 4 did not open the name dialog"
term_keys -l $'a\U0001F600b'
term_keys Enter
# The full screen shows a character code page 437 has not as "?".
wait_for "( a?b.mct )" || fail "the menu does not name the template a?b.mct"
term_keys 9
[ "$(exit_status)" = 0 ] || fail "exit status not 0 after 9"
[ -f "$TT/a"$'\U0001F600'"b.mct" ] || { ls "$TT"; fail "the template was not saved as a😀b.mct"; }
echo "wine name dialog terminal test passed"
