#compdef korvalen
# zsh completion for korvalen, as its bash completion: the options; after -t
# the templates (.mct), after -s and for the target modes the mode files
# (.mod), after --show the modes and templates, after --diff two modes; and
# the directories on the way. Names match what is typed without regard to
# case. Where korvalen adds the extension itself, a file whose extension is
# not in lower case is offered without it (MODE1.MOD as MODE1), since
# korvalen would take "MODE1.MOD" for another name.

# The files of the typed word's directory with one of the extensions, in
# any case, and its directories; "bare" leaves off an extension that is
# not in lower case, "whole" keeps every name whole.
_korvalen_names() {
  setopt localoptions extendedglob nullglob
  local form=$1 dir=${(M)PREFIX##*/} extension name
  local -a names directories
  shift
  for extension; do
    for name in $dir*.(#i)$extension(.); do
      [[ $form == bare && $name != *.$extension ]] && name=${name%.*}
      names+=($name)
    done
  done
  directories=($dir*(/))
  compadd -M 'm:{a-zA-Z}={A-Za-z}' -a names
  compadd -M 'm:{a-zA-Z}={A-Za-z}' -S / -q -a directories
}

_korvalen() {
  local -a options=(-d -t -s -h --dry-run --help --version)
  if (( CURRENT > 2 )); then
    case $words[2] in
      --show) _korvalen_names whole mod mct; return ;;
      --diff) (( CURRENT <= 4 )) && _korvalen_names whole mod; return ;;
    esac
  fi
  # An option is known by its first two characters, the letter in either case.
  case $words[CURRENT-1] in
    -[tT]*) _korvalen_names bare mct ;;
    -[sS]*) _korvalen_names bare mod ;;
    *)
      if [[ $PREFIX == -* ]]; then
        # The commands that only look at files: the first argument only.
        (( CURRENT == 2 )) && options+=(--show --diff)
        compadd -a options
      else
        _korvalen_names bare mod
      fi
      ;;
  esac
}

_korvalen "$@"
