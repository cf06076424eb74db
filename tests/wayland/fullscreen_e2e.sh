#!/usr/bin/env bash
# The game fullscreen on a Wayland desktop, as a native Wayland program: F11
# and Alt+Enter each cover the output with the playfield at the largest
# whole scale it holds, centred on black, and bring the window back at its
# size; neither starts a game on the title nor fires a ball in play, and the
# keys play on in fullscreen and after it. At output scale 1 the output is
# 1000 x 700, which holds the playfield twice; at output scale 2 it is
# 640 x 480 in desktop units, which holds it once, and every pixel of it is
# 2 x 2 on the screen (SDL 2.26 enlarges the window's surface, drawn in
# desktop units, to the output's scale; a larger output would only make the
# screenshots, and SDL's OpenGL enlarging every frame, slower). Every check
# reads a screenshot.
#
#   fullscreen_e2e.sh DESKTOP SCALE GAME SEAT_MODULE COUNTER_REF
#
# DESKTOP: weston or sway. Sway is told to float the window, as a user of
# a tiling desktop may, so that fullscreen changes its size.
set -u

DESKTOP=${1:?usage: fullscreen_e2e.sh weston|sway SCALE GAME SEAT_MODULE COUNTER_REF}
SCALE=${2:?}
GAME=${3:?}
MODULE=${4:?}
COUNTER_REF=${5:?}
WL_HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$WL_HERE/lib.sh"
WL_KIND=$DESKTOP

S=$SCALE
# The output, in desktop units.
if [ "$S" -eq 1 ]; then OUT_W=1000 OUT_H=700; else OUT_W=640 OUT_H=480; fi

wl_workdir
case $WL_KIND in
weston) wl_start_weston "$S" "$OUT_W" "$OUT_H" "$MODULE" ;;
sway) wl_start_sway "$S" "$OUT_W" "$OUT_H" 'for_window [app_id="zorukaminan"] floating enable' ;;
*) e2e_fail "no desktop called $WL_KIND" ;;
esac
wl_start_game "$GAME"
wl_wait_window
[ "$WL_W x $WL_H" = "$((326 * S)) x $((307 * S))" ] ||
    e2e_fail "the window is $WL_W x $WL_H pixels, expected $((326 * S)) x $((307 * S))"
WINDOWED=$(wl_view_geometry)
FULL="0 0 $OUT_W $OUT_H"

# The playfield's rectangle on the screen, and the pixels each of its
# pixels takes (B), as wl_find_playfield leaves them.
B=$S PX=$WL_X PY=$WL_Y
windowed_place() {
    read -r WL_X WL_Y WL_W WL_H <<<"$WINDOWED"
    WL_X=$((WL_X * S)) WL_Y=$((WL_Y * S)) WL_W=$((WL_W * S)) WL_H=$((WL_H * S))
    wl_find_playfield
    B=$WL_BLOCK PX=$WL_X PY=$WL_Y
}
fullscreen_place() {
    WL_X=0 WL_Y=0 WL_W=$((OUT_W * S)) WL_H=$((OUT_H * S))
    wl_find_playfield
    B=$WL_BLOCK PX=$WL_X PY=$WL_Y
}
windowed_place

# The title panel, or the playfield in play, where the playfield is now.
expect_title() { wl_expect_title "$1" "no title at $B x at ($PX, $PY)"; }
expect_playfield() { wl_expect_playfield "$1" "no playfield at $B x at ($PX, $PY)"; }

