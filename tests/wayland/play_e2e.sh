#!/usr/bin/env bash
# The real game on a Wayland desktop, played as a person plays it: the
# window opens with its title, the title panel shows, a key starts play,
# and a Down arrow held and let go fires a ball, so the counter reads 29.
# At output scale 2 the window is 652 x 614 pixels with every picture
# enlarged pixel for pixel and the text drawn at twice the size. Sway tiles
# the window as it does any other, over the whole output, and the game
# draws the playfield centred in it. Every check reads a screenshot.
#
#   play_e2e.sh DESKTOP SCALE GAME SEAT_MODULE COUNTER_REF
#
# DESKTOP: weston (native Wayland), xwayland (X11 through weston's
# Xwayland) or sway (native Wayland). SEAT_MODULE is weston_seat.c built;
# COUNTER_REF draws the counter as the game draws it (counter_ref.cpp).
set -u

DESKTOP=${1:?usage: play_e2e.sh weston|xwayland|sway SCALE GAME SEAT_MODULE COUNTER_REF}
SCALE=${2:?}
GAME=${3:?}
MODULE=${4:?}
COUNTER_REF=${5:?}
WL_HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$WL_HERE/lib.sh"
WL_KIND=$DESKTOP

TITLE="ゾルカミナン　ｖｅｒ1.00"
S=$SCALE

wl_workdir
case $WL_KIND in
weston) wl_start_weston "$S" 640 480 "$MODULE" ;;
xwayland) wl_start_weston "$S" 640 480 "$MODULE" --xwayland ;;
sway) wl_start_sway "$S" ;;
*) e2e_fail "no desktop called $WL_KIND" ;;
esac
# The counter reading 29 as the game draws it at this scale, and as drawn
# at scale 1 and enlarged pixel for pixel: SDL 2.26 gives a window on a
# scaled Wayland output a surface of the window's size in desktop pixels,
# and enlarges it to the output's scale itself.
"$COUNTER_REF" "$WL_DIR/counter-29.ppm" "$S" || e2e_fail "cannot draw the reference counter"
"$COUNTER_REF" "$WL_DIR/counter-29-1x.ppm" 1 || e2e_fail "cannot draw the reference counter"
convert "$WL_DIR/counter-29.ppm" "$WL_DIR/counter-29.png"
convert "$WL_DIR/counter-29-1x.ppm" -sample "$((100 * S))%" "$WL_DIR/counter-29-enlarged.png"
GAME_ENV=()
# On a scaled output: the buffers the game hands to weston, from its
# protocol log (libwayland's, on its stderr).
[ "$WL_KIND" = weston ] && [ "$S" -ne 1 ] && GAME_ENV=(WAYLAND_DEBUG=client)
wl_start_game "$GAME" "${GAME_ENV[@]}"

# ---- the window and its title ---------------------------------------------------
wl_wait_window
[ "$WL_TITLE" = "$TITLE" ] || e2e_fail "the window's title is '$WL_TITLE'"
# Weston floats the window at its own size; sway tiles it over the output.
case $WL_KIND in
sway) want="$((640 * S)) x $((480 * S))" ;;
*) want="$((326 * S)) x $((307 * S))" ;;
esac
[ "$WL_W x $WL_H" = "$want" ] || e2e_fail "the window is $WL_W x $WL_H pixels, expected $want"
# From here on the screenshots are of the playfield, at scale S.
wl_find_playfield
[ "$WL_BLOCK" = "$S" ] || e2e_fail "the playfield is drawn at $WL_BLOCK, expected $S"

# ---- the title panel -------------------------------------------------------------
wl_expect_title title "the title panel did not show"

# ---- a key starts play: the background's lines, no title -----------------------
wl_key_tap space
wl_expect_playfield play "no playfield after a key"

# ---- the Down arrow held and let go fires a ball: 持ち球 29 ----------------------
# The counter's rows below the launch spring, as the game draws "持ち球 29".
# Charged for a third of a second, the ball runs round the rail and down
# the far side, where no pocket takes it for a long while: the counter
# stays at 29 long after the ball has left the lane.
wl_key_hold Down 0.3
deadline=$((SECONDS + 10))
while :; do
    wl_game_alive
    name="fired-$WL_SHOTS"
    wl_shot "$name"
    convert "$WL_DIR/$name.png" -crop "$((97 * S))x$((18 * S))+0+$((289 * S))" +repage "$WL_DIR/$name-counter.png"
    wl_same "counter-29" "$name-counter" && break
    wl_same "counter-29-enlarged" "$name-counter" && break
    [ $SECONDS -le $deadline ] || e2e_fail "$name: the counter does not read 持ち球 29 after a shot"
done

# ---- at scale 2: every picture enlarged pixel for pixel -------------------------
if [ "$S" -eq 2 ]; then
    # Every 2 x 2 block one colour, but in the labels, whose text is drawn
    # at the larger size (the counter above matched the 2x drawing of it).
    blanked="$WL_DIR/$name-blanked.png"
    convert "$WL_DIR/$name.png" -fill black -draw "rectangle 304,304 417,373" \
        -draw "rectangle 0,576 193,613" "$blanked"
    convert "$blanked" -sample 50% -sample 200% "$WL_DIR/$name-blocky.png"
    [ "$(compare -metric AE "$blanked" "$WL_DIR/$name-blocky.png" null: 2>&1)" = "0" ] ||
        e2e_fail "$name: a 2 x 2 block of the playfield is not one colour"
fi

if [ ${#GAME_ENV[@]} -gt 0 ]; then
    # The window's own surface (the one given the xdg role; decorations
    # drawn by libdecor, where a plugin is installed, have surfaces of their
    # own): its buffer scale and the size of every buffer attached to it.
    buffers=$(awk '
        function id(text, kind) { match(text, kind "@[0-9]+"); return substr(text, RSTART, RLENGTH) }
        /create_buffer\(new id wl_buffer@/ {
            args = $0; sub(/.*create_buffer\(/, "", args); split(args, a, /, */)
            size[id($0, "wl_buffer")] = a[3] "x" a[4]
        }
        /set_buffer_scale\(/ { args = $0; sub(/.*set_buffer_scale\(/, "", args); scale[id($0, "wl_surface")] = args + 0 }
        /get_xdg_surface\(/ { args = $0; sub(/.*get_xdg_surface\(/, "", args); main = id(args, "wl_surface") }
        main != "" && index($0, main ".attach(wl_buffer@") { args = $0; sub(/.*attach\(/, "", args); seen[size[id(args, "wl_buffer")]] = 1 }
        END { printf "scale %s buffers", scale[main]; for (s in seen) printf " %s", s; print "" }
    ' "$WL_DIR/game.err")
    [ "$buffers" = "scale 2 buffers 652x614" ] ||
        e2e_fail "the window's surface has $buffers, expected scale 2 buffers 652x614"
    grep -v '^\[' "$WL_DIR/game.err" >"$WL_DIR/game-messages.err"
else
    cp "$WL_DIR/game.err" "$WL_DIR/game-messages.err"
fi
wl_game_alive
[ ! -s "$WL_DIR/game-messages.err" ] || e2e_fail "the game wrote to stderr: $(cat "$WL_DIR/game-messages.err")"
echo "play_e2e: $WL_KIND at scale $S: the title, the panel, play and a shot: passed ($WL_SHOTS screenshots)"
