#!/usr/bin/env bash
# The real game played as a person plays it, on a private X server with no
# window manager: the title, the first key, a shot round the rail, and two
# whole games to the game-over box, closed once with Return and once with a
# click on OK. Every check reads a screenshot.
#
#   tests/e2e/window_e2e.sh build/bin/zorukaminan build/bin/x_poke
set -u

GAME=${1:?usage: window_e2e.sh PATH/TO/zorukaminan PATH/TO/x_poke}
POKE=${2:?usage: window_e2e.sh PATH/TO/zorukaminan PATH/TO/x_poke}
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$HERE/lib.sh"

e2e_need_tools
e2e_workdir

# The colours the checks look for.
ORANGE=255,128,0  # the title word
WHITE=255,255,255 # the bevels
WALL=222,222,222  # the launch-lane wall
BALL=198,198,198  # the ball's disc

e2e_start_xvfb
"$GAME" 2>"$E2E_DIR/game.err" &
E2E_GAME_PID=$!

# ---- the window --------------------------------------------------------------
WIN=$(e2e_wait_game_window "$E2E_DIR/game.err") || exit 1
read -r X Y W H < <(e2e_geometry "$WIN")
[ "$W x $H" = "326 x 307" ] || e2e_fail "client area is $W x $H, expected 326 x 307"
# Centred on the 640 x 480 screen.
[ "$X,$Y" = "157,86" ] || e2e_fail "window at ($X, $Y), expected centred at (157, 86)"
TITLE=$(xdotool getwindowname "$WIN")
[ "$TITLE" = "ゾルカミナン　ｖｅｒ1.00" ] || e2e_fail "window title is '$TITLE'"

shot() { e2e_shot "$E2E_DIR/$1.png" "$X" "$Y" "$W" "$H"; }
# The title word's orange in the rows of the title line.
title_orange() { e2e_count "$E2E_DIR/$1.png" 0 29 326 70 "$ORANGE"; }

# Waits up to 20 s for the title panel to show.
expect_title() {
    local n deadline=$((SECONDS + 20))
    while :; do
        shot "$1"
        n=$(title_orange "$1")
        [ "$n" -gt 500 ] && return 0
        [ $SECONDS -gt $deadline ] && e2e_fail "$1: no title ($n orange pixels)"
        sleep 0.1
    done
}

# Waits up to 20 s for the playfield: the three background lines, no title.
expect_playfield() {
    local deadline=$((SECONDS + 20))
    while :; do
        shot "$1"
        if [ "$(e2e_pixel "$E2E_DIR/$1.png" 10 60)" = "$WHITE" ] &&
            [ "$(e2e_pixel "$E2E_DIR/$1.png" 300 40)" = "$WHITE" ] &&
            [ "$(e2e_pixel "$E2E_DIR/$1.png" 25 150)" = "$WALL" ] &&
            [ "$(title_orange "$1")" -eq 0 ]; then
            return 0
        fi
        [ $SECONDS -gt $deadline ] && e2e_fail "$1: the playfield did not show"
        sleep 0.1
    done
}

# While the box is open the game stands still: no tick moves anything.
expect_frozen() {
    shot "$1-a"
    sleep 0.3
    shot "$1-b"
    local moved
    moved=$(compare -metric AE "$E2E_DIR/$1-a.png" "$E2E_DIR/$1-b.png" null: 2>&1)
    [ "$moved" = "0" ] || e2e_fail "$1: the playfield moved behind the box ($moved pixels)"
}

# ---- the title, then the first key ---------------------------------------------
expect_title title
xdotool windowfocus "$WIN"
xdotool key space
expect_playfield playfield

# ---- a charged shot runs round the rail ---------------------------------------
# Held for 0.3 s, the ball goes all the way round: up the bevel, along the
# top edge and down the other bevel, about a quarter of a second above the
# pockets. A screenshot now and then can miss so short a sight on a busy
# machine, so x_poke watches the rows of the rail from before the shot.
"$POKE" watch "$WIN" 20 0 0 326 72 "$BALL" 30 2>"$E2E_DIR/watch.err" &
watch_pid=$!
xdotool keydown Down
sleep 0.3
xdotool keyup Down
wait "$watch_pid" || e2e_fail "no ball seen on the rail after a 0.3 s charge: $(cat "$E2E_DIR/watch.err")"

# ---- a whole game; the box closes with Return ---------------------------------
BOX=$(e2e_play_to_game_over 60 10)
# Behind the box the playfield stays as the last tick left it, the counter at
# 0: the title panel comes back only once the box is closed. (Balls may still
# be flying over the background lines, and the box covers the reel display,
# so the counter tells the playfield.)
shot gameover1-behind
[ "$(title_orange gameover1-behind)" -eq 0 ] || e2e_fail "gameover1-behind: the title panel shows behind the box"
[ "$(e2e_count "$E2E_DIR/gameover1-behind.png" 0 288 97 19 "$WHITE")" -gt 20 ] ||
    e2e_fail "gameover1-behind: no counter text behind the box"
expect_frozen gameover1
# Keys typed at the game while its box is open are not for it: had they
# come through after the box, the first would start the next game at once.
xdotool windowfocus "$WIN"
xdotool key space Down Down a
sleep 0.2
xdotool windowfocus "$BOX"
sleep 0.1
xdotool key Return
e2e_wait_gone "GAME OVER" 10 || e2e_fail "Return did not close the game-over box"
expect_title title-again

# ---- a second game; the box closes with a click on OK ---------------------------
xdotool windowfocus "$WIN"
xdotool key space
expect_playfield playfield-again
BOX=$(e2e_play_to_game_over 60 10)
read -r BX BY BW BH < <(e2e_geometry "$BOX")
# The box's one button sits centred in its bottom strip.
xdotool mousemove $((BX + BW / 2)) $((BY + BH - 28)) click 1
e2e_wait_gone "GAME OVER" 10 || e2e_fail "a click on OK did not close the game-over box"
expect_title title-third

kill -0 "$E2E_GAME_PID" 2>/dev/null || e2e_fail "the game exited: $(cat "$E2E_DIR/game.err")"
[ ! -s "$E2E_DIR/game.err" ] || e2e_fail "the game wrote to stderr: $(cat "$E2E_DIR/game.err")"
echo "window_e2e: the title, the playfield, a shot on the rail and two games to the box: passed"
