# The bash completion at work: sourced into this bash, it is asked for the
# candidates of the command lines in candidates.txt, in a scratch
# directory, as bash asks it when Tab is pressed.
#   bash tests/completion/bash_test.sh path/to/korvalen.bash
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
completion=$(realpath "${1:?usage: $0 korvalen-completion-file}")
source "$completion" || { echo "FAIL: $completion does not load" >&2; exit 1; }

dir=$(mktemp -d "${TMPDIR:-/tmp}/korvalen-completion.XXXXXX")
trap 'rm -rf "$dir"' EXIT
cd "$dir" && source "$here/scratch.sh"

failures=0
# Runs the completion in this shell, as bash does, for one command line.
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

while IFS='|' read -r line expected; do
  [[ -z $line || $line == '#'* ]] || check "$line" "$expected"
done <"$here/candidates.txt"

# The user's shell options come back as they were, and do not change what
# is offered.
shopt -s nocasematch dotglob
check "korvalen p" "Pattern"
shopt -q nocasematch && shopt -q dotglob && ! shopt -q nocaseglob && ! shopt -q nullglob ||
  { echo "FAIL: the completion changed the shell's options" >&2; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] || exit 1
echo "bash completion: all candidates as expected"
