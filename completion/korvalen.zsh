#compdef korvalen
# zsh completion for korvalen, as its bash completion: the options; after -t
# the templates (.mct), after -s and for the target modes the mode files
# (.mod), after --show the modes and templates, after --diff two modes,
# after --set the template windows' names (each with its "=") and then the
# modes and templates, after --set-from a table (.csv), nothing but options after --history
# (--json) and --undo (a run's number), directories after --directory; the
# commands also past --dry-run, --no-undo and --directory DIR; and the directories on the way. Names match what is typed without regard to
# case. Where korvalen adds the extension itself, a file whose extension is
# not in lower case is offered without it (MODE1.MOD as MODE1), since
# korvalen would take "MODE1.MOD" for another name.

# The directory part $1 (empty or ending in "/") as korvalen finds it, in
# REPLY: each directory as typed when it is there, else the first, in byte
# order, whose name differs only in the case of A to Z.
_korvalen_directories_on_disk() {
  setopt localoptions extendedglob nullglob globdots
  local rest=$1 part LC_ALL=C
  local -a variants
  REPLY=
  while [[ $rest == */* ]]; do
    part=${rest%%/*}
    rest=${rest#*/}
    if [[ $part != (|.|..) && ! -d $REPLY$part ]]; then
      variants=(${(b)REPLY}(#i)${(b)part}(-/on))
      if (( ! $#variants )); then
        REPLY+=$part/$rest
        return
      fi
      part=${variants[1]:$#REPLY}
    fi
    REPLY+=$part/
  done
}

# The files of the typed word's directory with one of the extensions, in
# any case, and its directories; "bare" leaves off an extension that is
# not in lower case, "whole" keeps every name whole. The directory part
# is offered as typed.
_korvalen_names() {
  setopt localoptions extendedglob nullglob
  local form=$1 typed_dir=${(M)${(Q)PREFIX}##*/} dir extension name REPLY
  local -a names directories
  shift
  _korvalen_directories_on_disk $typed_dir
  dir=$REPLY
  for extension; do
    for name in $dir*.(#i)$extension(.); do
      [[ $form == bare && $name != *.$extension ]] && name=${name%.*}
      names+=($typed_dir${name:$#dir})
    done
  done
  for name in $dir*(/); do
    directories+=($typed_dir${name:$#dir})
  done
  compadd -M 'm:{a-zA-Z}={A-Za-z}' -a names
  compadd -M 'm:{a-zA-Z}={A-Za-z}' -S / -q -a directories
}

# The template windows, as korvalen --show names them, each with the "="
# its value follows; no blank after it.
_korvalen_window_names() {
  local -a windows=(
    'Windows, Spot Planes, Quality' 'Axis Indicator' 'Full Screen Tower View'
    'Titles on Windows' 'Shader' 'Stars' 'Clouds' 'Winds' 'Ground Texture'
    'Crash Detect' 'Sound' 'Pause' 'Auto Coordination' 'Smoke Trail'
    'Control Position Indicator' 'Realism (& effects)' 'Reliability'
    'Control Panel Instruments' 'Mouse Sensitivities' 'Joystick Sensitivities'
    'Keyboard Sensitivities' 'Air Traffic Control Comm.' 'Elevator Trim'
    'Control Positions' 'NAV 1 Frequency' 'NAV 2 Frequency' 'OBI 1 Radial'
    'OBI 2 Radial' 'COM Radio Frequency' 'ADF Frequency Code'
    'Transponder Code' 'Nav / Inst Lights' 'Magnetos'
  )
  windows=("${(@)windows/%/=}")
  compadd -M 'm:{a-zA-Z}={A-Za-z}' -S '' -a windows
}

_korvalen() {
  local -a options=(-d -t -s -h --dry-run --no-undo --directory --help --version)
  local at=2 dry=
  if [[ $words[CURRENT-1] == --directory ]]; then
    _korvalen_names whole
    return
  fi
  if [[ $words[CURRENT-1] == --set ]]; then
    _korvalen_window_names
    return
  fi
  # The command is the first word past --dry-run, --no-undo, --json and
  # --directory DIR, which may stand before it.
  while (( at < CURRENT )); do
    case $words[at] in
      --dry-run) dry=1 ;;
      --no-undo | --json | --directory=*) ;;
      --directory) (( at++ )) ;;
      *) break ;;
    esac
    (( at++ ))
  done
  if (( CURRENT > at )); then
    case $words[at] in
      --show)
        if [[ $PREFIX == -* ]]; then compadd -- --json --csv; else _korvalen_names whole mod mct; fi
        return ;;
      --set)
        if [[ $PREFIX == -* ]]; then compadd -- --set --dry-run --json; else _korvalen_names whole mod mct; fi
        return ;;
      --set-from)
        if [[ $PREFIX == -* ]]; then compadd -- --dry-run --json; elif (( CURRENT == at + 1 )); then _korvalen_names whole csv; fi
        return ;;
      --diff)
        if [[ $PREFIX == -* ]]; then compadd -- --json; elif (( CURRENT <= at + 2 )); then _korvalen_names whole mod; fi
        return ;;
      --history) [[ $PREFIX == -* ]] && compadd -- --json; return ;;
      --undo) [[ $PREFIX == -* ]] && compadd -- --dry-run; return ;;
    esac
  fi
  # An option is known by its first two characters, the letter in either case.
  case $words[CURRENT-1] in
    -[tT]*) _korvalen_names bare mct ;;
    -[sS]*) _korvalen_names bare mod ;;
    *)
      if [[ $PREFIX == -* ]]; then
        # The commands named by a long option: in the command's place only.
        if (( CURRENT == at )); then
          options+=(--show --diff --set --set-from --history --undo)
          [[ -n $dry ]] && options=(${options:#--dry-run} --json)
        fi
        compadd -a options
      else
        _korvalen_names bare mod
      fi
      ;;
  esac
}

_korvalen "$@"
