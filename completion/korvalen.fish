# fish completion for korvalen, by the table of what follows what
# (table.txt, written into the calls below by scripts/completions), as its
# bash completion: the options a word may be followed by, the commands in
# the command's place, and for each word's argument and each command's
# operands the names of their kind (templates, modes, tables, directories,
# the template windows' names), with the directories on the way to them.

# The table's rows, kept in lists of the same length, a word's columns at
# its place in __korvalen_words: a word (its place, its argument, its
# operands, the options that may follow it and what it does), a kind of
# name and how its names are offered, a template window, a word whose
# argument is the directory korvalen works in.
set -g __korvalen_words
set -g __korvalen_places
set -g __korvalen_arguments
set -g __korvalen_operands
set -g __korvalen_follows
set -g __korvalen_descriptions
set -g __korvalen_kinds
set -g __korvalen_kind_names
set -g __korvalen_windows
set -g __korvalen_entering
function __korvalen_word
    set -ga __korvalen_words $argv[1]
    set -ga __korvalen_places $argv[2]
    set -ga __korvalen_arguments $argv[3]
    set -ga __korvalen_operands $argv[4]
    set -ga __korvalen_follows $argv[5]
    set -ga __korvalen_descriptions $argv[6]
end
function __korvalen_kind
    set -ga __korvalen_kinds $argv[1]
    set -ga __korvalen_kind_names $argv[2]
end
function __korvalen_window
    set -ga __korvalen_windows $argv[1]
end
function __korvalen_enter
    set -ga __korvalen_entering $argv[1]
end

# The table of what follows what (table.txt), written by scripts/completions:
__korvalen_word 'korvalen' '' '' 'target...' '-d -t -s -h --dry-run --no-undo --directory --help --version' 'a batch run'
__korvalen_word '-d' 'option' '' '' '' 'batch run, no menu'
__korvalen_word '-t' 'option' 'template' '' '' 'the template'
__korvalen_word '-s' 'option' 'source' '' '' 'the source mode'
__korvalen_word '-h' 'option' '' '' '' 'the usage text'
__korvalen_word '--help' 'option' '' '' '' 'the usage text'
__korvalen_word '--version' 'option' '' '' '' 'the version'
__korvalen_word '--dry-run' 'before' '' '' '--json' 'only tell what would change'
__korvalen_word '--no-undo' 'before' '' '' '' 'no journal entry, so no undo'
__korvalen_word '--directory' 'before' 'directory' '' '' 'work in DIR, as if started there'
__korvalen_word '--json' 'before' '' '' '' 'one JSON document'
__korvalen_word '--csv' 'option' '' '' '' 'a table of the mode files'
__korvalen_word '--show' 'command' '' 'file...' '--json --csv' 'what modes and templates hold'
__korvalen_word '--diff' 'command' '' 'mode mode' '--json' 'how two modes differ'
__korvalen_word '--set' 'command' 'window' 'file...' '--set --dry-run --json' 'write WINDOW=VALUE into files'
__korvalen_word '--set-from' 'command' 'table' '' '--dry-run --json' 'write the values of a table'
__korvalen_word '--history' 'command' '' '' '--json' 'the recorded runs, newest first'
__korvalen_word '--undo' 'command' '' 'number' '--dry-run' 'put back what a run wrote'
__korvalen_kind 'template' 'bare mct'
__korvalen_kind 'source' 'bare mod'
__korvalen_kind 'target' 'bare mod'
__korvalen_kind 'file' 'whole mod mct'
__korvalen_kind 'mode' 'whole mod'
__korvalen_kind 'table' 'whole csv'
__korvalen_kind 'directory' 'whole'
__korvalen_kind 'window' 'windows'
__korvalen_kind 'number' 'none'
__korvalen_enter '--directory'
__korvalen_window 'Windows, Spot Planes, Quality'
__korvalen_window 'Axis Indicator'
__korvalen_window 'Full Screen Tower View'
__korvalen_window 'Titles on Windows'
__korvalen_window 'Shader'
__korvalen_window 'Stars'
__korvalen_window 'Clouds'
__korvalen_window 'Winds'
__korvalen_window 'Ground Texture'
__korvalen_window 'Crash Detect'
__korvalen_window 'Sound'
__korvalen_window 'Pause'
__korvalen_window 'Auto Coordination'
__korvalen_window 'Smoke Trail'
__korvalen_window 'Control Position Indicator'
__korvalen_window 'Realism (& effects)'
__korvalen_window 'Reliability'
__korvalen_window 'Control Panel Instruments'
__korvalen_window 'Mouse Sensitivities'
__korvalen_window 'Joystick Sensitivities'
__korvalen_window 'Keyboard Sensitivities'
__korvalen_window 'Air Traffic Control Comm.'
__korvalen_window 'Elevator Trim'
__korvalen_window 'Control Positions'
__korvalen_window 'NAV 1 Frequency'
__korvalen_window 'NAV 2 Frequency'
__korvalen_window 'OBI 1 Radial'
__korvalen_window 'OBI 2 Radial'
__korvalen_window 'COM Radio Frequency'
__korvalen_window 'ADF Frequency Code'
__korvalen_window 'Transponder Code'
__korvalen_window 'Nav / Inst Lights'
__korvalen_window 'Magnetos'
# The end of the table.

