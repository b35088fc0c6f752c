# The console on a real terminal: the help screen over the user's screen,
# every key form decoded, a terminal too small and resized, endings that
# give the terminal back, and the ASCII frames off UTF-8.
source "$(dirname "$0")/lib.sh"
ECHO_TOOL="$(dirname "$KORVALEN")/korvalen_key_echo"
[ -x "$ECHO_TOOL" ] || fail "missing $ECHO_TOOL"

start_shell() {
  term_start
  wait_for '$' || fail "no shell prompt"
  term_run "stty -g > $TT/stty.before"
  [ "$(exit_status)" = 0 ] || fail "stty"
}

# The terminal modes and the main screen are back, the status is 0.
expect_terminal_restored() {
  [ "$(exit_status)" = 0 ] || fail "exit status $(cat "$TT/exit")"
  term_run "stty -g > $TT/stty.after"
  exit_status >/dev/null
  cmp -s "$TT/stty.before" "$TT/stty.after" || fail "terminal modes not restored ($1)"
  wait_for "$2" || fail "the shell's screen is not back ($1)"
}

start_echo_tool() {
  term_run "echo LINE-BEFORE-$1; sh -c 'echo \$\$ > $TT/pid; exec $ECHO_TOOL'"
  wait_for "Key echo" || fail "key echo did not start"
}

# --- the help screen and the user's screen after it
start_shell
term_run "echo LINE-BEFORE-HELP; $KORVALEN -h"
wait_for "Tally Ho!  :-)" || fail "help screen"
wait_for "  Usage: korvalen [-h] [-d] [-t template] [-s source] [modes...]" || fail "usage line"
term_screen | grep -q LINE-BEFORE-HELP && fail "help drawn over the shell's lines instead of its own screen"
term_keys F1
expect_terminal_restored help LINE-BEFORE-HELP
term_screen | grep -q "Tally Ho" && fail "help text left behind"

# --- every key form
start_echo_tool keys
check_key() {  # expected text, then the keys (send-keys arguments)
  local want=$1
  shift
  term_keys "$@"
  wait_for "last: $want " 5 || fail "key $* gave no '$want'"
  term_keys z
  wait_for "last: key 122" 5 || fail "after $*"
}
check_key "ext 72" Up
check_key "ext 80" Down
check_key "ext 75" Left
check_key "ext 77" Right
check_key "ext 71" Home
check_key "ext 79" End
check_key "ext 73" PPage
check_key "ext 81" NPage
check_key "ext 82" IC
check_key "ext 83" DC
scan=59
for f in F1 F2 F3 F4 F5 F6 F7 F8 F9 F10; do
  check_key "ext $scan" "$f"
  scan=$((scan + 1))
done
check_key "key 8" BSpace
check_key "key 8" C-h
check_key "key 13" Enter
check_key "key 13" C-j
check_key "key 27" Escape
for form in "1b 5b 48" "1b 5b 31 7e" "1b 5b 37 7e" "1b 4f 48"; do check_key "ext 71" -H $form; done
for form in "1b 5b 46" "1b 5b 34 7e" "1b 5b 38 7e" "1b 4f 46"; do check_key "ext 79" -H $form; done
check_key "ext 72" -H 1b 4f 41
# The terminal back end, asked for a key without a wait (the tool's 'w'),
# answers at once: with no key typed after the 'w', it says none waits.
term_keys w
wait_for "waiting: no" 5 || fail "the terminal waited for a key instead of answering"
check_key "key 97" a
# An unknown sequence is dropped whole: nothing of it shows as keys.
term_keys -H 1b 5b 32 33 7e 1b 5b 32 30 30 7e
check_key "key 97" a
term_screen | grep -qE "key (91|50|51|126) " && fail "pieces of an unknown sequence were typed"

