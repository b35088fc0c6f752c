# korvalen.exe under wine with keys from the console and standard output in
# a file: the create prompt is shown on the console too (standard error), so
# the user knows a key is awaited, and the log keeps the prompt and the
# answer as they were; after "y" why the run ends is shown there as well.
# Run as: question_test.sh BUILD_DIR SOURCE_DIR (the Windows build's folder).
source "$(dirname "$0")/../../terminal/lib.sh"
korvalen="$SOURCE_DIR/tests/wine/run $KORVALEN/korvalen.exe"

mode_file "$TT/mode1.mod" 'S' "Source"

term_start
term_run "cd $TT && $korvalen -d -t logged > $TT/log"
wait_for "Unable to read template file (logged.mct). Create? (y/n) :" 20 ||
  fail "no create prompt on the console while standard output goes to a file"
# The prompt shows just before the key is read; under load a key sent at
# once can reach wine's console before the program asks it for one.
sleep 0.5
term_keys n
[ "$(exit_status)" = 0 ] || fail "exit status not 0 after n with the log in a file"
term_screen | grep -qxF "Unable to read template file (logged.mct). Create? (y/n) : n" ||
  { term_screen; fail "the answer did not follow the prompt on the console on a line of its own"; }
[ "$(cat "$TT/log")" = "$(printf '\nUnable to read template file (logged.mct). Create? (y/n) : n')" ] ||
  { od -c "$TT/log"; fail "the log does not hold the prompt and the answer"; }
[ ! -e "$TT/logged.mct" ] || fail "n created the template"

term_run "clear; cd $TT && $korvalen -d -t made > $TT/log"
wait_for "Unable to read template file (made.mct). Create? (y/n) :" 20 ||
  fail "no create prompt on the console for y"
sleep 0.5
term_keys y
[ "$(exit_status)" = 0 ] || fail "exit status not 0 after y with the log in a file"
# The message is longer than a row, and wine's console breaks it itself.
term_screen | tr -d '\n' |
  grep -qF "The configuration menu needs a terminal: run Korvalen in one to set up the template." ||
  { term_screen; fail "the console does not say why the run ended after y"; }
cmp -s "$TT/made.mct" <(head -c 618 /dev/zero) || fail "made.mct is not 618 zero bytes"
echo "wine question terminal test passed"
