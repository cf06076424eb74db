#!/usr/bin/env bash
# The game on a desktop set to a larger scale, as the desktop says it: with
# Xft.dpi in the X resource database. At 192 dpi (200 %) and at 144 (150 %,
# which rounds up to 2) the window is 652 x 614 and shows the playfield at
# exactly twice its size: each pixel of the pictures a 2 x 2 block. Every
# check reads a screenshot.
#
#   tests/e2e/hidpi_e2e.sh build/bin/zorukaminan
set -u

GAME=${1:?usage: hidpi_e2e.sh PATH/TO/zorukaminan}
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$HERE/lib.sh"

e2e_need_tools xrdb
e2e_workdir
E2E_SCREEN=1280x1024x24

WHITE=255,255,255 # the bevels
WALL=222,222,222  # the launch-lane wall
ORANGE=255,128,0  # the title word

# Whether every 2 x 2 block of picture $1 is one colour, but in the labels,
# whose text is drawn at the larger size rather than enlarged.
uniform_blocks() {
    local shot=$1 blanked="$E2E_DIR/blanked.png" blocky="$E2E_DIR/blocky.png"
    convert "$shot" -fill black -draw "rectangle 304,304 417,373" -draw "rectangle 0,576 193,613" "$blanked"
    convert "$blanked" -sample 50% -sample 200% "$blocky"
    [ "$(compare -metric AE "$blanked" "$blocky" null: 2>&1)" = "0" ]
}

for dpi in 192 144; do
    e2e_start_xvfb
    printf "Xft.dpi:\t%s\n" "$dpi" | xrdb -nocpp -merge || e2e_fail "xrdb could not set Xft.dpi"
    "$GAME" 2>"$E2E_DIR/game-$dpi.err" &
    E2E_GAME_PID=$!

    WIN=$(e2e_wait_game_window "$E2E_DIR/game-$dpi.err") || exit 1
    read -r X Y W H < <(e2e_geometry "$WIN")
    [ "$W x $H" = "652 x 614" ] || e2e_fail "$dpi dpi: client area is $W x $H, expected 652 x 614"

    # The title panel, twice the size: the orange title word four times
    # the pixels it has at 1x, and no picture of the playfield behind it.
    shot="$E2E_DIR/title-$dpi.png"
    for _ in $(seq 50); do
        e2e_shot "$shot" "$X" "$Y" "$W" "$H"
        [ "$(e2e_count "$shot" 0 58 652 140 "$ORANGE")" -gt 2000 ] && break
        sleep 0.1
    done
    [ "$(e2e_count "$shot" 0 58 652 140 "$ORANGE")" -gt 2000 ] || e2e_fail "$dpi dpi: no title"

    xdotool windowfocus "$WIN"
    xdotool key space
    # The playfield: the bevel pixel (10, 60) and the wall pixel (25, 150)
    # as 2 x 2 blocks at twice their places, and every block of the frame
    # one colour.
    ok=0
    for _ in $(seq 50); do
        shot="$E2E_DIR/playfield-$dpi.png"
        e2e_shot "$shot" "$X" "$Y" "$W" "$H"
        if [ "$(e2e_pixel "$shot" 20 120)" = "$WHITE" ] && [ "$(e2e_pixel "$shot" 21 121)" = "$WHITE" ] &&
            [ "$(e2e_pixel "$shot" 50 300)" = "$WALL" ] && [ "$(e2e_pixel "$shot" 51 301)" = "$WALL" ] &&
            [ "$(e2e_count "$shot" 0 58 652 140 "$ORANGE")" -eq 0 ]; then
            ok=1
            break
        fi
        sleep 0.1
    done
    [ $ok -eq 1 ] || e2e_fail "$dpi dpi: the playfield did not show at 2x"
    # A moment of play with the pockets and balls about.
    xdotool key Down
    sleep 0.4
    e2e_shot "$E2E_DIR/play-$dpi.png" "$X" "$Y" "$W" "$H"
    uniform_blocks "$E2E_DIR/play-$dpi.png" || e2e_fail "$dpi dpi: a 2 x 2 block of the playfield is not one colour"

    kill -0 "$E2E_GAME_PID" 2>/dev/null || e2e_fail "$dpi dpi: the game exited: $(cat "$E2E_DIR/game-$dpi.err")"
    [ ! -s "$E2E_DIR/game-$dpi.err" ] || e2e_fail "$dpi dpi: the game wrote to stderr: $(cat "$E2E_DIR/game-$dpi.err")"
    e2e_cleanup
done
echo "hidpi_e2e: at 192 and 144 dpi the window is 652 x 614 and the playfield exactly 2x: passed"
