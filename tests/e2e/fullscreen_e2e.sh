#!/usr/bin/env bash
# The window made larger, smaller and fullscreen on a 1920 x 1080 X server
# with a window manager from Debian (openbox), played with xdotool and read
# from screenshots: F11 and Alt+Enter cover the screen with the playfield at
# 3x, centred on black, and bring the window back at its size and place;
# neither starts a game on the title; the window drawn larger by whole steps
# and never smaller than the playfield; and a Down arrow held across F11
# fires one ball with its whole charge.
#
#   tests/e2e/fullscreen_e2e.sh build/bin/zorukaminan build/bin/x_poke build/bin/wayland_counter_ref
set -u

GAME=${1:?usage: fullscreen_e2e.sh PATH/TO/zorukaminan PATH/TO/x_poke PATH/TO/wayland_counter_ref}
POKE=${2:?}
COUNTER_REF=${3:?}
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$HERE/lib.sh"

e2e_need_tools openbox xprop compare
e2e_workdir
E2E_SCREEN=1920x1080x24

ORANGE=255,128,0  # the title word
WHITE=255,255,255 # the bevels
WALL=222,222,222  # the launch-lane wall
BALL=198,198,198  # the ball's disc

e2e_start_xvfb
e2e_start_wm
"$GAME" 2>"$E2E_DIR/game.err" &
E2E_GAME_PID=$!
WIN=$(e2e_wait_game_window "$E2E_DIR/game.err") || exit 1
read -r X0 Y0 W0 H0 < <(e2e_geometry "$WIN")
[ "$W0 x $H0" = "326 x 307" ] || e2e_fail "the window opened at $W0 x $H0, expected 326 x 307"
FULL="0 0 1920 1080"

# The playfield at scale S with its corner at (OX, OY) on the screen,
# wherever the window is: set by place S OX OY.
S=1 OX=$X0 OY=$Y0
place() { S=$1 OX=$2 OY=$3; }
shot() { e2e_shot "$E2E_DIR/$1.png" "$OX" "$OY" $((326 * S)) $((307 * S)); }
# The title word's orange in the rows of the title line.
title_orange() { e2e_count "$E2E_DIR/$1.png" 0 $((29 * S)) $((326 * S)) $((70 * S)) "$ORANGE"; }

# Waits up to 20 s for the title panel, at the place set.
expect_title() {
    local n deadline=$((SECONDS + 20))
    while :; do
        shot "$1"
        n=$(title_orange "$1")
        [ "$n" -gt $((500 * S * S)) ] && return 0
        [ $SECONDS -gt $deadline ] && e2e_fail "$1: no title at scale $S at ($OX, $OY) ($n orange pixels)"
        sleep 0.1
    done
}

# Pixel (x, y) of the playfield is the S x S block at (x S, y S): both its
# corners are checked.
block_is() {
    local shot=$1 x=$2 y=$3 colour=$4
    [ "$(e2e_pixel "$shot" $((x * S)) $((y * S)))" = "$colour" ] &&
        [ "$(e2e_pixel "$shot" $((x * S + S - 1)) $((y * S + S - 1)))" = "$colour" ]
}

# Waits up to 20 s for the playfield, at the place set: the background's
# lines and the wall, no title.
expect_playfield() {
    local deadline=$((SECONDS + 20)) shot="$E2E_DIR/$1.png"
    while :; do
        shot "$1"
        if block_is "$shot" 10 60 "$WHITE" && block_is "$shot" 300 40 "$WHITE" &&
            block_is "$shot" 25 150 "$WALL" && [ "$(title_orange "$1")" -eq 0 ]; then
            return 0
        fi
        [ $SECONDS -gt $deadline ] && e2e_fail "$1: no playfield at scale $S at ($OX, $OY)"
        sleep 0.1
    done
}

# Whether the screen is black everywhere round the rectangle "X Y W H" of
# screenshot $1 (a picture of the whole screen): with the rectangle painted
# black, no pixel is brighter than black.
black_round() {
    local shot=$1 x=$2 y=$3 w=$4 h=$5
    convert "$shot" -fill black -draw "rectangle $x,$y $((x + w - 1)),$((y + h - 1))" "$shot-round.png"
    [ "$(convert "$shot-round.png" -alpha off -format '%[max]' info:)" = "0" ]
}

# Types keys $2... at the game window, and waits up to 10 s for its
# geometry to be $1.
toggle() {
    local want=$1
    shift
    xdotool windowfocus --sync "$WIN" 2>/dev/null || xdotool windowfocus "$WIN"
    xdotool key "$@"
    e2e_wait_geometry "$WIN" "$want" 10 || e2e_fail "after $*: the window is $(e2e_geometry "$WIN"), expected $want"
}

