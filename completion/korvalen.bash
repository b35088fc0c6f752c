# bash completion for korvalen: the options; after -t the templates (.mct),
# after -s and for the target modes the mode files (.mod), and the
# directories on the way to them. Names match what is typed without regard
# to case, as korvalen matches them. A file whose extension is not written
# in lower case is offered without it (MODE1.MOD as MODE1): korvalen adds
# ".mod" and ".mct" itself and takes "MODE1.MOD" for another name.

_korvalen_options="-d -t -s -h --help --version"

# Adds to COMPREPLY the files of one extension, and the directories, whose
# names begin with the typed word.
_korvalen_names() {
  local word=$1 extension=$2 settings name
  settings=$(shopt -p nocaseglob nullglob dotglob nocasematch)
  shopt -s nocaseglob nullglob
  shopt -u dotglob nocasematch
  for name in "$word"*."$extension"; do
    [[ -f $name && ! -L $name ]] || continue
    [[ $name == *".$extension" ]] || name=${name%.*}
    COMPREPLY+=("$name")
  done
  for name in "$word"*/; do
    COMPREPLY+=("${name%/}")
  done
  eval "$settings"
}

_korvalen() {
  local word=${COMP_WORDS[COMP_CWORD]} previous=
  ((COMP_CWORD > 0)) && previous=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()
  # An option is known by its first two characters, the letter in either case.
  case $previous in
    -[tT]*) _korvalen_names "$word" mct ;;
    -[sS]*) _korvalen_names "$word" mod ;;
    *)
      if [[ $word == -* ]]; then
        COMPREPLY=($(compgen -W "$_korvalen_options" -- "$word"))
      else
        _korvalen_names "$word" mod
      fi
      ;;
  esac
}

complete -o filenames -F _korvalen korvalen
