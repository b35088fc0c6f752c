# The bash completion at work: sourced into this bash, it is asked for the
# candidates of the command lines in candidates.txt (or the file given
# second), in a scratch directory, as bash asks it when Tab is pressed.
#   bash tests/completion/bash_test.sh path/to/korvalen.bash [candidates-file]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
completion=$(realpath "${1:?usage: $0 korvalen-completion-file [candidates-file]}")
candidates=$(realpath "${2:-$here/candidates.txt}")
source "$completion" || { echo "FAIL: $completion does not load" >&2; exit 1; }

dir=$(mktemp -d "${TMPDIR:-/tmp}/korvalen-completion.XXXXXX")
trap 'rm -rf "$dir"' EXIT
cd "$dir" && source "$here/scratch.sh"

failures=0
# bash completes korvalen with the completion's function, and quotes and
# ends the names it offers as file names: a directory's name leads on with
# a slash, a blank in a name is escaped.
[[ $(complete -p korvalen 2>/dev/null) == "complete -o filenames -F _korvalen korvalen" ]] ||
  { echo "FAIL: korvalen is not completed by _korvalen with -o filenames" >&2; failures=1; }

# A word of a command line, as bash splits one: a blank in quotes or after
# a backslash belongs to the word, which keeps its quotes and backslashes.
word_pattern="^ *(([^ \\\"']|\\\\.|\"[^\"]*\"?|'[^']*'?)+)"

# Runs the completion in this shell, as bash does, for one command line.
check() {
  local line=$1 expected=$2 actual rest=$1
  COMP_WORDS=()
  while [[ $rest =~ $word_pattern ]]; do
    COMP_WORDS+=("${BASH_REMATCH[1]}")
    rest=${rest:${#BASH_REMATCH[0]}}
  done
  [[ -n $rest ]] && COMP_WORDS+=("")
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

while IFS='|' read -r line expected bash_expected; do
  [[ -z $line || $line == '#'* ]] || check "$line" "${bash_expected:-$expected}"
done <"$candidates"

# The user's shell options come back as they were, and do not change what
# is offered.
shopt -s nocasematch dotglob
check "korvalen p" "Pattern"
shopt -q nocasematch && shopt -q dotglob && ! shopt -q nocaseglob && ! shopt -q nullglob ||
  { echo "FAIL: the completion changed the shell's options" >&2; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] || exit 1
echo "bash completion: all candidates as expected"
