# The long options on a real terminal: --help prints the usage text and the
# long options as plain lines and gives the shell back at once, without a
# full screen or a key; --diff prints a title's escape byte as a blank.
source "$(dirname "$0")/lib.sh"

term_start
# Tall enough for the whole of --help, its forms and the journal's lines.
term_resize 80 60
term_run "clear; $KORVALEN --help"
[ "$(exit_status)" = 0 ] || fail "--help did not end by itself with status 0"
term_screen | grep -qxF "               --version       the program's version" ||
  { term_screen; fail "--help did not print the long options as lines"; }
term_screen | grep -qF "Microsoft is a registered trademark" || fail "--help left out the usage text"
term_screen | grep -qxF "  korvalen --help | --version" || fail "--help left out the forms of the command line"
term_resize 80 25

mode_file "$TT/ESC.MOD" '\001' "$(printf 'Red\033[31m Title')"
mode_file "$TT/PLAIN.MOD" '\001' "Plain"
term_run "clear; $KORVALEN --diff $TT/PLAIN.MOD $TT/ESC.MOD"
[ "$(exit_status)" = 1 ] || fail "--diff of different modes did not end with status 1"
wait_for "Mode title                      \"Plain\"      -> \"Red [31m Title\"" ||
  fail "the title's escape byte did not show as a blank"
term_screen_attrs | grep -qF $'\033[31m' && fail "the title's escape sequence reached the terminal"
echo "long options terminal test passed"
