# Helpers for the terminal tests: the real program driven in tmux.
#
#   source "$(dirname "$0")/lib.sh"    # sets KORVALEN=$1, SOURCE_DIR=$2,
#                                      # TT (a private temp dir, removed on exit)
#   term_start [command...]            # a new 80x25 pane running the command
#                                      # (default: a plain sh with prompt "$ ");
#                                      # LANG=C.UTF-8 unless TERM_LANG is set
#   term_run "command line"            # types it into the pane's shell; the
#                                      # exit status lands in $TT/exit
#   term_keys KEY...                   # tmux send-keys (names like Up, F1, C-c)
#   term_screen / term_screen_attrs    # capture-pane -p (with -e: attributes)
#   term_cursor                        # where the cursor stands: "col,row" from 0
#   wait_for "text" [seconds]          # until the screen holds the text (10 s)
#   wait_gone "text" [seconds]         # until it no longer does
#   wait_for_line "text" [seconds]     # until a whole line is the text
#   exit_status                        # waits for $TT/exit and prints it
#   term_resize cols rows, term_pid (the pane's process), fail "message"
#   XDG_STATE_HOME                     # $TT/state, the program's undo journal
#   mode_file path fill title          # a 518-byte mode: fill bytes, the title
#                                      # at offsets 23..52
#   many_targets dir count             # item 8's work: targets T00000.mod...,
#                                      # mode1.mod, LAST.mod (named last) and
#                                      # korvalen.mct selecting bytes 0 to 9;
#                                      # LAST.mod as it was in $TT/last_before
#
# capture-pane drops trailing blanks. Each wait prints the screen when it
# gives up; the test then fails.

KORVALEN=${1:?usage: $0 korvalen-binary source-dir}
SOURCE_DIR=${2:-.}
TT=$(mktemp -d "${TMPDIR:-/tmp}/korvalen-term.XXXXXX")
TERM_LANG=${TERM_LANG:-C.UTF-8}
# The program's undo journal goes into the test's own directory.
export XDG_STATE_HOME=$TT/state
mkdir -p "$XDG_STATE_HOME"

# Each term_start gets a socket of its own: kill-server returns before the
# old server has gone, and a new client on the same socket can reach the
# dying server ("server exited unexpectedly").
TERM_SOCKET=0
tm() { tmux -S "$TT/sock.$TERM_SOCKET" -f /dev/null "$@"; }

term_cleanup() {
  local sock
  for sock in "$TT"/sock.*; do
    [ -S "$sock" ] && tmux -S "$sock" kill-server 2>/dev/null
  done
  rm -rf "$TT"
}
trap term_cleanup EXIT

mode_file() {
  { head -c 23 /dev/zero | tr '\0' "$2"; printf '%-30s' "$3"; head -c 465 /dev/zero | tr '\0' "$2"; } > "$1"
}

many_targets() {
  mkdir -p "$1"
  head -c $((518 * $2)) /dev/zero | tr '\0' 'T' |
    (cd "$1" && split -b 518 -a 5 -d --additional-suffix=.mod - T)
  mode_file "$1/mode1.mod" 'S' "Source"
  mode_file "$1/LAST.mod" 'L' "Last"
  { head -c 10 /dev/zero | tr '\0' '\1'; head -c 608 /dev/zero; } > "$1/korvalen.mct"
  cp "$1/LAST.mod" "$TT/last_before"
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

term_start() {
  tm kill-server 2>/dev/null
  TERM_SOCKET=$((TERM_SOCKET + 1))
  rm -f "$TT/exit"
  local cmd
  if [ $# -eq 0 ]; then
    cmd="env -i PATH=$PATH HOME=$TT XDG_STATE_HOME=$XDG_STATE_HOME LANG=$TERM_LANG TERM=screen PS1='$ ' sh"
  else
    cmd="env LANG=$TERM_LANG LC_ALL= TERM=screen $*"
  fi
  if ! tm new-session -d -s t -x 80 -y 25 -c "$TT" "$cmd"; then
    sleep 0.5
    TERM_SOCKET=$((TERM_SOCKET + 1))
    tm new-session -d -s t -x 80 -y 25 -c "$TT" "$cmd" || fail "tmux did not start"
  fi
  tm set-option -g window-size manual >/dev/null
  tm set-option -g remain-on-exit on >/dev/null
}

term_run() {
  rm -f "$TT/exit"
  tm send-keys -t t -l "$1; echo EXIT=\$? > $TT/exit"
  tm send-keys -t t Enter
}

term_keys() { tm send-keys -t t "$@"; }
term_screen() { tm capture-pane -p -t t; }
term_screen_attrs() { tm capture-pane -p -e -t t; }
term_cursor() { tm display-message -p -t t '#{cursor_x},#{cursor_y}'; }
term_resize() { tm resize-window -t t -x "$1" -y "$2"; }
term_pid() { tm display-message -p -t t '#{pane_pid}'; }

# Polls the screen every 0.1 s until "screen_holds FLAGS TEXT" is as wanted
# (want: 0 = holds, 1 = no longer holds), for the given seconds.
screen_holds() { term_screen | grep -q "$1" -- "$2"; }
wait_until() {
  local want=$1 flags=$2 text=$3 tries=$(( ${4:-10} * 10 )) what=$5
  while [ $tries -gt 0 ]; do
    screen_holds "$flags" "$text"
    [ $? -eq "$want" ] && return 0
    sleep 0.1
    tries=$((tries - 1))
  done
  echo "--- $what: $text" >&2
  term_screen >&2
  return 1
}

wait_for() { wait_until 0 -F "$1" "${2:-10}" "waited in vain for"; }
wait_for_line() { wait_until 0 -xF "$1" "${2:-10}" "waited in vain for the line"; }
wait_gone() { wait_until 1 -F "$1" "${2:-10}" "still on the screen"; }

exit_status() {
  local tries=100
  while [ ! -s "$TT/exit" ] && [ $tries -gt 0 ]; do
    sleep 0.1
    tries=$((tries - 1))
  done
  [ -s "$TT/exit" ] || { echo "--- no exit status" >&2; term_screen >&2; return 1; }
  sed -n 's/^EXIT=//p' "$TT/exit"
}
