# fish completion for korvalen, as its bash completion: the options; after
# -t the templates (.mct), after -s and for the target modes the mode files
# (.mod), after --show the modes and templates, after --diff two modes,
# after --set the template windows' names (each with its "=") and then the
# modes and templates, after --set-from a table (.csv), nothing after
# --history and --undo (a run's number); and the directories on the way. Where korvalen adds the extension itself, a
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
# source, a name for --show, --diff or --set, a window, a table, or nothing
# more.
function __korvalen_word
    set -l words (commandline -opc)
    if test "$words[-1]" = --set
        echo window
        return
    end
    switch "$words[2]"
        case --show
            echo show
            return
        case --set
            echo set
            return
        case --set-from
            test (count $words) -le 2; and echo table; or echo none
            return
        case --diff
            test (count $words) -le 3; and echo diff; or echo none
            return
        case --history --undo
            echo none
            return
    end
    # An option is known by its first two characters, the letter in either case.
    if test (count $words) -ge 2; and string match -qri -- '^-t' $words[-1]
        echo template
    else if test (count $words) -ge 2; and string match -qri -- '^-s' $words[-1]
        echo source
    else if test (count $words) -eq 1
        echo first
    else
        echo target
    end
end

complete -c korvalen -f
complete -c korvalen -n 'contains (__korvalen_word) first target' -a '(__korvalen_names bare mod)'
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

set -l options -n 'contains (__korvalen_word) first target'
complete -c korvalen $options -s d -d 'batch run, no menu'
complete -c korvalen $options -l dry-run -d 'batch run that only tells what would change'
complete -c korvalen $options -l no-undo -d 'no journal entry, so no undo'
complete -c korvalen $options -s t -d 'the template'
complete -c korvalen $options -s s -d 'the source mode'
complete -c korvalen $options -s h -l help -d 'the usage text'
complete -c korvalen $options -l version -d 'the version'
# The commands named by a long option: the first argument only.
complete -c korvalen -n 'test (__korvalen_word) = first' -l show -d 'what modes and templates hold'
complete -c korvalen -n 'test (__korvalen_word) = first' -l diff -d 'how two modes differ'
complete -c korvalen -n 'test (__korvalen_word) = first' -l set -d 'write WINDOW=VALUE into files'
complete -c korvalen -n 'test (__korvalen_word) = first' -l set-from -d 'write the values of a table'
complete -c korvalen -n 'test (__korvalen_word) = first' -l history -d 'the recorded runs, newest first'
complete -c korvalen -n 'test (__korvalen_word) = first' -l undo -d 'put back what a run wrote'
