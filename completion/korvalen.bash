# bash completion for korvalen: the options; after -t the templates (.mct),
# after -s and for the target modes the mode files (.mod), after --show the
# modes and templates, after --diff two modes; and the directories on the
# way to them. Names match what is typed without regard to case, as
# korvalen matches them. Where korvalen adds the extension itself (-t, -s
# and the targets), a file whose extension is not in lower case is offered
# without it (MODE1.MOD as MODE1): korvalen would take "MODE1.MOD" for
# another name.

_korvalen_options="-d -t -s -h --dry-run --help --version"
# The commands that only look at files: the first argument only.
_korvalen_commands="--show --diff"

# Adds to COMPREPLY the files with one of the extensions, and the
# directories, whose names begin with the typed word: "bare" leaves off an
# extension that is not in lower case, "whole" keeps every name whole.
#   _korvalen_names word bare|whole extension...
_korvalen_names() {
  local word=$1 form=$2 settings extension name
  shift 2
  settings=$(shopt -p nocaseglob nullglob dotglob nocasematch)
  shopt -s nocaseglob nullglob
  shopt -u dotglob nocasematch
  for extension; do
    for name in "$word"*."$extension"; do
      [[ -f $name && ! -L $name ]] || continue
      [[ $form == bare && $name != *".$extension" ]] && name=${name%.*}
      COMPREPLY+=("$name")
    done
  done
  for name in "$word"*/; do
    COMPREPLY+=("${name%/}")
  done
  eval "$settings"
}

_korvalen() {
  local word=${COMP_WORDS[COMP_CWORD]} previous=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()
  if ((COMP_CWORD > 1)); then
    case ${COMP_WORDS[1]} in
      --show) _korvalen_names "$word" whole mod mct; return ;;
      --diff) ((COMP_CWORD <= 3)) && _korvalen_names "$word" whole mod; return ;;
    esac
  fi
  # An option is known by its first two characters, the letter in either case.
  case $previous in
    -[tT]*) _korvalen_names "$word" bare mct ;;
    -[sS]*) _korvalen_names "$word" bare mod ;;
    *)
      if [[ $word == -* ]]; then
        local options=$_korvalen_options
        ((COMP_CWORD == 1)) && options+=" $_korvalen_commands"
        COMPREPLY=($(compgen -W "$options" -- "$word"))
      else
        _korvalen_names "$word" bare mod
      fi
      ;;
  esac
}

complete -o filenames -F _korvalen korvalen
