# The create prompt on a real terminal: one key answers it without Enter and
# shows after the prompt; "n" ends the run with nothing created, "y" creates
# the empty template and opens the menu although -d was given. The prompt's
# line and the run's last message stay whole when the shell takes over.
source "$(dirname "$0")/lib.sh"

dir=$TT/modes
mkdir -p "$dir"
cp "$SOURCE_DIR/examples/MODE1.MOD" "$dir/"

term_start
term_run "cd $dir && $KORVALEN -d -t x"
wait_for "Unable to read template file (x.mct). Create? (y/n) :" || fail "no create prompt"
term_keys n
[ "$(exit_status)" = 0 ] || fail "exit status not 0 after n"
term_screen | grep -qxF "Unable to read template file (x.mct). Create? (y/n) : n" ||
  fail "the answer n was not echoed after the prompt, or the shell's prompt followed it on its line"
[ ! -e "$dir/x.mct" ] || fail "n created the template"

# An extended key answers "no" as one key: none of its sequence is left
# behind for the shell's next line.
term_run "cd $dir && $KORVALEN -d -t arrow"
wait_for "Unable to read template file (arrow.mct). Create? (y/n) :" || fail "no create prompt for the arrow key"
sleep 0.3  # the prompt shows just before the terminal is set to single keys
term_keys Up
[ "$(exit_status)" = 0 ] || fail "exit status not 0 after Up"
sleep 0.3
if term_screen | grep -qF '[A'; then term_screen; fail "the arrow key's sequence reached the shell"; fi
[ ! -e "$dir/arrow.mct" ] || fail "Up created the template"

term_run "cd $dir && $KORVALEN -d -t new"
wait_for "Unable to read template file (new.mct). Create? (y/n) :" || fail "no second prompt"
term_keys y
wait_for "Configuration Menu" || fail "y did not open the menu"
wait_for "2. Specify Template Name  ( new.mct )" || fail "the menu does not name the new template"
cmp -s "$dir/new.mct" <(head -c 618 /dev/zero) || fail "new.mct is not 618 zero bytes"
term_keys 9
[ "$(exit_status)" = 0 ] || fail "exit status not 0 after the menu"
# The terminal gives the cursor back in the first column of its row: the
# prompt's line must not be written over by what the shell prints next.
term_screen | grep -qxF "Unable to read template file (new.mct). Create? (y/n) : y" ||
  { term_screen; fail "the prompt's line was written over after the menu"; }

# The run's last message ends its line on a terminal, so the shell's prompt
# starts on a fresh one.
cp "$dir/MODE1.MOD" "$dir/LOCKED.MOD"
chmod a-w "$dir/LOCKED.MOD"
term_run "cd $dir && $KORVALEN -d -t new -s locked"
[ "$(exit_status)" = 0 ] || fail "exit status not 0 for a read-only source"
term_screen | grep -qxF "Unable to read mode source file locked.mod" ||
  { term_screen; fail "the shell's prompt followed the last message on its line"; }
# With standard output in a file, the create prompt is shown on the
# terminal too (standard error), so the user knows a key is awaited; the
# log keeps the prompt and the answer as they were.
term_run "cd $dir && $KORVALEN -d -t logged > $TT/log"
wait_for "Unable to read template file (logged.mct). Create? (y/n) :" ||
  fail "no create prompt on the terminal while standard output goes to a file"
term_keys n
[ "$(exit_status)" = 0 ] || fail "exit status not 0 after n with the log in a file"
term_screen | grep -qxF "Unable to read template file (logged.mct). Create? (y/n) : n" ||
  { term_screen; fail "the answer did not follow the prompt on the terminal on a line of its own"; }
[ "$(cat "$TT/log")" = "$(printf '\nUnable to read template file (logged.mct). Create? (y/n) : n')" ] ||
  { od -c "$TT/log"; fail "the log does not hold the prompt and the answer as before"; }
# After "y" in such a run the menu cannot open: why the run ends is shown
# on the terminal too, and the log keeps its text as before.
term_run "cd $dir && $KORVALEN -d -t made > $TT/log"
wait_for "Unable to read template file (made.mct). Create? (y/n) :" ||
  fail "no create prompt on the terminal for y while standard output goes to a file"
term_keys y
[ "$(exit_status)" = 0 ] || fail "exit status not 0 after y with the log in a file"
# The message is longer than a row: its wrapped rows are joined.
tm capture-pane -p -J -t t |
  grep -qxF "The configuration menu needs a terminal: run Korvalen in one to set up the template." ||
  { term_screen; fail "the terminal does not say why the run ended after y"; }
cmp -s "$dir/made.mct" <(head -c 618 /dev/zero) || fail "made.mct is not 618 zero bytes"
[ "$(cat "$TT/log"; echo .)" = "$(printf '\nUnable to read template file (made.mct). Create? (y/n) : y\nThe configuration menu needs a terminal: run Korvalen in one to set up the template.\n.')" ] ||
  { od -c "$TT/log"; fail "the log does not hold the prompt, the answer and the message as before"; }
# Without -d and with standard output in a file, the menu cannot open
# either: that too is said on the terminal, and the log keeps its text.
term_run "clear; cd $dir && $KORVALEN -t made > $TT/log"
[ "$(exit_status)" = 0 ] || fail "exit status not 0 for the menu with the log in a file"
term_screen | grep -qxF "The configuration menu needs a terminal; use -d for a batch run." ||
  { term_screen; fail "the terminal does not say why the menu did not open"; }
[ "$(cat "$TT/log"; echo .)" = "$(printf '\nThe configuration menu needs a terminal; use -d for a batch run.\n.')" ] ||
  { od -c "$TT/log"; fail "the log does not hold the menu's message as before"; }
echo "start-up terminal test passed"
