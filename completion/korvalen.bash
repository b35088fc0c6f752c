# bash completion for korvalen, by the table of what follows what
# (table.txt, written into the calls below by scripts/completions): the
# options a word may be followed by, the commands in the command's place,
# and for each word's argument and each command's operands the names of
# their kind (templates, modes, tables, directories, the template windows'
# names), with the directories on the way to them. Names match what is
# typed without regard to case, as korvalen matches them.

declare -gA _korvalen_places=() _korvalen_arguments=() _korvalen_operands=() _korvalen_follows=()
declare -gA _korvalen_kinds=() _korvalen_entering=()
declare -ga _korvalen_windows=()
# The words that may stand before the command, and the commands.
declare -g _korvalen_before= _korvalen_commands=

# The table's rows: a word (its place, its argument, its operands, the
# options that may follow it and what it does, which bash does not show),
# a kind of name and how its names are offered, a template window, a word
# whose argument is the directory korvalen works in.
_korvalen_word() {
  _korvalen_places[$1]=$2 _korvalen_arguments[$1]=$3 _korvalen_operands[$1]=$4 _korvalen_follows[$1]=$5
  case $2 in
    before) _korvalen_before+=" $1" ;;
    command) _korvalen_commands+=" $1" ;;
  esac
}
_korvalen_kind() { _korvalen_kinds[$1]=$2; }
_korvalen_window() { _korvalen_windows+=("$1"); }
_korvalen_enter() { _korvalen_entering[$1]=1; }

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
# "/") as korvalen finds it in the directory $3 (empty for the current one,
# else ending in "/"): each directory as typed when it is there, else the
# first, in byte order, whose name differs only in the case of A to Z.
_korvalen_directories_on_disk() {
  local rest=$1 found=$3 part name variant LC_ALL=C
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
  printf -v "$2" %s "${found:${#3}}"
}

