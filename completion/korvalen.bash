# bash completion for korvalen: the options; after -t the templates (.mct),
# after -s and for the target modes the mode files (.mod), after --show the
# modes and templates, after --diff two modes, after --set the template
# windows' names (each with its "=") and then the modes and templates, after
# --set-from a table (.csv), nothing but options after --history
# (--json) and --undo (a run's number), directories after --directory; the
# commands also past --dry-run, --no-undo and --directory DIR; and the directories on the way to them. Names match what is typed without regard to case, as
# korvalen matches them. Where korvalen adds the extension itself (-t, -s
# and the targets), a file whose extension is not in lower case is offered
# without it (MODE1.MOD as MODE1): korvalen would take "MODE1.MOD" for
# another name.

_korvalen_options="-d -t -s -h --dry-run --no-undo --directory --help --version"
# The commands named by a long option: the first argument only.
_korvalen_commands="--show --diff --set --set-from --history --undo"
# The template windows, as korvalen --show names them.
_korvalen_windows=(
  'Windows, Spot Planes, Quality' 'Axis Indicator' 'Full Screen Tower View'
  'Titles on Windows' 'Shader' 'Stars' 'Clouds' 'Winds' 'Ground Texture'
  'Crash Detect' 'Sound' 'Pause' 'Auto Coordination' 'Smoke Trail'
  'Control Position Indicator' 'Realism (& effects)' 'Reliability'
  'Control Panel Instruments' 'Mouse Sensitivities' 'Joystick Sensitivities'
  'Keyboard Sensitivities' 'Air Traffic Control Comm.' 'Elevator Trim'
  'Control Positions' 'NAV 1 Frequency' 'NAV 2 Frequency' 'OBI 1 Radial'
  'OBI 2 Radial' 'COM Radio Frequency' 'ADF Frequency Code' 'Transponder Code'
  'Nav / Inst Lights' 'Magnetos'
)