# Whether the whole output is black round the playfield: a screenshot of
# the output ($1) with the playfield's rectangle painted black is black.
# Weston draws the pointer where our seat left it, in the top-left corner,
# over the fullscreen window: that corner is painted black too.
black_round() {
    local name=$1 kept="$WL_X $WL_Y $WL_W $WL_H" pointer=$((64 * S - 1))
    WL_X=0 WL_Y=0 WL_W=$((OUT_W * S)) WL_H=$((OUT_H * S))
    wl_shot "$name"
    read -r WL_X WL_Y WL_W WL_H <<<"$kept"
    convert "$WL_DIR/$name.png" -fill black -draw "rectangle $PX,$PY $((PX + 326 * B - 1)),$((PY + 307 * B - 1))" \
        -draw "rectangle 0,0 $pointer,$pointer" "$WL_DIR/$name-round.png"
    [ "$(convert "$WL_DIR/$name-round.png" -alpha off -format '%[max]' info:)" = "0" ]
}

# Waits up to 10 s for the compositor to have the window at $1 ("X Y W H",
# desktop units).
view_is() { [ "$(wl_view_geometry)" = "$1" ]; }
expect_view() {
    wl_until 10 view_is "$1" || e2e_fail "$2: the window is at $(wl_view_geometry), expected $1"
}

# ---- on the title: F11 and Alt+Enter, there and back, start no game ------------
expect_title title
for keys in F11 alt+Return; do
    case $keys in
    F11) wl_key_tap F11 ;;
    alt+Return) wl_key_with alt Return ;;
    esac
    expect_view "$FULL" "$keys"
    fullscreen_place
    expect_title "title-full-$keys"
    black_round "screen-$keys" || e2e_fail "$keys: the output is not black round the playfield"
    case $keys in
    F11) wl_key_tap F11 ;;
    alt+Return) wl_key_with alt Return ;;
    esac
    expect_view "$WINDOWED" "$keys again"
    windowed_place
    expect_title "title-back-$keys"
done
sleep 0.5
expect_title title-still

# ---- in play: F11 fires nothing, and the keys play on in fullscreen ----------------
# The counter reads 30 until a ball is fired, whatever the pockets do. (The
# whole charge of a Down arrow held across F11 is counted in ticks by the
# test in memory and watched on the rail by the X11 test; here a busy
# machine may give the game too few ticks to tell, and pay a tap.)
"$COUNTER_REF" "$WL_DIR/counter-30.ppm" $((B / S)) 30 || e2e_fail "cannot draw the reference counter"
# Waits up to 10 s for the counter to read 30 (or, with "not", anything else).
counter_30() {
    local want=$1 deadline=$((SECONDS + 10)) name
    convert "$WL_DIR/counter-30.ppm" -sample "$((100 * S))%" "$WL_DIR/counter-30-$B.png"
    while :; do
        wl_game_alive
        name="$2-$WL_SHOTS"
        wl_shot "$name"
        convert "$WL_DIR/$name.png" -crop "$((97 * B))x$((18 * B))+0+$((289 * B))" +repage "$WL_DIR/$name-counter.png"
        if wl_same "counter-30-$B" "$name-counter"; then
            [ "$want" = is ] && return 0
        else
            [ "$want" = not ] && return 0
        fi
        [ $SECONDS -le $deadline ] || e2e_fail "$name: the counter $([ "$want" = is ] || echo "still ")reads 持ち球 30"
    done
}
wl_key_tap space
expect_playfield playfield
counter_30 is start
wl_key_tap F11
expect_view "$FULL" "F11 in play"
fullscreen_place
expect_playfield playfield-full
# Nothing was fired: a moment on, still 30.
"$COUNTER_REF" "$WL_DIR/counter-30.ppm" $((B / S)) 30 || e2e_fail "cannot draw the reference counter"
sleep 0.5
counter_30 is full
wl_key_tap Down
counter_30 not full-shot
wl_key_with alt Return
expect_view "$WINDOWED" "Alt+Enter in play"
windowed_place
expect_playfield playfield-back

wl_game_alive
[ ! -s "$WL_DIR/game.err" ] || e2e_fail "the game wrote to stderr: $(cat "$WL_DIR/game.err")"
echo "fullscreen_e2e: $WL_KIND at scale $S: F11 and Alt+Enter there and back, on the title and in play: passed"
