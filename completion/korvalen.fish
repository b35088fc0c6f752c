# fish completion for korvalen, as its bash completion: the options; after
# -t the templates (.mct), after -s and for the target modes the mode files
# (.mod), after --show the modes and templates, after --diff two modes,
# after --set the template windows' names (each with its "=") and then the
# modes and templates, after --set-from a table (.csv), nothing but options after --history
# (--json) and --undo (a run's number), directories after --directory; the
# commands also past --dry-run, --no-undo and --directory DIR; and the directories on the way. Where korvalen adds the extension itself, a
# file whose extension is not in lower case is offered without it (MODE1.MOD
# as MODE1), since korvalen would take "MODE1.MOD" for another name.

# The directory part $rest (empty or ending in "/") as korvalen finds it:
# each directory as typed when it is there, else the first, in byte order,
# whose name differs only in case.
function __korvalen_directories_on_disk --argument-names rest
    set -l found ''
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
# any case, and its directories; "bare" leaves off an extension that is
# not in lower case, "whole" keeps every name whole. The directory part is
# offered as typed, its quotes and escapes taken off.
function __korvalen_names --argument-names form
    set -l typed (commandline -ct | string unescape); or set typed (commandline -ct)
    set -l typed_dir (string match -r '.*/' -- "$typed"); or set typed_dir ''
    set -l dir (__korvalen_directories_on_disk $typed_dir)
    set -l skip (math (string length -- "$dir") + 1)
    for extension in $argv[2..-1]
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

# The template windows, as korvalen --show names them, each with the "="
# its value follows.
function __korvalen_windows
    set -l names 'Windows, Spot Planes, Quality' 'Axis Indicator' \
        'Full Screen Tower View' 'Titles on Windows' 'Shader' 'Stars' 'Clouds' \
        'Winds' 'Ground Texture' 'Crash Detect' 'Sound' 'Pause' \
        'Auto Coordination' 'Smoke Trail' 'Control Position Indicator' \
        'Realism (& effects)' 'Reliability' 'Control Panel Instruments' \
        'Mouse Sensitivities' 'Joystick Sensitivities' 'Keyboard Sensitivities' \
        'Air Traffic Control Comm.' 'Elevator Trim' 'Control Positions' \
        'NAV 1 Frequency' 'NAV 2 Frequency' 'OBI 1 Radial' 'OBI 2 Radial' \
        'COM Radio Frequency' 'ADF Frequency Code' 'Transponder Code' \
        'Nav / Inst Lights' 'Magnetos'
    printf '%s=\n' $names
end

# What the word being typed is: an option or a target, a template, a
# source, a name for --show, --diff or --set, a window, a table, a
# directory, or nothing more. The command is the first word past --dry-run,
# --no-undo, --json and --directory DIR, which may stand before it ("first"
# where it is being typed, "dry-first" after --dry-run).
function __korvalen_word
    set -l words (commandline -opc)
    if test "$words[-1]" = --directory
        echo directory
        return
    end
    if test "$words[-1]" = --set
        echo window
        return
    end
    set -l at 2
    set -l dry ''
    while test $at -le (count $words)
        switch $words[$at]
            case --dry-run
                set dry dry-
            case --no-undo --json '--directory=*'
            case --directory
                set at (math $at + 1)
            case '*'
                break
        end
        set at (math $at + 1)
    end
    if test $at -gt (count $words)
        echo {$dry}first
        return
    end
    set -l after (math (count $words) - $at)
    switch "$words[$at]"
        case --show
            echo show
            return
        case --set
            echo set
            return
        case --set-from
            test $after -eq 0; and echo table; or echo table-done
            return
        case --diff
            test $after -le 1; and echo diff; or echo diff-done
            return
        case --history
            echo history
            return
        case --undo
            echo none
            return
    end
    # An option is known by its first two characters, the letter in either case.
    if string match -qri -- '^-t' $words[-1]
        echo template
    else if string match -qri -- '^-s' $words[-1]
        echo source
    else
        echo target
    end
end

complete -c korvalen -f
complete -c korvalen -n 'contains (__korvalen_word) first dry-first target' -a '(__korvalen_names bare mod)'
complete -c korvalen -n 'test (__korvalen_word) = directory' -a '(__korvalen_names whole)'
complete -c korvalen -n 'test (__korvalen_word) = template' -a '(__korvalen_names bare mct)'
complete -c korvalen -n 'test (__korvalen_word) = source' -a '(__korvalen_names bare mod)'
complete -c korvalen -n 'contains (__korvalen_word) show set' -a '(__korvalen_names whole mod mct)'
complete -c korvalen -n 'test (__korvalen_word) = window' -a '(__korvalen_windows)'
complete -c korvalen -n 'test (__korvalen_word) = table' -a '(__korvalen_names whole csv)'
complete -c korvalen -n 'test (__korvalen_word) = show' -l json -d 'one JSON document'
complete -c korvalen -n 'test (__korvalen_word) = show' -l csv -d 'a table of the mode files'
complete -c korvalen -n 'test (__korvalen_word) = set' -l set -d 'one more WINDOW=VALUE'
complete -c korvalen -n 'test (__korvalen_word) = set' -l dry-run -d 'only tell what would be set'
complete -c korvalen -n 'test (__korvalen_word) = set' -l json -d 'one JSON document'
complete -c korvalen -n 'test (__korvalen_word) = diff' -a '(__korvalen_names whole mod)'
complete -c korvalen -n 'contains (__korvalen_word) diff diff-done history' -l json -d 'one JSON document'
complete -c korvalen -n 'contains (__korvalen_word) table table-done' -l dry-run -d 'only tell what would be set'
complete -c korvalen -n 'contains (__korvalen_word) table table-done' -l json -d 'one JSON document'
complete -c korvalen -n 'test (__korvalen_word) = dry-first' -l json -d 'one JSON document'

set -l options -n 'contains (__korvalen_word) first dry-first target'
complete -c korvalen $options -s d -d 'batch run, no menu'
complete -c korvalen -n 'contains (__korvalen_word) first target' -l dry-run -d 'batch run that only tells what would change'
complete -c korvalen $options -l no-undo -d 'no journal entry, so no undo'
complete -c korvalen $options -l directory -d 'work in DIR, as if started there'
complete -c korvalen $options -s t -d 'the template'
complete -c korvalen $options -s s -d 'the source mode'
complete -c korvalen $options -s h -l help -d 'the usage text'
complete -c korvalen $options -l version -d 'the version'
# The commands named by a long option: the first argument only.
set -l first -n 'contains (__korvalen_word) first dry-first'
complete -c korvalen $first -l show -d 'what modes and templates hold'
complete -c korvalen $first -l diff -d 'how two modes differ'
complete -c korvalen $first -l set -d 'write WINDOW=VALUE into files'
complete -c korvalen $first -l set-from -d 'write the values of a table'
complete -c korvalen $first -l history -d 'the recorded runs, newest first'
complete -c korvalen $first -l undo -d 'put back what a run wrote'
