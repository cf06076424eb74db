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
# A scripted player keeps both games busy: it clicks each window in turn
# (each click a shot, or a new game on the title), every 0.2 s, and clicks
# OK on a game-over box. The load average is printed with the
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
# Wine's processes of our prefix, but the game: Wine's programs that carry
# its WINEPREFIX.
wine_helpers() {
    local environ pid
    for environ in /proc/[0-9]*/environ; do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        [ "$pid" = "$WINE_PID" ] && continue
        [[ "$(readlink "/proc/$pid/exe" 2>/dev/null)" == /usr/lib/wine/* ]] || continue
        { tr '\0' '\n' <"$environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && echo "$pid"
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
# The shown top-level window named $1 of class $2. (xdotool cannot match
# a name set as UTF-8 text, as SDL sets them; xwininfo reads them.)
shown_of() {
    local id
    for id in $(xwininfo -root -children 2>/dev/null | awk -v key=" \"$1\": (\"$2\" " 'index($0, key) { print $1 }'); do
        e2e_viewable "$id" && { echo "$id"; return 0; }
    done
    return 0
}
TITLE="ゾルカミナン　ｖｅｒ1.00"
WINE_WIN=
for _ in $(seq 300); do
    WINE_WIN=$(shown_of "$TITLE" zorukaminan.exe)
    [ -n "$WINE_WIN" ] && break
    kill -0 "$WINE_PID" 2>/dev/null || e2e_fail "the Windows game exited: $(cat "$E2E_DIR/wine.err")"
    sleep 0.1
done
[ -n "$WINE_WIN" ] || e2e_fail "the Windows game's window did not open"

# The game-over box of the game whose window class is $1, if it is shown.
box_of() { shown_of "GAME OVER" "$1"; }

# The middle of window $1 on the screen, "X Y".
middle_of() {
    local x y w h
    read -r x y w h < <(e2e_geometry "$1")
    echo "$((x + w / 2)) $((y + h / 2))"
}

# One turn of the player at the game in window $1 (class $2): a shot, or
# a click on its box's OK. The shot is a click on the window (the left button is the
# Down arrow, and on the title it starts a game): the pointer reaches either
# window without the keyboard's focus moving, which Wine takes a moment to
# follow.
declare -A BOXES_CLOSED=([zorukaminan]=0 [zorukaminan.exe]=0)
turn() {
    local box x y w h
    box=$(box_of "$2")
    if [ -n "$box" ]; then
        # Its OK button, centred in its bottom strip.
        read -r x y w h < <(e2e_geometry "$box")
        xdotool mousemove $((x + w / 2)) $((y + h - 30)) click 1
        BOXES_CLOSED[$2]=$((BOXES_CLOSED[$2] + 1))
    else
        # shellcheck disable=SC2046  # "X Y"
        xdotool mousemove $(middle_of "$1") click 1
    fi
}

# A few seconds of play before the figures start: Wine's helpers settle.
play_until() {
    while [ $SECONDS -lt "$1" ]; do
        turn "$NATIVE_WIN" zorukaminan
        turn "$WINE_WIN" zorukaminan.exe
        sleep 0.2
    done
}
play_until $((SECONDS + 3))

mapfile -t HELPERS < <(wine_helpers)
SERVER_PID=
for pid in "${HELPERS[@]}"; do
    [[ "$(readlink "/proc/$pid/exe" 2>/dev/null)" == */wineserver* ]] && SERVER_PID=$pid
done
XVFB_PID=$E2E_XVFB_PID
start=$EPOCHREALTIME
n0=$(ticks_of "$NATIVE_PID")
w0=$(ticks_of "$WINE_PID")
h0=$(ticks_of "${HELPERS[@]}")
declare -A HELPER_START
for pid in "${HELPERS[@]}"; do HELPER_START[$pid]=$(ticks_of "$pid"); done
s0=$(ticks_of "$SERVER_PID")
x0=$(ticks_of "$XVFB_PID")
BOXES_CLOSED=([zorukaminan]=0 [zorukaminan.exe]=0)
play_until $((SECONDS + SECONDS_OF_PLAY))
n1=$(ticks_of "$NATIVE_PID")
w1=$(ticks_of "$WINE_PID")
h1=$(ticks_of "${HELPERS[@]}")
s1=$(ticks_of "$SERVER_PID")
x1=$(ticks_of "$XVFB_PID")
end=$EPOCHREALTIME
kill -0 "$NATIVE_PID" 2>/dev/null || e2e_fail "the Linux game exited: $(cat "$E2E_DIR/native.err")"
kill -0 "$WINE_PID" 2>/dev/null || e2e_fail "the Windows game exited: $(cat "$E2E_DIR/wine.err")"

hz=$(getconf CLK_TCK)
# Each of Wine's processes that used a tick: its program and CPU seconds.
HELPER_ROWS=
for pid in "${HELPERS[@]}"; do
    used=$(($(ticks_of "$pid") - HELPER_START[$pid]))
    [ "$used" -gt 0 ] || continue
    name=$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | sed 's/\([.]exe\).*/\1/; s/ *$//; s/.*[\\/]//')
    HELPER_ROWS+="$name=$used;"
done
awk -v hz="$hz" -v s="$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" -v n=$((n1 - n0)) -v w=$((w1 - w0)) -v h=$((h1 - h0)) -v ws=$((s1 - s0)) \
    -v x=$((x1 - x0)) -v games="${BOXES_CLOSED[zorukaminan]} and ${BOXES_CLOSED[zorukaminan.exe]}" -v rows="$HELPER_ROWS" -v load="$(cut -d ' ' -f 1-3 /proc/loadavg)" -v helpers=${#HELPERS[@]} '
    function row(name, t) { printf "| %-44s | %8.2f | %9.1f %% |\n", name, t / hz, 100 * t / hz / s }
    BEGIN {
        printf "%.1f s of play, both games at once on one Xvfb; load average %s\n", s, load
        printf "game-over boxes clicked away: %s (Linux and Windows build)\n\n", games
        print "| process | CPU s | of one core |"
        print "| --- | ---: | ---: |"
        row("the Linux build (zorukaminan)", n)
        row("the Windows build under Wine (zorukaminan.exe)", w)
        row("Wine'\''s own processes (" helpers ")", h)
        row("  of which wineserver", ws)
        n_rows = split(rows, parts, ";")
        for (i = 1; i <= n_rows; i++) {
            if (parts[i] == "" || parts[i] ~ /^wineserver/) continue
            split(parts[i], kv, "=")
            if (!(kv[1] in used)) order[++n_names] = kv[1]
            used[kv[1]] += kv[2]
        }
        for (i = 1; i <= n_names; i++) row("  of which " order[i], used[order[i]])
        row("the Windows build with Wine'\''s processes", w + h)
        row("Xvfb (both games)", x)
        if (n > 0) printf "\nthe Windows build under Wine costs %.1f x the Linux build (%.1f x with Wine'\''s processes)\n", w / n, (w + h) / n
    }'
