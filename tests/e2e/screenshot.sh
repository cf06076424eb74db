#!/usr/bin/env bash
# A picture of the game for anyone to look at: the window on a private X
# server, first on its title, then in play a moment after a shot, side by
# side in one PNG.
#
#   tests/e2e/screenshot.sh OUT.png [PATH/TO/zorukaminan] [DPI]
#
# The program defaults to build/bin/zorukaminan, where ./dev builds it. With
# a DPI (192 is a desktop at 200 %), the X server tells the game so through
# Xft.dpi, as a desktop does, and the window comes out at that scale.
set -u

OUT=${1:?usage: screenshot.sh OUT.png [PATH/TO/zorukaminan] [DPI]}
HERE=$(cd "$(dirname "$0")" && pwd)
GAME=${2:-$HERE/../../build/bin/zorukaminan}
DPI=${3:-}
# shellcheck source=lib.sh
. "$HERE/lib.sh"

e2e_need_tools
[ -x "$GAME" ] || e2e_fail "no game at $GAME: build it first (./dev play or ./dev test)"
E2E_DIR=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$E2E_DIR"' EXIT
trap 'exit 1' INT TERM

E2E_SCREEN=1400x800x24
e2e_start_xvfb
if [ -n "$DPI" ]; then
    printf 'Xft.dpi:\t%s\n' "$DPI" | xrdb -nocpp -merge || e2e_fail "xrdb could not set Xft.dpi"
fi
"$GAME" 2>"$E2E_DIR/game.err" &
E2E_GAME_PID=$!
WIN=$(e2e_wait_game_window "$E2E_DIR/game.err") || exit 1
read -r X Y W H < <(e2e_geometry "$WIN")

sleep 0.5
e2e_shot "$E2E_DIR/title.png" "$X" "$Y" "$W" "$H"
xdotool windowfocus "$WIN"
xdotool key space
# Two shots: a short charge that drops over the pockets, then a longer one.
xdotool keydown Down
sleep 0.12
xdotool keyup Down
sleep 0.25
xdotool keydown Down
sleep 0.3
xdotool keyup Down
sleep 0.2
e2e_shot "$E2E_DIR/play.png" "$X" "$Y" "$W" "$H"
convert "$E2E_DIR/title.png" "$E2E_DIR/play.png" -bordercolor grey50 -border 2 +append "$OUT" ||
    e2e_fail "cannot write $OUT"
echo "screenshot: $OUT (title, then in play)"
