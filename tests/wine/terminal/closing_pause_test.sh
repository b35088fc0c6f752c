# korvalen.exe under wine in a console of its own, as after a double-click
# in Explorer (a Windows program started it and left the console to it): it
# ends with "Press any key to close." and waits for a key, so its last
# message can be read. Started from a shell (wine's own, or cmd sharing the
# console) or with its output in a file, it ends at once.
# Run as: closing_pause_test.sh BUILD_DIR SOURCE_DIR (the Windows build's folder).
source "$(dirname "$0")/../../terminal/lib.sh"
run="env KORVALEN_WINE_BUILD=$KORVALEN XDG_STATE_HOME=$TT/state LOCALAPPDATA=Z:$TT/state $SOURCE_DIR/tests/wine/run"
own_console="$run $KORVALEN/korvalen_own_console.exe"
korvalen="$run $KORVALEN/korvalen.exe"
prompt="Press any key to close."
version="Korvalen $(sed -n 's/^project(korvalen VERSION \([0-9.]*\).*/\1/p' "$SOURCE_DIR/CMakeLists.txt")"

term_start
term_run "cd $TT && $own_console $TT/result -d -s missing"
wait_for "$prompt" 20 || fail "no closing prompt on a console of its own"
term_screen | grep -qxF "Cannot find missing.mod." || { term_screen; fail "the last message is not on the screen"; }
sleep 1
[ ! -e "$TT/result" ] || fail "korvalen ended before a key: $(cat "$TT/result")"
term_keys x
[ "$(exit_status)" = 0 ] || fail "the starting tool failed"
[ "$(cat "$TT/result")" = "status 0" ] || fail "korvalen ended with $(cat "$TT/result")"

term_run "clear; cd $TT && $own_console $TT/result-redirected --version > $TT/out"
[ "$(exit_status)" = 0 ] || fail "the starting tool failed with the output in a file"
[ "$(cat "$TT/result-redirected")" = "status 0" ] && [ "$(cat "$TT/out")" = "$version" ] ||
  fail "with the output in a file: $(cat "$TT/result-redirected") $(cat "$TT/out")"

in_cmd="$run cmd /c '$(printf 'Z:%s/korvalen.exe' "$KORVALEN" | tr / '\\')' --version"
for from_shell in "$korvalen --version" "$in_cmd"; do
  term_run "clear; cd $TT && $from_shell"
  [ "$(exit_status)" = 0 ] || fail "$from_shell did not end at once"
  ! term_screen | grep -qF "$prompt" || { term_screen; fail "$from_shell asked for a key to close"; }
  term_screen | grep -qxF "$version" || { term_screen; fail "$from_shell did not show the version"; }
done
echo "wine closing pause terminal test passed"
