#!/usr/bin/env bash
# The program's command line: a table of arguments with what they print
# on standard output and standard error and the exit status. None of them
# needs a display; the game runs with none, so an argument that went on to
# open a window ends in "cannot open a window" (status 1) instead.
#
#   tests/options/options_test.sh PATH/TO/zorukaminan PATH/TO/VERSION
set -u

GAME=${1:?usage: options_test.sh PATH/TO/zorukaminan PATH/TO/VERSION}
VERSION=$(head -n 1 "${2:?}")
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
failures=0
cases=0

# The usage --help prints: its first line, then the options, the keys the
# window takes and the manual page, in that order.
USAGE="@usage"
usage_ok() {
    local text=$1 part
    [ "$(head -n 1 <<<"$text")" = "Usage: zorukaminan [--fullscreen]" ] || return 1
    for part in --fullscreen --help --version "Down arrow" "F11, Alt+Enter" "man 6 zorukaminan"; do
        grep -qF -- "$part" <<<"$text" || return 1
        text=${text#*"$part"}
    done
}

# check STATUS STDOUT STDERR -- ARGUMENTS...: the game run with the
# arguments exits with STATUS and prints exactly STDOUT and STDERR (each
# without its last newline; USAGE for the usage).
check() {
    local status=$1 want_out=$2 want_err=$3 got out err why=
    shift 4
    cases=$((cases + 1))
    # No display of any kind: no X, and no Wayland socket where SDL would
    # look for one by default.
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$DIR" \
        "$GAME" "$@" >"$DIR/out" 2>"$DIR/err"
    got=$?
    out=$(cat "$DIR/out")
    err=$(cat "$DIR/err")
    [ "$got" -eq "$status" ] || why+=" exit status $got, expected $status;"
    if [ "$want_out" = "$USAGE" ]; then
        usage_ok "$out" || why+=" standard output is not the usage;"
    else
        [ "$out" = "$want_out" ] || why+=" standard output is not '$want_out';"
    fi
    [ "$err" = "$want_err" ] || why+=" standard error is not '$want_err';"
    if [ -n "$why" ]; then
        failures=$((failures + 1))
        printf 'FAIL: zorukaminan%s:%s\n  stdout: %s\n  stderr: %s\n' "$(printf ' [%s]' "$@")" "$why" \
            "$(head -c 300 <<<"$out")" "$(head -c 300 <<<"$err")"
    fi
}

bad() { printf "zorukaminan: %s '%s' (see zorukaminan --help)" "$1" "$2"; }
NO_WINDOW="zorukaminan: cannot open a window: no display to show it on"

#     status  stdout                 stderr                                   -- arguments
check 0 "zorukaminan $VERSION"       ""                                       -- --version
check 0 "$USAGE"                     ""                                       -- --help
check 0 "$USAGE"                     ""                                       -- --help --version
check 0 "$USAGE"                     ""                                       -- --version --help --fullscreen
check 2 ""                           "$(bad "unknown option" --bogus)"        -- --bogus
check 2 ""                           "$(bad "unknown option" -h)"             -- -h
check 2 ""                           "$(bad "unknown option" --fullscreen=yes)" -- --fullscreen=yes
check 2 ""                           "$(bad "unknown option" --Help)"         -- --Help
check 2 ""                           "$(bad "unexpected argument" file.txt)"  -- file.txt
check 2 ""                           "$(bad "unexpected argument" "")"        -- ""
# Refused wherever it stands, before --help answers.
check 2 ""                           "$(bad "unknown option" --bogus)"        -- --help --bogus
check 2 ""                           "$(bad "unknown option" --bogus)"        -- --fullscreen --bogus
# On one line whatever the argument holds.
check 2 ""                           "$(bad "unknown option" "--a?b")"        -- $'--a\nb'
# Taken as meant: the game goes on to open its window, and without a
# display it says so.
check 1 ""                           "$NO_WINDOW"                             -- --fullscreen
check 1 ""                           "$NO_WINDOW"                             --

# An answer that cannot be written is an error, not silence.
if [ -w /dev/full ]; then
    cases=$((cases + 1))
    "$GAME" --version >/dev/full 2>"$DIR/err"
    got=$?
    if [ "$got" -ne 1 ] || [ "$(cat "$DIR/err")" != "zorukaminan: cannot write to standard output" ]; then
        failures=$((failures + 1))
        echo "FAIL: zorukaminan --version >/dev/full: exit status $got, stderr: $(cat "$DIR/err")"
    fi
fi

echo "options_test: $((cases - failures)) of $cases command lines as expected"
[ "$failures" -eq 0 ]
