# The manual's synopsis and --help agree: the manual set by groff, as man
# shows it, gives the same forms of the command line, word for word and in
# order, as the forms --help ends with; and every option one of them names
# the other names too.
#   bash tests/documents/synopsis_test.sh path/to/korvalen source-dir
set -uo pipefail
korvalen=$(realpath "${1:?usage: $0 korvalen source-dir}")
top=$(realpath "${2:?usage: $0 korvalen source-dir}")

state=$(mktemp -d "${TMPDIR:-/tmp}/korvalen-synopsis.XXXXXX")
trap 'rm -rf "$state"' EXIT
help=$(XDG_STATE_HOME=$state LOCALAPPDATA=$state "$korvalen" --help) || { echo "FAIL: --help failed" >&2; exit 1; }
# The synopsis on one wide page, so that no form wraps.
synopsis=$(groff -man -Tascii -P-cbou -rLL=300n "$top/man/korvalen.1" 2>/dev/null |
  sed -n '/^SYNOPSIS/,/^DESCRIPTION/p' | sed '1d;$d; s/^ *//; /^$/d')
[ -n "$synopsis" ] || { echo "FAIL: no synopsis in the manual" >&2; exit 1; }

manual_forms=$(grep '^korvalen' <<<"$synopsis")
help_forms=$(sed -n '/^  Forms/,/^  [^k ]/p' <<<"$help" | sed 's/^  //' | grep '^korvalen')
failures=0
if [[ $manual_forms != "$help_forms" ]]; then
  echo "FAIL: the manual's synopsis and --help's forms differ:" >&2
  diff <(echo "$manual_forms") <(echo "$help_forms") | sed 's/^/  /' >&2
  failures=1
fi

# Every option, long or short, that either names.
options() { grep -oE '(^|[ [|(])--?[a-z][a-z-]*' | sed 's/^[ [|(]//' | LC_ALL=C sort -u; }
manual_options=$(options <<<"$synopsis")
help_options=$(sed -n '/^  Usage:/p; /^  Long options:/,/^  The undo journal/p' <<<"$help" | options)
if [[ $manual_options != "$help_options" ]]; then
  echo "FAIL: the options the synopsis and --help name differ (< the manual, > --help):" >&2
  diff <(echo "$manual_options") <(echo "$help_options") | sed 's/^/  /' >&2
  failures=1
fi
[ "$failures" -eq 0 ] || exit 1
echo "synopsis: the manual's forms and options are --help's"