# The directory part $rest (empty or ending in "/") as korvalen finds it in
# the directory $base (empty for the current one, else ending in "/"),
# after $base: each directory as typed when it is there, else the first, in
# byte order, whose name differs only in case.
function __korvalen_directories_on_disk --argument-names rest base
    set -l found "$base"
    while string match -q -- '*/*' $rest
        set -l part (string split -m1 / -- $rest)
        set rest $part[2]
        set part $part[1]
        if not contains -- "$part" '' . ..; and not test -d $found$part
            set -l variants
            for name in $found* $found.*
                set name (string sub -s (math (string length -- "$found") + 1) -- $name)
                test -d $found$name; and test (string lower -- $name) = (string lower -- $part)
                and set -a variants $name
            end
            if not set -q variants[1]
                printf '%s\n' $found$part/$rest
                return
            end
            set part (printf '%s\n' $variants | LC_ALL=C sort | head -n 1)
        end
        set found $found$part/
    end
    printf '%s\n' $found
end

# The files of the typed word's directory with one of the extensions, in
# any case, and its directories, in the directory korvalen works in ($base:
# empty for the current one, else ending in "/"); "bare" leaves off an
# extension that is not in lower case, "whole" keeps every name whole. The
# directory part is offered as typed, its quotes and escapes taken off.
function __korvalen_names --argument-names base form
    set -l typed (commandline -ct | string unescape); or set typed (commandline -ct)
    set -l typed_dir (string match -r '.*/' -- "$typed"); or set typed_dir ''
    string match -q -- '/*' "$typed_dir"; and set base ''
    test -z "$base"; or test -d "$base"; or return
    set -l dir (__korvalen_directories_on_disk "$typed_dir" "$base")
    set -l skip (math (string length -- "$dir") + 1)
    for extension in $argv[3..-1]
        for name in $dir*
            test -f $name; and not test -L $name; or continue
            string match -qi -- "*.$extension" $name; or continue
            if test $form = bare; and not string match -q -- "*.$extension" $name
                set name (string replace -r '\.[^.]*$' '' -- $name)
            end
            printf "%s\n" $typed_dir(string sub -s $skip -- $name)
        end
    end
    for name in $dir*/
        printf "%s\n" $typed_dir(string sub -s $skip -- $name)
    end
end

# The template windows, each with the "=" its value follows.
function __korvalen_windows
    printf '%s=\n' $__korvalen_windows
end

# The column of the word $word in the list named $column.
function __korvalen_column --argument-names column word
    set -l at (contains -i -- $word $__korvalen_words); or return
    printf '%s\n' $$column[1][$at]
end

# The words of the given place.
function __korvalen_placed --argument-names place
    for at in (seq (count $__korvalen_words))
        test $__korvalen_places[$at] = $place; and printf '%s\n' $__korvalen_words[$at]
    end
end

