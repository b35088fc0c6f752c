# The examples README.md and the manual quote, run with the built program on
# a scratch copy of the samples: each example's commands, run in turn, print
# the quoted text byte for byte. A manual example whose last line is "..."
# quotes only the start of what its commands print.
#   bash tests/documents/examples_test.sh path/to/korvalen source-dir
set -uo pipefail
korvalen=$(realpath "${1:?usage: $0 korvalen source-dir}")
top=$(realpath "${2:?usage: $0 korvalen source-dir}")

bin=$(mktemp -d "${TMPDIR:-/tmp}/korvalen-examples.XXXXXX")
trap 'rm -rf "$bin"' EXIT
ln -s "$korvalen" "$bin/korvalen"

failures=0
examples=0
# Runs one example: its commands (one a line) in a fresh copy of examples/,
# compared with the text quoted as their output.
check() {
  local document=$1 commands=$2 quoted=$3 partial=$4 scratch actual
  scratch=$(mktemp -d "$bin/scratch.XXXXXX")
  cp "$top"/examples/*.MOD "$top"/examples/*.MCT "$scratch"/
  mkdir "$scratch.state"  # the undo journal's, as the user's state directory is there
  actual=$(cd "$scratch" && PATH=$bin:$PATH LC_ALL=C.UTF-8 XDG_STATE_HOME=$scratch.state \
    LOCALAPPDATA=$scratch.state bash -c "$commands" 2>&1)
  [[ $partial = yes ]] && actual=${actual:0:${#quoted}}
  examples=$((examples + 1))
  if [[ $actual != "$quoted" ]]; then
    echo "FAIL: $document: the example" >&2
    printf '%s' "$commands" | sed 's/^/  $ /' >&2
    diff <(printf '%s\n' "$quoted") <(printf '%s\n' "$actual") | sed 's/^/  /' >&2
    failures=$((failures + 1))
  fi
}

# README.md: an indented block whose first line is "$ command"; the lines
# below a command, up to the next one, are what it prints.
readme_examples() {
  local line commands='' quoted=''
  local -a block=()
  flush() {
    # The blank lines that end a block belong to the text around it.
    while ((${#block[@]})) && [[ -z ${block[-1]} ]]; do unset 'block[-1]'; done
    if ((${#block[@]})) && [[ ${block[0]} = '$ '* ]]; then
      commands='' quoted=''
      for line in "${block[@]}"; do
        if [[ $line = '$ '* ]]; then
          commands+=${line#\$ }$'\n'
        else
          quoted+=$line$'\n'
        fi
      done
      check README.md "$commands" "${quoted%$'\n'}" no
    fi
    block=()
  }
  while IFS= read -r line; do
    if [[ $line = '    '* ]]; then
      block+=("${line#    }")
    elif [[ -z $line && ${#block[@]} -gt 0 ]]; then
      block+=("")
    else
      flush
    fi
  done <"$top/README.md"
  flush
}

# The manual: a block between .nf and .fi whose commands are .B lines; the
# other lines are what they print.
manual_examples() {
  local line commands='' quoted='' in_block=no partial
  while IFS= read -r line; do
    case $line in
      .nf) in_block=yes commands='' quoted='' partial=no ;;
      .fi)
        in_block=no
        [[ -n $commands ]] && check man/korvalen.1 "$commands" "${quoted%$'\n'}" "$partial" ;;
      *)
        [[ $in_block = yes ]] || continue
        line=${line//\\-/-}
        line=${line//\\(aq/\'}
        if [[ $line = '.B "'*'"' ]]; then
          line=${line#.B \"}
          commands+=${line%\"}$'\n'
        elif [[ $line = '\&...' ]]; then
          partial=yes
        else
          quoted+=$line$'\n'
        fi ;;
    esac
  done <"$top/man/korvalen.1"
}

readme_examples
readme_count=$examples
manual_examples
((readme_count > 0 && examples > readme_count)) ||
  { echo "FAIL: no example found in README.md or in the manual" >&2; failures=$((failures + 1)); }
((failures == 0)) || exit 1
echo "$examples quoted examples print what they quote"