# Adds to COMPREPLY the files with one of the extensions, and the
# directories, whose names begin with the typed word, in the directory korvalen
# works in (empty for the current one, else ending in "/"): "bare" leaves off
# an extension that is not in lower case, "whole" keeps every name whole.
# The directory part is offered as typed. bash tells a directory of
# another one than its own by the "/" it is offered with.
#   _korvalen_names word directory bare|whole extension...
_korvalen_names() {
  local base=$2 form=$3 settings typed typed_directories directories start extension name
  _korvalen_unquoted "$1" typed
  shift 3
  [[ $typed == /* ]] && base=
  [[ -z $base || -d $base ]] || return
  settings=$(shopt -p nocaseglob nullglob dotglob nocasematch)
  shopt -s nocaseglob nullglob
  shopt -u dotglob nocasematch
  typed_directories=${typed%"${typed##*/}"}
  _korvalen_directories_on_disk "$typed_directories" directories "$base"
  start=$base$directories${typed##*/}
  for extension; do
    for name in "$start"*."$extension"; do
      [[ -f $name && ! -L $name ]] || continue
      [[ $form == bare && $name != *".$extension" ]] && name=${name%.*}
      COMPREPLY+=("$typed_directories${name#"$base$directories"}")
    done
  done
  for name in "$start"*/; do
    [[ -z $base ]] && name=${name%/}
    COMPREPLY+=("$typed_directories${name#"$base$directories"}")
  done
  eval "$settings"
  [[ ${#COMPREPLY[@]} == 1 && $COMPREPLY == */ ]] && compopt -o nospace 2>/dev/null
  return 0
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

# Sets the variable named $3 to the option of the list $2 that the word $1
# is: the option itself, a long one also as "--option=value", a short one
# any word that begins with its two characters, the letter in either case.
_korvalen_option_in() {
  local candidate upper found=
  for candidate in $2; do
    upper=${candidate^^}
    if [[ $candidate == --* ]]; then
      [[ $1 == "$candidate" || $1 == "$candidate="* ]] && found=$candidate
    elif [[ ${1:0:2} == "-"["${candidate:1:1}${upper:1:1}"] ]]; then
      found=$candidate
    fi
    [[ -n $found ]] && break
  done
  printf -v "$3" %s "$found"
}

# Sets the variable named $2, the directory korvalen works in (empty for the
# current one, else ending in "/"), to the one that the word $1 enters from
# there: its quotes taken off, a leading "~" the home directory.
_korvalen_entered() {
  local entered
  _korvalen_unquoted "$1" entered
  [[ $entered == "~" || $entered == "~/"* ]] && entered=$HOME${entered:1}
  [[ $entered == /* ]] || entered=${!2}$entered
  printf -v "$2" %s "${entered%/}/"
}

# Adds to COMPREPLY the names of the kind $1 that begin with the word $2, in
# the directory $3 korvalen works in (empty for the current one).
_korvalen_offer() {
  local -a how
  read -ra how <<<"${_korvalen_kinds[$1]}"
  case ${how[0]} in
    bare | whole) _korvalen_names "$2" "$3" "${how[@]}" ;;
    windows) _korvalen_window_names "$2" ;;
  esac
}

# Walks the words before the one being typed: the words that may stand
# before the command, the command (the batch run when the first other word
# names none), its options with their arguments and its operands, and the
# directory korvalen will work in. Then offers the argument of the word
# before, or the options that may follow, or the names of the operand in
# its turn.
_korvalen() {
  local IFS=$' \t\n' word=${COMP_WORDS[COMP_CWORD]} row=korvalen in_place=1 given= argument=
  local entering= base=
  local at current option= options kind=
  local -i operand=0
  local -a kinds
  local -A offered=()
  COMPREPLY=()
  for ((at = 1; at < COMP_CWORD; at++)); do
    current=${COMP_WORDS[at]} option=
    if [[ -n $argument ]]; then
      [[ -n $entering ]] && _korvalen_entered "$current" base
      argument= entering=
      continue
    fi
    if [[ -n $in_place ]]; then
      _korvalen_option_in "$current" "$_korvalen_before" option
      if [[ -n $option ]]; then
        given+=" $option"
      else
        in_place=
        _korvalen_option_in "$current" "$_korvalen_commands" option
        [[ -n $option ]] && row=$option
      fi
    fi
    [[ -z $option ]] && _korvalen_option_in "$current" "${_korvalen_follows[$row]} $_korvalen_before" option
    if [[ -n $option ]]; then
      if [[ $current == "$option" || $option != --* ]]; then
        argument=${_korvalen_arguments[$option]}
        [[ -n ${_korvalen_entering[$option]+1} ]] && entering=1
      elif [[ -n ${_korvalen_entering[$option]+1} ]]; then
        _korvalen_entered "${current#*=}" base
      fi
    elif [[ $current != -* ]]; then
      operand+=1
    fi
  done
  if [[ -n $argument ]]; then
    _korvalen_offer "$argument" "$word" "$base"
  elif [[ $word == -* ]]; then
    if [[ -n $in_place ]]; then
      options="$_korvalen_commands ${_korvalen_follows[korvalen]}"
      for option in $given; do options+=" ${_korvalen_follows[$option]}"; done
      for option in $given; do offered[$option]=1; done
    else
      options=${_korvalen_follows[$row]}
    fi
    for option in $options; do
      [[ -n ${offered[$option]+1} || $option != "$word"* ]] && continue
      offered[$option]=1
      COMPREPLY+=("$option")
    done
  else
    read -ra kinds <<<"${_korvalen_operands[$row]}"
    if ((operand < ${#kinds[@]})); then
      kind=${kinds[operand]}
    elif ((${#kinds[@]})) && [[ ${kinds[-1]} == *... ]]; then
      kind=${kinds[-1]}
    fi
    [[ -n $kind ]] && _korvalen_offer "${kind%...}" "$word" "$base"
  fi
}

complete -o filenames -F _korvalen korvalen
