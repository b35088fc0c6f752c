# The bash completion at work: sourced into this bash, it is asked for the
# candidates of command lines over a scratch directory of templates, modes
# and other files, as bash asks it when Tab is pressed.
#   bash tests/completion/bash_test.sh path/to/korvalen.bash
set -uo pipefail
completion=${1:?usage: $0 korvalen-completion-file}
source "$completion" || { echo "FAIL: $completion does not load" >&2; exit 1; }

dir=$(mktemp -d "${TMPDIR:-/tmp}/korvalen-completion.XXXXXX")
trap 'rm -rf "$dir"' EXIT
cd "$dir"
touch MODE1.MOD night.mod Pattern.Mod radios.mct KORVALEN.MCT notes.txt .hidden.mod
mkdir SUB Modes.mod
touch SUB/HOLD.MOD SUB/x.mct
ln -s night.mod link.mod

failures=0
# check "command line" "candidates, sorted": a line ending in a space asks
# for the next word.
check() {
  local line=$1 expected=$2 actual
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *' ' ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  _korvalen
  actual=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd ' ')
  if [[ $actual != "$expected" ]]; then
    echo "FAIL: '$line': offered '$actual', expected '$expected'" >&2
    failures=$((failures + 1))
  fi
}

# Options.
check "korvalen -" "--help --version -d -h -s -t"
check "korvalen --v" "--version"
check "korvalen -d -s mode1 --" "--help --version"
# Templates after -t, by the option's first two characters in either case;
# an upper-case extension is left off, directories lead on.
check "korvalen -t " "KORVALEN Modes.mod SUB radios.mct"
check "korvalen -T r" "radios.mct"
check "korvalen -tx k" "KORVALEN"
check "korvalen -t SUB/" "SUB/x.mct"
# Sources after -s and targets elsewhere: mode files only (no symbolic link,
# no hidden file, no other extension), the typed part matched in any case.
check "korvalen -s m" "MODE1 Modes.mod"
check "korvalen -S MO" "MODE1 Modes.mod"
check "korvalen -d -s mode1 " "MODE1 Modes.mod Pattern SUB night.mod"
check "korvalen -t radios P" "Pattern"
check "korvalen NIGHT" "night.mod"
check "korvalen sub" "SUB"
check "korvalen SUB/h" "SUB/HOLD"
check "korvalen -d x" ""

# The user's shell options come back as they were, and do not change what
# is offered.
shopt -s nocasematch dotglob
check "korvalen p" "Pattern"
shopt -q nocasematch && shopt -q dotglob && ! shopt -q nocaseglob && ! shopt -q nullglob ||
  { echo "FAIL: the completion changed the shell's options" >&2; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] || exit 1
echo "bash completion: all candidates as expected"
