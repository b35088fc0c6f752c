# Menu item 8 while the terminal is resized: a storm of resizes during a
# long clone leaves the screen drawn whole again (the frame, the menu's
# heading, the clone's lines shown so far) at once, not only after the
# clone has ended; under 80x25 the size notice stands in its place.
source "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8  # the checks count characters, not bytes

dir=$TT/modes
last=LAST.mod
many_targets "$dir" 20000

# The screen as item 8 shows it: the menu's frame and heading, and in the
# clone's window (rows 8 to 22, columns 5 to 75) only its own lines.
check_clone_screen() {
  local row=0 text
  term_screen > "$TT/seen"
  while IFS= read -r text; do
    row=$((row + 1))
    case $row in
      2) [ "$text" = " ╔$(printf '═%.0s' $(seq 76))╗" ] || { echo "row 2: $text"; return 1; } ;;
      24) [ "$text" = " ╚$(printf '═%.0s' $(seq 76))╝" ] || { echo "row 24: $text"; return 1; } ;;
      4) case $text in " ║      Korvalen  vers. "*║) ;; *) echo "row 4: $text"; return 1 ;; esac ;;
      1 | 25) [ -z "$text" ] || { echo "row $row: $text"; return 1; } ;;
      *)
        case $text in " ║"*"║") ;; *) echo "row $row: $text"; return 1 ;; esac
        if [ $row -ge 8 ] && [ $row -le 22 ]; then
          local inner=${text:4:71}
          inner="${inner%"${inner##*[! ]}"}"
          case $inner in
            "" | "   Filename = T*.mod" | "   Filename = $last" | *"Mode File T"[0-9][0-9][0-9][0-9][0-9]".mod Done!") ;;
            *) echo "row $row: $text"; return 1 ;;
          esac
        fi
        ;;
    esac
  done < "$TT/seen"
  [ $row -eq 25 ] || { echo "$row rows"; return 1; }
}

term_start
# Twenty passes over the targets, long enough for the resizes and the
# checks (the clone of the last file is what the test waits for).
term_run "cd $dir && $KORVALEN $(printf "'T*' %.0s" $(seq 20))$last"
wait_for "Configuration Menu" || fail "the menu did not open"
term_keys 8
wait_for "Done!" 30 || fail "no line of item 8 appeared"

for size in "60 20" "100 30" "80 25" "79 25" "120 40" "70 24" "80 25" "40 10" "90 28"; do
  term_resize $size
  sleep 0.05
done
term_resize 60 20
wait_for "needs a terminal of 80 columns and 25 rows" || fail "no size notice after the resizes"
cmp -s "$dir/$last" "$TT/last_before" || fail "the size notice came only after the clone had ended"
term_resize 80 25
sleep 0.5
cmp -s "$dir/$last" "$TT/last_before" || fail "the clone ended before the screen could be checked"
check_clone_screen || { cat "$TT/seen" >&2; fail "item 8's screen is not drawn whole after the resizes"; }
sleep 0.3
check_clone_screen || { cat "$TT/seen" >&2; fail "item 8's screen is spoilt as its lines go on"; }

# The clone may still be on its earlier passes here, before LAST.mod is
# named at all: the menu's prompt alone says it has ended.
wait_for "Choice:" 120 || fail "the menu did not come back after item 8"
cmp -s -n 10 "$dir/$last" "$dir/mode1.mod" || fail "$last: bytes 0-9 not cloned"
term_keys Escape
[ "$(exit_status)" = 0 ] || fail "exit status not 0 after ESC"
echo "clone resize terminal test passed"
