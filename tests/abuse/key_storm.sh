#!/usr/bin/env bash
# A 30-second storm on the keyboard while the game is played, on a private X
# server: thousands of key events a second through XTest, every key and
# every modifier, keys held long enough to auto-repeat, the focus thrown
# between the game window, its game-over box and nowhere, and now and then a
# click. All the while, the desktop moves, resizes, hides and restacks the
# game's windows. The game must live through it, then still be played as
# usual: shots to a game-over box, Return to close it, the title, a key to
# start, the playfield moving. Then the window's close must end it cleanly
# within 2 s.
#
#   tests/abuse/key_storm.sh PATH/TO/zorukaminan PATH/TO/x_poke [SECONDS] [SEED]
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$HERE/lib.sh"
STORM_SECONDS=${3:-30}
SEED=${4:-$(date +%s)}

e2e_need_tools
e2e_start_xvfb
ORANGE=255,128,0 # the title word

abuse_start storm
read -r _ _ WIDTH HEIGHT < <(e2e_geometry "$WIN")
xdotool windowfocus "$WIN"
xdotool key space

echo "key_storm: $STORM_SECONDS s of keys, seed $SEED (rerun: $0 GAME X_POKE $STORM_SECONDS $SEED)"
"$POKE" storm "$STORM_SECONDS" "$SEED" >"$E2E_DIR/x_poke.out" 2>"$E2E_DIR/x_poke.err" &
storm_pid=$!
"$POKE" desktop "$STORM_SECONDS" "$SEED" >"$E2E_DIR/desktop.out" 2>"$E2E_DIR/desktop.err" &
desktop_pid=$!
# All through the storm the game is there and its window with it.
while kill -0 "$storm_pid" 2>/dev/null || kill -0 "$desktop_pid" 2>/dev/null; do
    kill -0 "$E2E_GAME_PID" 2>/dev/null ||
        e2e_fail "the game died in the storm: $(head -c 2000 "$GAME_ERR")"
    xwininfo -id "$WIN" >/dev/null 2>&1 || e2e_fail "the game window went away in the storm"
    sleep 1
done
wait "$storm_pid" || e2e_fail "x_poke storm failed: $(cat "$E2E_DIR/x_poke.err")"
wait "$desktop_pid" || e2e_fail "x_poke desktop failed: $(cat "$E2E_DIR/desktop.err")"
cat "$E2E_DIR/x_poke.out" "$E2E_DIR/desktop.out"
kill -0 "$E2E_GAME_PID" 2>/dev/null || e2e_fail "the game died in the storm: $(head -c 2000 "$GAME_ERR")"

# ---- after the storm, the game plays as before ----------------------------------
# The desktop put the windows back, but the game may still be working
# through the storm's events, and with no window manager what it does to
# its windows then stands. On a busy machine the window has been seen
# after the storm at a size and place the desktop did not leave it (off
# the screen, or raised over its own box), and a box the storm's last keys
# asked for is centred over wherever the window was when those keys came.
# So before each look the window, or its box, is put back where it can be
# seen, as a player would drag it back, and the window's place read again.
window_into_sight() {
    xdotool windowmove "$WIN" 0 0 windowsize "$WIN" "$WIDTH" "$HEIGHT" windowraise "$WIN"
    read -r GX GY GW GH < <(e2e_geometry "$WIN")
}
box_into_sight() {
    xdotool windowmove "$1" 0 0 windowraise "$1"
}
window_into_sight

# Whatever the storm left open is closed the usual way. A box the storm's
# last keys asked for may still be on its way, so a box that shows while
# the next game is played to its end is taken the same way.
if [ -n "$(e2e_window_named "GAME OVER")" ]; then
    BOX=$(e2e_wait_box "GAME OVER" 10 box_into_sight) || e2e_fail "after the storm: the box was never drawn"
    xdotool windowfocus "$BOX"
    xdotool key Return
    e2e_wait_gone "GAME OVER" 10 || e2e_fail "after the storm: Return did not close the box"
fi

# Shots until the game ends: keys reach the game and its ticks run.
xdotool windowfocus "$WIN"
xdotool key space
abuse_play_to_game_over after-storm 60 box_into_sight
xdotool windowfocus "$BOX"
xdotool key Return
e2e_wait_gone "GAME OVER" 10 || e2e_fail "after the storm: Return did not close the box"
deadline=$((SECONDS + 20))
# Anywhere in the window: the desktop's last resizes may leave the game
# drawing for a size that is not the window's any more.
until window_into_sight && abuse_shot title &&
    [ "$(e2e_count "$E2E_DIR/title.png" 0 0 "$GW" "$GH" "$ORANGE")" -gt 500 ]; do
    [ $SECONDS -le $deadline ] || e2e_fail "after the storm: no title after the box"
    sleep 0.1
done
xdotool windowfocus "$WIN"
xdotool key space
e2e_wait_change moving "$GX" "$GY" "$GW" "$GH" || e2e_fail "after the storm: the playfield stands still in play"

start=$(abuse_now_ms)
"$POKE" close "$WIN" || e2e_fail "x_poke could not close the window"
abuse_wait_exit storm 2000 "$start"
abuse_expect_clean_exit storm
echo "key_storm: the game lived through the storm, played on and closed in $GAME_MS ms: passed"