# --- too small, then large enough again; keys typed meanwhile are dropped
term_resize 60 20
wait_for "needs a terminal of 80 columns and 25 rows" || fail "no size notice"
wait_for "Enlarge it to go on, or press Ctrl-C to quit." || fail "the notice does not say how to go on"
# The cursor stands after the notice's text, as on Windows.
[ "$(term_cursor)" = "45,2" ] || fail "the cursor under the notice stands at $(term_cursor), not after its text"
# Narrower than the notice's sentences: each wraps at its blanks, whole.
term_resize 40 10
wait_for_line "This one has 40 columns and 10 rows." || fail "no size notice at 40x10"
[ "$(term_screen | head -5)" = "Korvalen needs a terminal of 80 columns
and 25 rows.
This one has 40 columns and 10 rows.
Enlarge it to go on, or press Ctrl-C to
quit." ] || fail "the notice is not wrapped whole at 40 columns: $(term_screen)"
[ "$(term_cursor)" = "5,4" ] || fail "the cursor under the wrapped notice stands at $(term_cursor), not after its text"
term_keys b  # unseen, so dropped
term_resize 80 25
wait_for "Key echo" || fail "not drawn again after growing"
wait_for "═════" || fail "frame not drawn again"
term_screen | grep -qF "key 98" && fail "a key typed under the size notice acted"
check_key "key 99" c

# --- Ctrl-C ends with the terminal given back
term_keys C-c
expect_terminal_restored ctrl-c LINE-BEFORE-keys

# --- SIGTERM likewise, and SIGHUP, SIGQUIT and the other signals that
# would end the program (the power-failure, file-size and real-time ones too)
for sig in TERM HUP QUIT USR1 ALRM PWR XFSZ RTMIN RTMAX; do
  start_echo_tool "$sig"
  kill -"$sig" "$(cat "$TT/pid")"
  expect_terminal_restored "SIG$sig" "LINE-BEFORE-$sig"
done

# --- Ctrl-Z suspends with the terminal given back; fg draws it again
start_shell
term_run "exec sh -i"  # a shell with job control
sleep 0.3
term_keys -l "$ECHO_TOOL"
term_keys Enter
wait_for "Key echo" || fail "key echo did not start under job control"
term_keys Up
wait_for "last: ext 72" || fail "key before the stop"
term_keys C-z
wait_gone "Key echo" || fail "still on the full screen after Ctrl-Z"
term_keys -l "fg"
term_keys Enter
wait_for "last: ext 72" || fail "not drawn again after fg"
term_keys q
wait_gone "Key echo" || fail "did not end after fg"

# --- Ctrl-C and Ctrl-Z at the create prompt (a key read outside the full
# screen) give the shell its terminal modes back
mkdir -p "$TT/no-template"
start_shell
term_run "cd $TT/no-template && $KORVALEN"
wait_for "Create? (y/n) :" || fail "no create prompt"
term_keys C-c
expect_terminal_restored "ctrl-c at the prompt" "Create? (y/n) :"

start_shell
term_run "cd $TT/no-template && $KORVALEN"
wait_for "Create? (y/n) :" || fail "no create prompt"
term_keys 'C-\'
expect_terminal_restored "ctrl-backslash at the prompt" "Create? (y/n) :"

# --- the other signals that would end the run, sent while the prompt
# awaits its key, give the terminal back too
for sig in USR1 ALRM RTMIN; do
  start_shell
  term_run "cd $TT/no-template && sh -c 'echo \$\$ > $TT/pid; exec $KORVALEN'"
  wait_for "Create? (y/n) :" || fail "no create prompt (SIG$sig)"
  kill -"$sig" "$(cat "$TT/pid")"
  expect_terminal_restored "SIG$sig at the prompt" "Create? (y/n) :"
done

start_shell
term_run "exec sh -i"
sleep 0.3
term_keys -l "cd $TT/no-template && $KORVALEN"
term_keys Enter
wait_for "Create? (y/n) :" || fail "no create prompt under job control"
term_keys C-z
wait_for "Stopped" || fail "Ctrl-Z did not stop the prompt"
term_run "stty -g > $TT/stty.after"
exit_status >/dev/null
cmp -s "$TT/stty.before" "$TT/stty.after" || fail "terminal modes not restored while stopped at the prompt"
term_keys -l "fg"
term_keys Enter
sleep 0.3
term_keys n  # one key, no Enter: the prompt reads keys singly again
wait_for_line 'n' || fail "the prompt did not take one key after fg"
term_run "echo AFTER-FG"
wait_for "AFTER-FG" || fail "the shell did not come back after fg"

# --- a terminal that cannot place its cursor gets no full screen: the
# menu's message and the plain help instead of a garbled screen
mkdir -p "$TT/dumb"
mode_file "$TT/dumb/mode1.mod" 'S' "Source"
head -c 618 /dev/zero > "$TT/dumb/korvalen.mct"
start_shell
term_run "cd $TT/dumb && TERM=dumb $KORVALEN"
wait_for "The configuration menu needs a terminal; use -d for a batch run." 5 || fail "menu opened on a dumb terminal"
[ "$(exit_status)" = 0 ] || fail "exit status on a dumb terminal"
# a terminal type without a description here is named as the reason
term_run "clear; cd $TT/dumb && TERM=no-such-terminal $KORVALEN"
[ "$(exit_status)" = 0 ] || fail "exit status for an unknown terminal type"
tm capture-pane -p -J -t t | grep -qxF "The configuration menu cannot use this terminal: its type, no-such-terminal, has no description on this system; use -d for a batch run." ||
  { term_screen; fail "an unknown terminal type is not named"; }
term_run "clear; TERM=dumb $KORVALEN -h"
wait_for "Tally Ho!  :-)" 5 || fail "no help on a dumb terminal"
[ "$(exit_status)" = 0 ] || fail "help on a dumb terminal waited or failed"
term_screen | grep -q "Usage: korvalen" || fail "help on a dumb terminal lost its usage line"

# --- off UTF-8 the frames are ASCII
TERM_LANG=C start_shell
start_echo_tool ascii
wait_for " +=====" || fail "ASCII frame top"
wait_for " |" || fail "ASCII frame side"
wait_for "Key echo > ready" || fail "mark stand-in"
term_keys q
expect_terminal_restored ascii LINE-BEFORE-ascii

echo "console terminal test: all passed"
