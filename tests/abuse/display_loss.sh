#!/usr/bin/env bash
# The X server going away under the game: stopped (SIGTERM, as at the end of
# a session) or killed outright (SIGKILL, as in a crash), on the title, in
# play, with a key held and behind the game-over box. Each time the game
# must end within 2 s with exactly one line on stderr saying it lost the
# display, and a non-zero status: no hang, no crash, no sanitizer report.
#
#   tests/abuse/display_loss.sh PATH/TO/zorukaminan PATH/TO/x_poke
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$HERE/lib.sh"

e2e_need_tools

LIMIT_MS=2000

at_title() { :; }

in_play() {
    xdotool windowfocus "$WIN"
    xdotool key space
    xdotool keydown Down
    sleep 0.15
    xdotool keyup Down
    sleep 0.3
}

charging() {
    in_play
    xdotool keydown Down
    sleep 0.3
}

at_game_over() {
    xdotool windowfocus "$WIN"
    xdotool key space
    abuse_play_to_game_over "$1" 60
}

# name | moment | signal to the X server
CASES=(
    "title_server_stopped|at_title|TERM"
    "play_server_killed|in_play|KILL"
    "charging_server_killed|charging|KILL"
    "game_over_box_server_stopped|at_game_over|TERM"
    "game_over_box_server_killed|at_game_over|KILL"
)

for row in "${CASES[@]}"; do
    IFS='|' read -r name moment signal <<<"$row"
    e2e_start_xvfb
    abuse_start "$name"
    "$moment" "$name"
    kill -0 "$E2E_GAME_PID" 2>/dev/null || e2e_fail "$name: the game exited before the server went: $(cat "$GAME_ERR")"
    start=$(abuse_now_ms)
    kill -"$signal" "$E2E_XVFB_PID"
    wait "$E2E_XVFB_PID" 2>/dev/null
    E2E_XVFB_PID=
    abuse_wait_exit "$name" "$LIMIT_MS" "$start"

    reports=$(abuse_reports "$GAME_ERR")
    [ -z "$reports" ] || e2e_fail "$name: a sanitizer report: $reports"
    [ "$GAME_STATUS" -ne 0 ] || e2e_fail "$name: exit status 0 with the display lost"
    # Beyond 128 the game died of a signal: a crash, not an ending.
    [ "$GAME_STATUS" -lt 128 ] || e2e_fail "$name: the game died of signal $((GAME_STATUS - 128))"
    lines=$(wc -l <"$GAME_ERR")
    first=$(head -n 1 "$GAME_ERR")
    [ "$lines" -eq 1 ] || e2e_fail "$name: $lines lines on stderr, expected one: $(head -c 2000 "$GAME_ERR")"
    case "$first" in
    "zorukaminan: lost the display"*) ;;
    *) e2e_fail "$name: stderr says '$first'" ;;
    esac
    printf 'display_loss: %-32s status %d after %4d ms: %s\n' "$name" "$GAME_STATUS" "$GAME_MS" "$first"
done

echo "display_loss: the game ended with one line each time the server went: passed"
