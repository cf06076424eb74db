#!/usr/bin/env bash
# What the game costs in play as a Windows program under Wine, beside the
# Linux build, both on one private Xvfb at the same time: the CPU time of
# each game's process, of Wine's own processes (wineserver, explorer and
# the services a prefix runs) and of the X server they share, over SECONDS
# of play. A measurement, not a test: it prints a table and exits 0
# whenever both games ran.
#
#   bench/windows_cpu.sh BUILD_DIR BUILD_WINDOWS_DIR [SECONDS]
#
# A scripted player keeps both games busy: it taps the Down arrow in each
# window in turn (each tap a shot), every 0.2 s, closes a game-over box with
# Return and starts the next game. The load average is printed with the
# figures: on a machine busy with other work they say little.
set -u

NATIVE=${1:?usage: windows_cpu.sh BUILD_DIR BUILD_WINDOWS_DIR [SECONDS]}
WINDOWS=${2:?usage: windows_cpu.sh BUILD_DIR BUILD_WINDOWS_DIR [SECONDS]}
SECONDS_OF_PLAY=${3:-20}
[[ "$SECONDS_OF_PLAY" =~ ^[0-9]+$ ]] || { echo "windows_cpu: SECONDS must be a whole number" >&2; exit 2; }
NATIVE_GAME=$(cd "$NATIVE/bin" && pwd)/zorukaminan
WINDOWS_GAME=$(cd "$WINDOWS/bin" && pwd)/zorukaminan.exe
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../tests/e2e/lib.sh
. "$HERE/../tests/e2e/lib.sh"
e2e_need_tools wine wineboot wineserver
[ -x "$NATIVE_GAME" ] && [ -f "$WINDOWS_GAME" ] || e2e_fail "build $NATIVE and $WINDOWS first"

e2e_workdir
E2E_SCREEN=1280x1024x24
export WINEPREFIX=$E2E_DIR/wine WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
NATIVE_PID=
cpu_finish() {
    local status=$?
    [ -n "$NATIVE_PID" ] && kill "$NATIVE_PID" 2>/dev/null && wait "$NATIVE_PID" 2>/dev/null
    [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null
    (exit $status)
    e2e_finish
}
trap cpu_finish EXIT

e2e_start_xvfb
wineboot -i >/dev/null 2>&1 || e2e_fail "wineboot failed"
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1

# Clock ticks of CPU (user + system) of the processes $@.
ticks_of() {
    local pid total=0
    for pid in "$@"; do
        [ -r "/proc/$pid/stat" ] || continue
        total=$((total + $(sed 's/^.*) //' "/proc/$pid/stat" | awk '{ print $12 + $13 }')))
    done
    echo "$total"
}
# Wine's processes of our prefix, but the game: they carry its WINEPREFIX.
wine_helpers() {
    local environ pid
    for environ in /proc/[0-9]*/environ; do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        [ "$pid" = "$WINE_PID" ] && continue
        tr '\0' '\n' <"$environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && echo "$pid"
    done
}

"$NATIVE_GAME" 2>"$E2E_DIR/native.err" &
NATIVE_PID=$!
E2E_GAME_PID=$NATIVE_PID
NATIVE_WIN=$(e2e_wait_game_window "$E2E_DIR/native.err") || exit 1
# Side by side, not one over the other: a covered window costs the X
# server less to draw.
xdotool windowmove "$NATIVE_WIN" 20 20
wine "$WINDOWS_GAME" 2>"$E2E_DIR/wine.err" &
WINE_PID=$!
WINE_WIN=
for _ in $(seq 300); do
    WINE_WIN=$(xdotool search --classname '^zorukaminan\.exe$' 2>/dev/null | head -n 1)
    [ -n "$WINE_WIN" ] && e2e_viewable "$WINE_WIN" && break
    kill -0 "$WINE_PID" 2>/dev/null || e2e_fail "the Windows game exited: $(cat "$E2E_DIR/wine.err")"
    sleep 0.1
done
[ -n "$WINE_WIN" ] || e2e_fail "the Windows game's window did not open"

# The game-over box of the game whose window class is $1, if it is shown.
box_of() { xdotool search --all --name '^GAME OVER$' --classname "$1" 2>/dev/null | head -n 1; }

# One turn of the player at the game in window $1 (class $2): a shot, or
# the box closed and the next game started.
turn() {
    local box
    box=$(box_of "$2")
    if [ -n "$box" ]; then
        xdotool windowfocus "$box" key Return
        xdotool windowfocus "$1" key space
    else
        xdotool windowfocus "$1" key Down
    fi
}

for win in "$NATIVE_WIN" "$WINE_WIN"; do xdotool windowfocus "$win" key space; done
# A few seconds of play before the figures start: Wine's helpers settle.
play_until() {
    while [ $SECONDS -lt "$1" ]; do
        turn "$NATIVE_WIN" '^zorukaminan$'
        turn "$WINE_WIN" '^zorukaminan\.exe$'
        sleep 0.2
    done
}
play_until $((SECONDS + 3))

mapfile -t HELPERS < <(wine_helpers)
XVFB_PID=$E2E_XVFB_PID
start=$(date +%s.%N)
n0=$(ticks_of "$NATIVE_PID")
w0=$(ticks_of "$WINE_PID")
h0=$(ticks_of "${HELPERS[@]}")
x0=$(ticks_of "$XVFB_PID")
play_until $((SECONDS + SECONDS_OF_PLAY))
n1=$(ticks_of "$NATIVE_PID")
w1=$(ticks_of "$WINE_PID")
h1=$(ticks_of "${HELPERS[@]}")
x1=$(ticks_of "$XVFB_PID")
end=$(date +%s.%N)
kill -0 "$NATIVE_PID" 2>/dev/null || e2e_fail "the Linux game exited: $(cat "$E2E_DIR/native.err")"
kill -0 "$WINE_PID" 2>/dev/null || e2e_fail "the Windows game exited: $(cat "$E2E_DIR/wine.err")"

hz=$(getconf CLK_TCK)
awk -v hz="$hz" -v s="$(echo "$end - $start" | bc)" -v n=$((n1 - n0)) -v w=$((w1 - w0)) -v h=$((h1 - h0)) \
    -v x=$((x1 - x0)) -v load="$(cut -d ' ' -f 1-3 /proc/loadavg)" -v helpers=${#HELPERS[@]} '
    function row(name, t) { printf "| %-44s | %8.2f | %9.1f %% |\n", name, t / hz, 100 * t / hz / s }
    BEGIN {
        printf "%.1f s of play, both games at once on one Xvfb; load average %s\n\n", s, load
        print "| process | CPU s | of one core |"
        print "| --- | ---: | ---: |"
        row("the Linux build (zorukaminan)", n)
        row("the Windows build under Wine (zorukaminan.exe)", w)
        row("Wine'\''s own processes (" helpers ", wineserver among them)", h)
        row("the Windows build with Wine'\''s processes", w + h)
        row("Xvfb (both games)", x)
        if (n > 0) printf "\nthe Windows build under Wine costs %.1f x the Linux build (%.1f x with Wine'\''s processes)\n", w / n, (w + h) / n
    }'
