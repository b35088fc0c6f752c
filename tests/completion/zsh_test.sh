# The zsh completion at work: an interactive zsh without configuration, in a
# real terminal (tmux), finds it on its fpath through compinit and lists
# (Ctrl-D) the candidates of each command line in candidates.txt (or the
# file given second), in a scratch directory; the listing is read off the
# screen.
#   bash tests/completion/zsh_test.sh path/to/korvalen.zsh [candidates-file]
here=$(cd "$(dirname "$0")" && pwd)
completion=$(realpath "${1:?usage: $0 korvalen-completion-file [candidates-file]}")
candidates=$(realpath "${2:-$here/candidates.txt}")
# The terminal helpers; their program is not run here.
source "$here/../terminal/lib.sh" zsh

mkdir "$TT/functions" "$TT/files"
cp "$completion" "$TT/functions/_korvalen"
(cd "$TT/files" && source "$here/scratch.sh")

term_start env -i PATH="$PATH" HOME="$TT" TERM=screen zsh -f -i
term_keys -l "PS1='%% '; fpath=($TT/functions \$fpath); autoload -Uz compinit; compinit -u -D; cd $TT/files; clear"
term_keys Enter
wait_for_line "%" || fail "zsh did not start"

# The names below the prompt line, sorted. zsh parts its columns by two
# blanks or more, and escapes a blank of a name (Two\ words) unless the
# word is in quotes.
listed() { term_screen | sed '1d; s/\\ / /g; s/   */\n/g' | sed '/^$/d' | LC_ALL=C sort | paste -sd ' '; }

failures=0
while IFS='|' read -r line expected _; do
  [[ -z $line || $line == '#'* ]] && continue
  term_keys -l -- "$line"
  wait_for "% ${line% }" || fail "the command line '$line' did not show"
  term_keys C-d
  # Nothing to list shows nothing: give zsh the time it would take.
  [ -n "$expected" ] || sleep 0.5
  tries=20
  while [ "$(listed)" != "$expected" ] && [ $tries -gt 0 ]; do
    sleep 0.1
    tries=$((tries - 1))
  done
  actual=$(listed)
  if [[ $actual != "$expected" ]]; then
    echo "FAIL: '$line': offered '$actual', expected '$expected'" >&2
    failures=$((failures + 1))
  fi
  term_keys C-u C-l
  tries=50
  while [ "$(term_screen | sed '/^$/d')" != "%" ] && [ $tries -gt 0 ]; do
    sleep 0.1
    tries=$((tries - 1))
  done
  [ $tries -gt 0 ] || fail "the line '$line' was not cleared"
done <"$candidates"

[ "$failures" -eq 0 ] || exit 1
echo "zsh completion: all candidates as expected"
