#!/usr/bin/env bash
# The game on a Wayland desktop that has no seat (no keyboard, no pointer):
# weston's headless backend as it comes. SDL 2.26 would crash in SDL_Init
# there; the game says in one line that it cannot open a window, and why,
# and exits with status 1: asked for Wayland by name, and left to choose
# with no X display beside it.
#
#   no_seat_e2e.sh GAME
set -u

GAME=${1:?usage: no_seat_e2e.sh GAME}
WL_HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$WL_HERE/lib.sh"

WL_KIND=weston
wl_workdir
wl_start_weston 1 640 480 -

expect_refusal() {
    local name=$1 status lines
    shift
    timeout -k 5 20 env -u DISPLAY "$@" "$GAME" 2>"$WL_DIR/$name.err"
    status=$?
    lines=$(wc -l <"$WL_DIR/$name.err")
    [ $status -eq 1 ] || e2e_fail "$name: exit status $status, expected 1: $(cat "$WL_DIR/$name.err")"
    [ "$lines" -eq 1 ] || e2e_fail "$name: $lines lines on stderr, expected one: $(cat "$WL_DIR/$name.err")"
    grep -q '^zorukaminan: cannot open a window: the Wayland desktop has no seat' "$WL_DIR/$name.err" ||
        e2e_fail "$name: the message does not say why: $(cat "$WL_DIR/$name.err")"
}

expect_refusal named SDL_VIDEODRIVER=wayland
expect_refusal chosen -u SDL_VIDEODRIVER
echo "no_seat_e2e: without a seat the game says so in one line and exits with 1: passed"
