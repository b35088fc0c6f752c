# The shell completion installed as the README installs it, under ~/.local
# (cmake --install --prefix ~/.local, HOME a scratch directory): each shell
# finds it in the way the README says, zsh with the fpath line the README
# gives, fish by itself, bash through bash-completion where that is here.
#   bash tests/documents/completion_install_test.sh build-dir source-dir
set -uo pipefail
build=$(realpath "${1:?usage: $0 build-dir source-dir}")
top=$(realpath "${2:?usage: $0 build-dir source-dir}")
home=$(mktemp -d "${TMPDIR:-/tmp}/korvalen-home.XXXXXX")
trap 'rm -rf "$home"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$home/.local" >/dev/null || fail "cmake --install into ~/.local failed"
export HOME=$home XDG_STATE_HOME=$home/state PATH=$home/.local/bin:$PATH
unset XDG_DATA_HOME XDG_DATA_DIRS XDG_CONFIG_HOME

line=$(grep -x '    fpath=(~/.local/share/zsh/site-functions $fpath)' "$top/README.md" | sed 's/^    //')
[ -n "$line" ] || fail "the README gives no fpath line for zsh"
if command -v zsh >/dev/null; then
  zsh -f -c "$line; autoload -Uz compinit; compinit -u -D; [[ \${_comps[korvalen]} = _korvalen ]]" ||
    fail "zsh does not find the completion with the README's line: $line"
fi
if command -v fish >/dev/null; then
  fish -c 'complete -C "korvalen --sh"' | grep -q '^--show' ||
    fail "fish does not find the completion under ~/.local"
fi
if [ -r /usr/share/bash-completion/bash_completion ]; then
  bash -c 'source /usr/share/bash-completion/bash_completion; __load_completion korvalen; complete -p korvalen' \
    >/dev/null 2>&1 || fail "bash-completion does not find the completion under ~/.local"
fi
echo "completion installed under ~/.local: found as the README says"
