#compdef korvalen
# zsh completion for korvalen, by the table of what follows what
# (table.txt, written into the calls below by scripts/completions), as its
# bash completion: the options a word may be followed by, the commands in
# the command's place, and for each word's argument and each command's
# operands the names of their kind (templates, modes, tables, directories,
# the template windows' names), with the directories on the way to them.
# Names match what is typed without regard to case, as korvalen matches
# them.

typeset -gA _korvalen_places _korvalen_arguments _korvalen_operands _korvalen_follows _korvalen_kinds
typeset -ga _korvalen_entering
typeset -ga _korvalen_windows _korvalen_before _korvalen_commands
_korvalen_places=() _korvalen_arguments=() _korvalen_operands=() _korvalen_follows=() _korvalen_kinds=()
# The words that may stand before the command, and the commands.
_korvalen_windows=() _korvalen_before=() _korvalen_commands=() _korvalen_entering=()

# The table's rows: a word (its place, its argument, its operands, the
# options that may follow it and what it does, which is not shown here),
# a kind of name and how its names are offered, a template window, a word
# whose argument is the directory korvalen works in.
_korvalen_word() {
  _korvalen_places[$1]=$2 _korvalen_arguments[$1]=$3 _korvalen_operands[$1]=$4 _korvalen_follows[$1]=$5
  case $2 in
    before) _korvalen_before+=($1) ;;
    command) _korvalen_commands+=($1) ;;
  esac
}
_korvalen_kind() { _korvalen_kinds[$1]=$2 }
_korvalen_window() { _korvalen_windows+=("$1") }
_korvalen_enter() { _korvalen_entering+=($1) }

# The table of what follows what (table.txt), written by scripts/completions:
_korvalen_word 'korvalen' '' '' 'target...' '-d -t -s -h --dry-run --no-undo --directory --help --version' 'a batch run'
_korvalen_word '-d' 'option' '' '' '' 'batch run, no menu'
_korvalen_word '-t' 'option' 'template' '' '' 'the template'
_korvalen_word '-s' 'option' 'source' '' '' 'the source mode'
_korvalen_word '-h' 'option' '' '' '' 'the usage text'
_korvalen_word '--help' 'option' '' '' '' 'the usage text'
_korvalen_word '--version' 'option' '' '' '' 'the version'
_korvalen_word '--dry-run' 'before' '' '' '--json' 'only tell what would change'
_korvalen_word '--no-undo' 'before' '' '' '' 'no journal entry, so no undo'
_korvalen_word '--directory' 'before' 'directory' '' '' 'work in DIR, as if started there'
_korvalen_word '--json' 'before' '' '' '' 'one JSON document'
_korvalen_word '--csv' 'option' '' '' '' 'a table of the mode files'
_korvalen_word '--show' 'command' '' 'file...' '--json --csv' 'what modes and templates hold'
_korvalen_word '--diff' 'command' '' 'mode mode' '--json' 'how two modes differ'
_korvalen_word '--set' 'command' 'window' 'file...' '--set --dry-run --json' 'write WINDOW=VALUE into files'
_korvalen_word '--set-from' 'command' 'table' '' '--dry-run --json' 'write the values of a table'
_korvalen_word '--history' 'command' '' '' '--json' 'the recorded runs, newest first'
_korvalen_word '--undo' 'command' '' 'number' '--dry-run' 'put back what a run wrote'
_korvalen_kind 'template' 'bare mct'
_korvalen_kind 'source' 'bare mod'
_korvalen_kind 'target' 'bare mod'
_korvalen_kind 'file' 'whole mod mct'
_korvalen_kind 'mode' 'whole mod'
_korvalen_kind 'table' 'whole csv'
_korvalen_kind 'directory' 'whole'
_korvalen_kind 'window' 'windows'
_korvalen_kind 'number' 'none'
_korvalen_enter '--directory'
_korvalen_window 'Windows, Spot Planes, Quality'
_korvalen_window 'Axis Indicator'
_korvalen_window 'Full Screen Tower View'
_korvalen_window 'Titles on Windows'
_korvalen_window 'Shader'
_korvalen_window 'Stars'
_korvalen_window 'Clouds'
_korvalen_window 'Winds'
_korvalen_window 'Ground Texture'
_korvalen_window 'Crash Detect'
_korvalen_window 'Sound'
_korvalen_window 'Pause'
_korvalen_window 'Auto Coordination'
_korvalen_window 'Smoke Trail'
_korvalen_window 'Control Position Indicator'
_korvalen_window 'Realism (& effects)'
_korvalen_window 'Reliability'
_korvalen_window 'Control Panel Instruments'
_korvalen_window 'Mouse Sensitivities'
_korvalen_window 'Joystick Sensitivities'
_korvalen_window 'Keyboard Sensitivities'
_korvalen_window 'Air Traffic Control Comm.'
_korvalen_window 'Elevator Trim'
_korvalen_window 'Control Positions'
_korvalen_window 'NAV 1 Frequency'
_korvalen_window 'NAV 2 Frequency'
_korvalen_window 'OBI 1 Radial'
_korvalen_window 'OBI 2 Radial'
_korvalen_window 'COM Radio Frequency'
_korvalen_window 'ADF Frequency Code'
_korvalen_window 'Transponder Code'
_korvalen_window 'Nav / Inst Lights'
_korvalen_window 'Magnetos'
# The end of the table.

