#!/usr/bin/env bash
# The game closed from outside at different moments of play, on a private X
# server: by its window's close button (the WM_DELETE_WINDOW message a window
# manager sends), or by SIGTERM as a desktop does at log-out. Each close must
# end the program with status 0 within 2 s and without a word on stderr, a
# sanitizer report included. The game-over box's own close must close only
# the box.
#
#   tests/abuse/window_close.sh PATH/TO/zorukaminan PATH/TO/x_poke
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$HERE/lib.sh"

e2e_need_tools
e2e_start_xvfb

LIMIT_MS=2000
START_RED=255,66,66  # the START pocket's wings and letters
ORANGE=255,128,0     # the title word

# ---- the moments --------------------------------------------------------------
at_title() { :; }

in_play() {
    xdotool windowfocus "$WIN"
    xdotool key space
    xdotool key Down
    sleep 0.1
    xdotool keydown Down
    sleep 0.15
    xdotool keyup Down
    sleep 0.2
}

# The close comes while the Down arrow is held, charging a shot.
charging() {
    in_play
    xdotool keydown Down
    sleep 0.3
}

# Shots of random charge until the reels are seen turning (a few seconds at
# most, usually); a game that ends first is closed with Return and another
# started. While the reels turn, the START pocket shows its closed wings,
# which have more red (425 pixels) than the open ones (365); a ball passing
# over the pocket only ever hides red. A spin lasts about a second, which
# a screenshot now and then can miss on a busy machine, so x_poke watches
# the pocket's row all along.
in_spin() {
    local box watch_pid
    xdotool windowfocus "$WIN"
    xdotool key space
    "$POKE" watch "$WIN" 90 0 230 "$GW" 32 "$START_RED" 381 2>"$E2E_DIR/$1.watch.err" &
    watch_pid=$!
    while kill -0 "$watch_pid" 2>/dev/null; do
        xdotool keydown Down
        sleep "0.0$((RANDOM % 9 + 1))"
        xdotool keyup Down
        box=$(e2e_window_named "GAME OVER")
        if [ -n "$box" ]; then
            xdotool windowfocus "$box"
            xdotool key Return
            e2e_wait_gone "GAME OVER" 10 || e2e_fail "spin: Return did not close the box"
            xdotool windowfocus "$WIN"
            xdotool key space
        fi
    done
    wait "$watch_pid" ||
        e2e_fail "spin: the reels were never seen turning in 90 s of play: $(cat "$E2E_DIR/$1.watch.err")"
}

# The game stopped for two seconds in play (a suspended process, a machine
# that stalled), then let go on: the ticks go on from where they were, and
# the close comes after.
after_a_stall() {
    in_play
    kill -STOP "$E2E_GAME_PID"
    sleep 2
    kill -CONT "$E2E_GAME_PID"
    e2e_wait_change stall "$GX" "$GY" "$GW" "$GH" || e2e_fail "$1: the playfield stands still after the stall"
}

# The close comes while keys pour in (a short storm from x_poke, left to end
# by itself so that it lets go of every key it holds). Closing while the
# loop is woken by event after event once ended the game with an X error
# now and then, so this moment is taken several times.
STORM_PID=
in_storm() {
    xdotool windowfocus "$WIN"
    xdotool key space
    "$POKE" storm 2 "$RANDOM" >/dev/null 2>"$E2E_DIR/$1.storm.err" &
    STORM_PID=$!
    sleep "0.$((RANDOM % 9 + 3))"
}

at_game_over() {
    xdotool windowfocus "$WIN"
    xdotool key space
    abuse_play_to_game_over "$1" 60
}

# ---- the closes ---------------------------------------------------------------
close_window() { "$POKE" close "$WIN" || e2e_fail "$1: x_poke could not close the window"; }
terminate() { kill -TERM "$E2E_GAME_PID"; }

# name | moment | close | environment of the game
CASES=(
    "title|at_title|close_window|"
    "play|in_play|close_window|"
    "charging|charging|close_window|"
    "spin|in_spin|close_window|"
    "after_a_stall|after_a_stall|close_window|"
    "game_over_box|at_game_over|close_window|"
    "game_over_box_sigterm|at_game_over|terminate|"
    "key_storm_1|in_storm|close_window|"
    "key_storm_2|in_storm|close_window|"
    "key_storm_3|in_storm|close_window|"
    # SDL sends no SDL_QUIT for the last window's close when the user has
    # set this; the close must end the game all the same.
    "play_no_quit_on_last_close|in_play|close_window|SDL_QUIT_ON_LAST_WINDOW_CLOSE=0"
    "game_over_box_no_quit_on_last_close|at_game_over|close_window|SDL_QUIT_ON_LAST_WINDOW_CLOSE=0"
)

for row in "${CASES[@]}"; do
    IFS='|' read -r name moment closer environment <<<"$row"
    # shellcheck disable=SC2086  # the environment is VAR=VALUE words, or none
    abuse_start "$name" $environment
    "$moment" "$name"
    kill -0 "$E2E_GAME_PID" 2>/dev/null || e2e_fail "$name: the game exited before the close: $(cat "$GAME_ERR")"
    start=$(abuse_now_ms)
    "$closer" "$name"
    abuse_wait_exit "$name" "$LIMIT_MS" "$start"
    # Nothing may stay held on the server for the next case.
    if [ -n "$STORM_PID" ]; then
        wait "$STORM_PID" || e2e_fail "$name: x_poke failed: $(cat "$E2E_DIR/$name.storm.err")"
        STORM_PID=
    fi
    xdotool keyup Down 2>/dev/null
    abuse_expect_clean_exit "$name"
    [ -z "$(e2e_window_named "GAME OVER")" ] || e2e_fail "$name: the game-over box outlived the game"
    printf 'window_close: %-40s status 0 after %4d ms\n' "$name" "$GAME_MS"
done

# ---- the box's own close closes the box, not the game ---------------------------
name=game_over_box_own_close
abuse_start "$name"
at_game_over "$name"
"$POKE" close "$BOX" || e2e_fail "$name: x_poke could not close the box"
e2e_wait_gone "GAME OVER" 10 || e2e_fail "$name: the box did not close"
# The game goes on as after OK: back to its title, and a key starts play.
deadline=$((SECONDS + 20))
until abuse_shot own-close-title && [ "$(e2e_count "$E2E_DIR/own-close-title.png" 0 29 326 70 "$ORANGE")" -gt 500 ]; do
    [ $SECONDS -le $deadline ] || e2e_fail "$name: no title after the box closed"
    sleep 0.1
done
kill -0 "$E2E_GAME_PID" 2>/dev/null || e2e_fail "$name: closing the box ended the game"
start=$(abuse_now_ms)
close_window "$name"
abuse_wait_exit "$name" "$LIMIT_MS" "$start"
abuse_expect_clean_exit "$name"
printf 'window_close: %-40s status 0 after %4d ms\n' "$name: box closed, then the game" "$GAME_MS"

echo "window_close: every close ended the game cleanly: passed"