# ---- on the title: F11 and Alt+Enter, there and back, start no game ------------
expect_title title
for keys in F11 alt+Return; do
    toggle "$FULL" "$keys"
    # 1920 x 1080 holds the playfield three times: 978 x 921, centred.
    place 3 471 79
    expect_title "title-full-$keys"
    e2e_shot "$E2E_DIR/screen-$keys.png" 0 0 1920 1080
    black_round "$E2E_DIR/screen-$keys.png" 471 79 978 921 || e2e_fail "$keys: the screen is not black round the playfield"
    toggle "$X0 $Y0 $W0 $H0" "$keys"
    place 1 "$X0" "$Y0"
    expect_title "title-back-$keys"
done
# Nothing comes late either: a moment on, the title is still there.
sleep 0.5
expect_title title-still

# ---- larger and smaller by the window's edges -----------------------------------
xdotool windowsize --sync "$WIN" 700 650 2>/dev/null || xdotool windowsize "$WIN" 700 650
e2e_wait_geometry "$WIN" "$X0 $Y0 700 650" 10 || e2e_fail "the window was not made 700 x 650: $(e2e_geometry "$WIN")"
place 2 $((X0 + 24)) $((Y0 + 18))
expect_title title-700x650
xdotool windowsize "$WIN" 100 100
e2e_wait_geometry "$WIN" "$X0 $Y0 326 307" 10 || e2e_fail "the window went below the playfield: $(e2e_geometry "$WIN")"
place 1 "$X0" "$Y0"
expect_title title-smallest

# ---- a Down arrow held across F11 fires one ball, fully charged ------------------
xdotool windowfocus "$WIN"
xdotool key space
expect_playfield playfield
xdotool keydown Down
toggle "$FULL" F11
place 3 471 79
# Held well past the charge that takes the ball round the whole rail (16
# ticks, a quarter of a second, when the machine gives the game every
# tick), it rides the top rail once let go. Had the toggle let go of the
# key, a short charge would have gone at once, and the key's auto-repeat
# charged a second ball.
"$POKE" watch "$WIN" 20 "$OX" "$OY" 978 216 "$BALL" 270 2>"$E2E_DIR/watch.err" &
watch_pid=$!
sleep 0.8
xdotool keyup Down
wait "$watch_pid" || e2e_fail "no ball on the rail after Down held across F11: $(cat "$E2E_DIR/watch.err")"
# One ball gone: the counter reads 29 (持ち球 29, drawn at 3x).
"$COUNTER_REF" "$E2E_DIR/counter-29.ppm" 3 || e2e_fail "cannot draw the reference counter"
convert "$E2E_DIR/counter-29.ppm" "$E2E_DIR/counter-29.png"
deadline=$((SECONDS + 20))
while :; do
    e2e_shot "$E2E_DIR/counter.png" "$OX" $((OY + 289 * 3)) $((97 * 3)) $((18 * 3))
    [ "$(compare -metric AE "$E2E_DIR/counter.png" "$E2E_DIR/counter-29.png" null: 2>&1)" = "0" ] && break
    [ $SECONDS -le $deadline ] || e2e_fail "the counter does not read 持ち球 29 after one shot (see counter.png)"
    sleep 0.1
done

# ---- fullscreen in play: the playfield at exactly 3x, centred on black ------------
expect_playfield playfield-full
e2e_shot "$E2E_DIR/screen-play.png" 0 0 1920 1080
black_round "$E2E_DIR/screen-play.png" 471 79 978 921 || e2e_fail "in play: the screen is not black round the playfield"
# Every 3 x 3 block one colour but in the labels, whose text is drawn at
# the larger size rather than enlarged.
shot play-full
blanked="$E2E_DIR/play-full-blanked.png"
convert "$E2E_DIR/play-full.png" -fill black -draw "rectangle $((152 * 3)),$((152 * 3)) $((209 * 3 - 1)),$((187 * 3 - 1))" \
    -draw "rectangle 0,$((288 * 3)) $((97 * 3 - 1)),$((307 * 3 - 1))" "$blanked"
convert "$blanked" -sample 33.3333% -sample 300% "$E2E_DIR/play-full-blocky.png"
[ "$(compare -metric AE "$blanked" "$E2E_DIR/play-full-blocky.png" null: 2>&1)" = "0" ] ||
    e2e_fail "in play: a 3 x 3 block of the playfield is not one colour"

# ---- and back to the window, where it was ---------------------------------------
toggle "$X0 $Y0 $W0 $H0" F11
place 1 "$X0" "$Y0"
expect_playfield playfield-back

kill -0 "$E2E_GAME_PID" 2>/dev/null || e2e_fail "the game exited: $(cat "$E2E_DIR/game.err")"
[ ! -s "$E2E_DIR/game.err" ] || e2e_fail "the game wrote to stderr: $(cat "$E2E_DIR/game.err")"
echo "fullscreen_e2e: F11 and Alt+Enter there and back, sizes by whole steps, a charge held across F11: passed"
