#!/usr/bin/env bash
# A picture of the game for anyone to look at: the window on a private X
# server, first on its title, then in play a moment after a shot, side by
# side in one PNG.
#
#   tests/e2e/screenshot.sh OUT.png [PATH/TO/zorukaminan]
#
# The program defaults to build/bin/zorukaminan, where ./dev builds it.
set -u

OUT=${1:?usage: screenshot.sh OUT.png [PATH/TO/zorukaminan]}
HERE=$(cd "$(dirname "$0")" && pwd)
GAME=${2:-$HERE/../../build/bin/zorukaminan}
# shellcheck source=lib.sh
. "$HERE/lib.sh"

e2e_need_tools
[ -x "$GAME" ] || e2e_fail "no game at $GAME: build it first (./dev play or ./dev test)"
E2E_DIR=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$E2E_DIR"' EXIT
trap 'exit 1' INT TERM

e2e_start_xvfb
"$GAME" &
E2E_GAME_PID=$!
WIN=
for _ in $(seq 150); do
    WIN=$(xdotool search --classname '^zorukaminan$' 2>/dev/null | head -n 1)
    [ -n "$WIN" ] && break
    kill -0 "$E2E_GAME_PID" 2>/dev/null || e2e_fail "the game exited"
    sleep 0.1
done
[ -n "$WIN" ] || e2e_fail "the game window did not open"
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
