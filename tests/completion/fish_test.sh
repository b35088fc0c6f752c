# The fish completion at work: a fish without configuration loads it and is
# asked (complete -C) for the candidates of each command line in
# candidates.txt (or the file given second), in a scratch directory. fish's
# slash after a directory is left off to compare. fish keeps its own files
# in a home of its own beside the scratch directory.
#   bash tests/completion/fish_test.sh path/to/korvalen.fish [candidates-file]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
completion=$(realpath "${1:?usage: $0 korvalen-completion-file [candidates-file]}")
candidates=$(realpath "${2:-$here/candidates.txt}")

dir=$(mktemp -d "${TMPDIR:-/tmp}/korvalen-completion.XXXXXX")
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/files" && cd "$dir/files" && source "$here/scratch.sh"

failures=0
while IFS='|' read -r line expected _; do
  [[ -z $line || $line == '#'* ]] && continue
  answer=$(HOME=$dir XDG_CONFIG_HOME=$dir fish --no-config -c 'source $argv[1]; and complete -C $argv[2]' \
    "$completion" "$line") || { echo "FAIL: fish did not load $completion" >&2; exit 1; }
  actual=$(cut -f1 <<<"$answer" | sed '/^$/d; s,/$,,' | LC_ALL=C sort | paste -sd ' ')
  if [[ $actual != "$expected" ]]; then
    echo "FAIL: '$line': offered '$actual', expected '$expected'" >&2
    failures=$((failures + 1))
  fi
done <"$candidates"

[ "$failures" -eq 0 ] || exit 1
echo "fish completion: all candidates as expected"