# The directory part $1 (empty or ending in "/") as korvalen finds it in
# the directory $2 (empty for the current one, else ending in "/"), in
# REPLY, after $2: each directory as typed when it is there, else the
# first, in byte order, whose name differs only in the case of A to Z.
_korvalen_directories_on_disk() {
  setopt localoptions extendedglob nullglob globdots
  local rest=$1 part LC_ALL=C
  local -a variants
  REPLY=$2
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
# any case, and its directories, in the directory korvalen works in ($1:
# empty for the current one, else ending in "/"); "bare" leaves off an
# extension that is not in lower case, "whole" keeps every name whole. The
# directory part is offered as typed.
_korvalen_names() {
  setopt localoptions extendedglob nullglob
  local base=$1 form=$2 typed_dir=${(M)${(Q)PREFIX}##*/} dir extension name REPLY
  local -a names directories
  shift 2
  [[ $typed_dir == /* ]] && base=
  [[ -z $base || -d $base ]] || return
  _korvalen_directories_on_disk "$typed_dir" "$base"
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

# The template windows that begin with the typed word, in any case, each
# with the "=" its value follows; no blank after it.
_korvalen_window_names() {
  local -a windows=("${(@)_korvalen_windows/%/=}")
  compadd -M 'm:{a-zA-Z}={A-Za-z}' -S '' -a windows
}

# The option among the rest of the arguments that the word $1 is, in
# REPLY: the option itself, a long one also as "--option=value", a short
# one any word that begins with its two characters, the letter in either
# case.
_korvalen_option_in() {
  local word=$1 candidate
  shift
  REPLY=
  for candidate; do
    if [[ $candidate == --* ]]; then
      [[ $word == "$candidate" || $word == "$candidate="* ]] && REPLY=$candidate
    elif [[ ${word[1,2]} == "$candidate" || ${word[1,2]} == "${(U)candidate}" ]]; then
      REPLY=$candidate
    fi
    [[ -n $REPLY ]] && return
  done
}

# The directory korvalen works in ($2: empty for the current one, else
# ending in "/") that the word $1 enters from there, in REPLY: its quotes
# taken off, a leading "~" the home directory.
_korvalen_entered() {
  REPLY=${(Q)1}
  [[ $REPLY == "~" || $REPLY == "~/"* ]] && REPLY=$HOME${REPLY:1}
  [[ $REPLY == /* ]] || REPLY=$2$REPLY
  REPLY=${REPLY%/}/
}

# The names of the kind $1, in the directory korvalen works in ($2).
_korvalen_offer() {
  local -a how=(${(s: :)_korvalen_kinds[$1]})
  case $how[1] in
    bare | whole) _korvalen_names "$2" $how ;;
    windows) _korvalen_window_names ;;
  esac
}

# Walks the words before the one being typed: the words that may stand
# before the command, the command (the batch run when the first other word
# names none), its options with their arguments and its operands, and the
# directory korvalen will work in. Then offers the argument of the word
# before, or the options that may follow, or the names of the operand in
# its turn.
_korvalen() {
  local row=korvalen in_place=1 argument= entering= base= current option kind= REPLY
  local -i at operand=0
  local -a given options kinds offered
  for (( at = 2; at < CURRENT; at++ )); do
    current=$words[at]
    if [[ -n $argument ]]; then
      if [[ -n $entering ]]; then
        _korvalen_entered $current $base
        base=$REPLY
      fi
      argument= entering=
      continue
    fi
    REPLY=
    if [[ -n $in_place ]]; then
      _korvalen_option_in $current $_korvalen_before
      if [[ -n $REPLY ]]; then
        given+=($REPLY)
      else
        in_place=
        _korvalen_option_in $current $_korvalen_commands
        [[ -n $REPLY ]] && row=$REPLY
      fi
    fi
    [[ -z $REPLY ]] && _korvalen_option_in $current ${(s: :)_korvalen_follows[$row]} $_korvalen_before
    if [[ -n $REPLY ]]; then
      if [[ $current == "$REPLY" || $REPLY != --* ]]; then
        argument=$_korvalen_arguments[$REPLY]
        (( ${_korvalen_entering[(Ie)$REPLY]} )) && entering=1
      elif (( ${_korvalen_entering[(Ie)$REPLY]} )); then
        _korvalen_entered ${current#*=} $base
        base=$REPLY
      fi
    elif [[ $current != -* ]]; then
      (( operand++ ))
    fi
  done
  if [[ -n $argument ]]; then
    _korvalen_offer $argument $base
  elif [[ $PREFIX == -* ]]; then
    if [[ -n $in_place ]]; then
      options=($_korvalen_commands ${(s: :)_korvalen_follows[korvalen]})
      for option in $given; do options+=(${(s: :)_korvalen_follows[$option]}); done
    else
      options=(${(s: :)_korvalen_follows[$row]})
      given=()
    fi
    for option in $options; do
      (( ${given[(Ie)$option]} || ${offered[(Ie)$option]} )) || offered+=($option)
    done
    compadd -a offered
  else
    kinds=(${(s: :)_korvalen_operands[$row]})
    if (( operand < $#kinds )); then
      kind=${kinds[operand + 1]}
    elif [[ $kinds[-1] == *... ]]; then
      kind=$kinds[-1]
    fi
    [[ -n $kind ]] && _korvalen_offer ${kind%...} $base
  fi
}

_korvalen "$@"