# Sets the variable named $2 to the word as the shell will hand it over:
# its quotes, and the backslashes that escape a character, taken off.
_korvalen_unquoted() {
  local word=$1 quote= text= c i
  for ((i = 0; i < ${#word}; i++)); do
    c=${word:i:1}
    if [[ $quote == "'" ]]; then
      [[ $c == "'" ]] && quote= || text+=$c
    elif [[ $c == '\' ]]; then
      c=${word:i + 1:1}
      ((i++))
      [[ $quote == '"' && $c != [\"\\\$\`] ]] && text+='\'
      text+=$c
    elif [[ $quote == '"' ]]; then
      [[ $c == '"' ]] && quote= || text+=$c
    elif [[ $c == [\"\'] ]]; then
      quote=$c
    else
      text+=$c
    fi
  done
  printf -v "$2" %s "$text"
}

# Sets the variable named $2 to the directory part $1 (empty or ending in
# "/") as korvalen finds it: each directory as typed when it is there, else
# the first, in byte order, whose name differs only in the case of A to Z.
_korvalen_directories_on_disk() {
  local rest=$1 found= part name variant LC_ALL=C
  while [[ $rest == */* ]]; do
    part=${rest%%/*}
    rest=${rest#*/}
    if [[ -n $part && $part != . && $part != .. && ! -d $found$part ]]; then
      variant=
      for name in "$found"* "$found".*; do
        name=${name#"$found"}
        [[ ${name^^} == "${part^^}" && -d $found$name && ( -z $variant || $name < $variant ) ]] &&
          variant=$name
      done
      if [[ -z $variant ]]; then
        found+=$part/$rest
        break
      fi
      part=$variant
    fi
    found+=$part/
  done
  printf -v "$2" %s "$found"
}

# Adds to COMPREPLY the files with one of the extensions, and the
# directories, whose names begin with the typed word: "bare" leaves off an
# extension that is not in lower case, "whole" keeps every name whole. The
# directory part is offered as typed.
#   _korvalen_names word bare|whole extension...
_korvalen_names() {
  local form=$2 settings typed typed_directories directories start extension name
  _korvalen_unquoted "$1" typed
  shift 2
  settings=$(shopt -p nocaseglob nullglob dotglob nocasematch)
  shopt -s nocaseglob nullglob
  shopt -u dotglob nocasematch
  typed_directories=${typed%"${typed##*/}"}
  _korvalen_directories_on_disk "$typed_directories" directories
  start=$directories${typed##*/}
  for extension; do
    for name in "$start"*."$extension"; do
      [[ -f $name && ! -L $name ]] || continue
      [[ $form == bare && $name != *".$extension" ]] && name=${name%.*}
      COMPREPLY+=("$typed_directories${name#"$directories"}")
    done
  done
  for name in "$start"*/; do
    name=${name%/}
    COMPREPLY+=("$typed_directories${name#"$directories"}")
  done
  eval "$settings"
}

# Adds to COMPREPLY each window whose name begins with the typed word, in
# any case, with the "=" its value follows; no blank after it. Where more
# than one matches, each begins with the word as typed, so that bash, which
# puts in what the candidates share in their case, keeps what was typed
# ("co" stays "co", not "C" of COM and Control).
_korvalen_window_names() {
  local typed name
  local -a found=()
  _korvalen_unquoted "$1" typed
  for name in "${_korvalen_windows[@]}"; do
    [[ ${name^^} == "${typed^^}"* ]] && found+=("$name=")
  done
  if ((${#found[@]} > 1)); then
    for name in "${found[@]}"; do COMPREPLY+=("$typed${name:${#typed}}"); done
  else
    COMPREPLY+=("${found[@]}")
  fi
  compopt -o nospace 2>/dev/null
}

# Adds to COMPREPLY the directories whose names begin with the typed word.
_korvalen_directory_names() {
  _korvalen_names "$1" whole
}

_korvalen() {
  local word=${COMP_WORDS[COMP_CWORD]} previous=${COMP_WORDS[COMP_CWORD - 1]} at=1 dry=
  COMPREPLY=()
  if [[ $previous == --directory ]]; then
    _korvalen_directory_names "$word"
    return
  fi
  if [[ $previous == --set ]]; then
    _korvalen_window_names "$word"
    return
  fi
  # The command is the first word past --dry-run, --no-undo, --json and
  # --directory DIR, which may stand before it.
  while ((at < COMP_CWORD)); do
    case ${COMP_WORDS[at]} in
      --dry-run) dry=1 ;;
      --no-undo | --json | --directory=*) ;;
      --directory) ((at++)) ;;
      *) break ;;
    esac
    ((at++))
  done
  if ((COMP_CWORD > at)); then
    case ${COMP_WORDS[at]} in
      --show)
        [[ $word == -* ]] && COMPREPLY=($(compgen -W "--json --csv" -- "$word")) ||
          _korvalen_names "$word" whole mod mct
        return ;;
      --set)
        [[ $word == -* ]] && COMPREPLY=($(compgen -W "--set --dry-run --json" -- "$word")) ||
          _korvalen_names "$word" whole mod mct
        return ;;
      --set-from)
        [[ $word == -* ]] && COMPREPLY=($(compgen -W "--dry-run --json" -- "$word")) ||
          { ((COMP_CWORD == at + 1)) && _korvalen_names "$word" whole csv; }
        return ;;
      --diff)
        [[ $word == -* ]] && COMPREPLY=($(compgen -W "--json" -- "$word")) ||
          { ((COMP_CWORD <= at + 2)) && _korvalen_names "$word" whole mod; }
        return ;;
      --history) [[ $word == -* ]] && COMPREPLY=($(compgen -W "--json" -- "$word")); return ;;
      --undo) [[ $word == -* ]] && COMPREPLY=($(compgen -W "--dry-run" -- "$word")); return ;;
    esac
  fi
  # An option is known by its first two characters, the letter in either case.
  case $previous in
    -[tT]*) _korvalen_names "$word" bare mct ;;
    -[sS]*) _korvalen_names "$word" bare mod ;;
    *)
      if [[ $word == -* ]]; then
        local options=$_korvalen_options
        if ((COMP_CWORD == at)); then
          options+=" $_korvalen_commands"
          [[ -n $dry ]] && options="${options/ --dry-run/} --json"
        fi
        COMPREPLY=($(compgen -W "$options" -- "$word"))
      else
        _korvalen_names "$word" bare mod
      fi
      ;;
  esac
}

complete -o filenames -F _korvalen korvalen
