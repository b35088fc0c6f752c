# The bash completion in an interactive bash: Tab completes a template, a
# source and a target to names the program then takes, and a directory to
# its name with the slash and no space; the completed command line runs.
source "$(dirname "$0")/lib.sh"

dir=$TT/modes
mkdir -p "$dir/sub"
cp "$SOURCE_DIR/examples/KORVALEN.MCT" "$SOURCE_DIR/examples/MODE1.MOD" "$SOURCE_DIR/examples/PATTERN.MOD" "$dir/"
ln -s "$KORVALEN" "$TT/korvalen"

term_start env -i PATH="$TT:$PATH" HOME="$TT" HISTFILE=/dev/null TERM=screen "PS1='$ '" bash --norc --noprofile -i
wait_for '$' || fail "bash did not start"
term_keys -l "source $SOURCE_DIR/completion/korvalen.bash && cd $dir && clear"
term_keys Enter
wait_gone "source" || fail "the completion did not load"

# Each completed name ends with a space: the next text typed follows it.
# (The screen shows no trailing blanks.)
line='$ korvalen -d -t'
term_keys -l "korvalen -d -t kor"
term_keys Tab
wait_for "$line KORVALEN" || fail "Tab did not complete the template KORVALEN.MCT to KORVALEN"
term_keys -l -- "-s mode"
term_keys Tab
line="$line KORVALEN -s"
wait_for "$line MODE1" || fail "Tab did not complete the source MODE1.MOD to MODE1"
term_keys -l "pat"
term_keys Tab
line="$line MODE1"
wait_for "$line PATTERN" || fail "Tab did not complete the target PATTERN.MOD to PATTERN"
term_keys -l "s"
term_keys Tab
term_keys -l "q"
line="$line PATTERN"
wait_for "$line sub/q" || fail "Tab did not complete the directory sub to sub/"
term_keys BSpace BSpace BSpace BSpace BSpace Enter
wait_for "Mode File PATTERN.MOD Done!" || fail "the completed command line did not clone into PATTERN.MOD"
