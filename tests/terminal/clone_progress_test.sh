# Menu item 8 over many targets in a real terminal: the lines appear while
# the files are being written, not all at once at the end, and the screen
# keeps moving while the clone goes on.
source "$(dirname "$0")/lib.sh"

dir=$TT/modes
last=LAST.mod
many_targets "$dir" 20000
# Three passes over the targets, then one file that is written last.

term_start
term_run "cd $dir && $KORVALEN 'T*' 'T*' 'T*' $last"
wait_for "Configuration Menu" || fail "the menu did not open"

term_keys 8
wait_for "Done!" 30 || fail "no line of item 8 appeared"
first=$(term_screen)
cmp -s "$dir/$last" "$TT/last_before" || fail "the first lines appeared only after the last file was written"
sleep 0.2
second=$(term_screen)
cmp -s "$dir/$last" "$TT/last_before" || fail "the clone ended too soon to see it go on"
[ "$first" != "$second" ] || fail "the screen stood still while the clone went on"

# LAST.mod may not be named yet: the menu's prompt alone says the clone ended.
wait_for "Choice:" 120 || fail "the menu did not come back after item 8"
cmp -s -n 10 "$dir/$last" "$dir/mode1.mod" || fail "$last: bytes 0-9 not cloned"
term_keys Escape
[ "$(exit_status)" = 0 ] || fail "exit status not 0 after ESC"
