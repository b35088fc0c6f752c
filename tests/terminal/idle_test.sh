# An idle screen uses no processor time: the menu, the editor, the three
# pickers, the name dialog and the help screen on the terminal, and the
# create prompt on the plain stream (from the terminal and from a pipe that
# stays open). Each is left alone for a second; a loop that asked for a
# key in a circle would use all of it. IDLE_SECONDS changes the wait; the
# figures are printed. The Windows build runs it under wine too (its figures
# are korvalen.exe's own process).
source "$(dirname "$0")/lib.sh"

idle_seconds=${IDLE_SECONDS:-1}
ticks_per_second=$(getconf CLK_TCK)
# Most an idle screen may use over the wait: a tenth of it.
allowed=$((ticks_per_second * idle_seconds / 10))

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Measures the process in $TT/pid while the screen stays as it is.
expect_idle() {
  local pid before after
  pid=$(cat "$TT/pid")
  before=$(cpu_ticks "$pid") || fail "no process for $1"
  sleep "$idle_seconds"
  after=$(cpu_ticks "$pid") || fail "the process ended on $1"
  echo "idle $1: $((after - before)) ticks of $((ticks_per_second * idle_seconds)) in ${idle_seconds} s"
  [ $((after - before)) -le "$allowed" ] || fail "$1 used $((after - before)) ticks while idle"
}

dir=$TT/modes
mkdir -p "$dir"
mode_file "$dir/mode1.mod" 'S' "Source"
mode_file "$dir/T0.MOD" 'T' "Target 0"
head -c 618 /dev/zero > "$dir/korvalen.mct"

start_korvalen() {
  term_run "cd $1 && sh -c 'echo \$\$ > $TT/pid; exec $KORVALEN $2'"
}

term_start
start_korvalen "$dir" ""
wait_for "Configuration Menu" || fail "the menu did not open"
expect_idle menu
open_idle_close() {  # key, text the screen shows, its name
  term_keys "$1"
  wait_for "$2" || fail "key $1 did not open the $3"
  expect_idle "$3"
  term_keys Escape
  wait_for "Choice:" || fail "ESC did not leave the $3"
}
open_idle_close 1 "Exits to Menu" editor
open_idle_close 7 "Toggles Target" "target picker"
open_idle_close 2 "Accepts Template File" "template picker"
open_idle_close 5 "Accepts Source Mode" "source picker"
term_keys 4
wait_for "Specify New Template File Name" || fail "key 4 did not open the name dialog"
expect_idle "name dialog"
term_keys Escape
wait_for "Choice:" || fail "ESC did not leave the name dialog"
term_keys 9
[ "$(exit_status)" = 0 ] || fail "the menu did not end"

start_korvalen "$dir" "-h"
wait_for "Tally Ho!" || fail "the help screen did not open"
expect_idle help
term_keys Enter
[ "$(exit_status)" = 0 ] || fail "the help screen did not end"

# The plain stream: the create prompt reads one key from the terminal.
mkdir -p "$TT/empty"
start_korvalen "$TT/empty" ""
wait_for "Create? (y/n) :" || fail "no create prompt"
expect_idle "create prompt"
term_keys n
[ "$(exit_status)" = 0 ] || fail "the create prompt did not end"

# And from a pipe that stays open, with standard output a file.
# (KORVALEN unquoted: for the Windows build it is the command that starts
# korvalen.exe under wine.)
(cd "$TT/empty" && sleep $((idle_seconds + 3)) | { echo "$BASHPID" > "$TT/pid"; exec $KORVALEN -d; } > "$TT/out") &
sleep 0.5
expect_idle "create prompt from a pipe"
wait
grep -q "Create? (y/n) :" "$TT/out" || fail "no create prompt from the pipe"

echo "idle terminal test: all passed"