# The option among the rest of the arguments that the word $word is: the
# option itself, a long one also as "--option=value", a short one any word
# that begins with its two characters, the letter in either case.
function __korvalen_option_in --argument-names word
    for candidate in $argv[2..-1]
        if string match -q -- '--*' $candidate
            if test "$word" = $candidate; or string match -q -- "$candidate=*" "$word"
                printf "%s\n" $candidate
                return
            end
        else if contains -- (string sub -l 2 -- "$word") $candidate (string upper -- $candidate)
            printf "%s\n" $candidate
            return
        end
    end
end

# The directory korvalen works in that the word $word enters from the
# directory $base (empty for the current one, else ending in "/"): a
# leading "~" the home directory.
function __korvalen_entered --argument-names word base
    string match -q -- '~' "$word"; or string match -q -- '~/*' "$word"
    and set word $HOME(string sub -s 2 -- $word)
    string match -q -- '/*' "$word"; or set word "$base$word"
    printf '%s/\n' (string replace -r '/$' '' -- "$word")
end

# The names of the kind $kind, in the directory korvalen works in ($base).
function __korvalen_offer --argument-names kind base
    set -l at (contains -i -- $kind $__korvalen_kinds); or return
    set -l how (string split ' ' -- $__korvalen_kind_names[$at])
    switch $how[1]
        case bare whole
            __korvalen_names "$base" $how
        case windows
            __korvalen_windows
    end
end

# Walks the words before the one being typed: the words that may stand
# before the command, the command (the batch run when the first other word
# names none), its options with their arguments and its operands, and the
# directory korvalen will work in. Then offers the argument of the word
# before, or the options that may follow with what they do, or the names of
# the operand in its turn.
function __korvalen_candidates
    set -l words (commandline -opc)
    set -l before (__korvalen_placed before)
    set -l commands (__korvalen_placed command)
    set -l row korvalen
    set -l in_place 1
    set -l given
    set -l argument ''
    set -l entering ''
    set -l base ''
    set -l operand 0
    for current in $words[2..-1]
        if test -n "$argument"
            test -n "$entering"; and set base (__korvalen_entered "$current" "$base")
            set argument ''
            set entering ''
            continue
        end
        set -l option
        if test -n "$in_place"
            set option (__korvalen_option_in $current $before)
            if test -n "$option"
                set -a given $option
            else
                set in_place ''
                set option (__korvalen_option_in $current $commands)
                test -n "$option"; and set row $option
            end
        end
        if test -z "$option"
            set option (__korvalen_option_in $current (string split ' ' -- (__korvalen_column __korvalen_follows $row)) $before)
        end
        if test -n "$option"
            if test "$current" = $option; or not string match -q -- '--*' $option
                set argument (__korvalen_column __korvalen_arguments $option)
                contains -- $option $__korvalen_entering; and set entering 1
            else if contains -- $option $__korvalen_entering
                set base (__korvalen_entered (string replace -r '^[^=]*=' '' -- "$current") "$base")
            end
        else if not string match -q -- '-*' $current
            set operand (math $operand + 1)
        end
    end
    if test -n "$argument"
        __korvalen_offer $argument "$base"
    else if string match -q -- '-*' (commandline -ct)
        set -l options
        if test -n "$in_place"
            set options $commands (string split ' ' -- (__korvalen_column __korvalen_follows korvalen))
            for option in $given
                set -a options (string split ' ' -- (__korvalen_column __korvalen_follows $option))
            end
        else
            set options (string split ' ' -- (__korvalen_column __korvalen_follows $row))
            set given
        end
        set -l offered
        for option in $options
            contains -- $option $given $offered; or set -a offered $option
        end
        for option in $offered
            printf '%s\t%s\n' $option (__korvalen_column __korvalen_descriptions $option)
        end
    else
        set -l kinds (string split ' ' -- (__korvalen_column __korvalen_operands $row))
        set -l kind
        if test $operand -lt (count $kinds)
            set kind $kinds[(math $operand + 1)]
        else if string match -q -- '*...' "$kinds[-1]"
            set kind $kinds[-1]
        end
        test -n "$kind"; and __korvalen_offer (string replace -r '\.\.\.$' '' -- $kind) "$base"
    end
end

complete -c korvalen -f -a '(__korvalen_candidates)'
