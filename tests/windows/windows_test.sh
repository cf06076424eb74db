#!/usr/bin/env bash
# The Windows build, run under Wine on a private X server with no window
# manager, played as a person plays it: the golden traces through
# zorukaminan-sim.exe; the game's window, its title panel, a key, a shot and
# a whole game to the game-over box; closing the window; the game at 200 %
# (192 DPI); and what stops it at start (a missing picture or font, a font
# without the game's glyphs), told in a message box and on stderr. Every check reads a screenshot or asks
# Windows (win_probe.exe, run under the same Wine), and every wait is for
# something seen.
#
#   tests/windows/windows_test.sh BUILD-WINDOWS-DIR
#
# BUILD-WINDOWS-DIR is the Windows build (./dev's build-windows/) with its
# test helpers, zk_counter_ref.exe and zk_win_probe.exe. Wine gets a prefix
# of its own in a temporary folder (wineboot -i), WINEDEBUG=-all, and
# Managed=N in its X11 driver: without a window manager SDL_DestroyWindow
# would wait 2 s for one.
set -u

BUILD=${1:?usage: windows_test.sh BUILD-WINDOWS-DIR}
BIN=$(cd "$BUILD/bin" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
# shellcheck source=../e2e/lib.sh
. "$ROOT/tests/e2e/lib.sh"

e2e_need_tools wine wineboot wineserver compare
for program in zorukaminan.exe zorukaminan-sim.exe zk_counter_ref.exe zk_win_probe.exe; do
    [ -f "$BIN/$program" ] || e2e_fail "no $BIN/$program: build $BUILD first (./dev test does)"
done
e2e_workdir
# Room for the window at 200 %.
E2E_SCREEN=1280x1024x24

TITLE="ゾルカミナン　ｖｅｒ1.00"
BOX_CAPTION="ゾルカミナン" # the box that says why the game cannot start
ORANGE=255,128,0           # the title word
WHITE=255,255,255          # the bevels
WALL=222,222,222           # the launch-lane wall

export WINEPREFIX=$E2E_DIR/wine WINEARCH=win64 WINEDEBUG=-all
# No prompt to fetch Wine's .NET or HTML engines: the game needs neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine hands the programs their arguments in the locale's encoding, and the
# titles asked for are Japanese.
export LC_ALL=C.UTF-8

START=$SECONDS
step() { printf 'windows_test: %s (%d s)\n' "$*" $((SECONDS - START)); }

# Wine's server outlives its last program for a moment: it goes first, and
# with it anything of ours still running in the prefix.
windows_finish() {
    local status=$?
    [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null
    (exit $status)
    e2e_finish
}
trap windows_finish EXIT

probe() { wine "$BIN/zk_win_probe.exe" "$@" 2>/dev/null; }

# The client area "X Y W H" of the window titled $1, once Windows shows it
# (up to $2 seconds); fails early if process $3 ends first.
wait_client() {
    local title=$1 deadline=$((SECONDS + $2)) pid=${3:-} found
    while [ $SECONDS -le $deadline ]; do
        found=$(probe client "$title") && [ -n "$found" ] && { printf '%s\n' "$found"; return 0; }
        [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null && return 1
        sleep 0.1
    done
    return 1
}

# Waits up to $2 seconds for process $1 to end; its exit status is then in
# ENDED_WITH.
ENDED_WITH=
wait_exit() {
    local pid=$1 deadline=$((SECONDS + $2))
    while kill -0 "$pid" 2>/dev/null; do
        [ $SECONDS -le $deadline ] || return 1
        sleep 0.1
    done
    wait "$pid"
    ENDED_WITH=$?
    E2E_GAME_PID=
    return 0
}

# Wine's crash dialog (winedbg), which a crash would leave on the screen.
no_crash_dialog() {
    ! xwininfo -root -children 2>/dev/null | grep -q '"winedbg'
}

# ---- Wine ----------------------------------------------------------------------
e2e_start_xvfb
# With the X server there, so that Wine takes its screen's size.
wineboot -i >"$E2E_DIR/wineboot.log" 2>&1 || e2e_fail "wineboot failed: $(cat "$E2E_DIR/wineboot.log")"
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 ||
    e2e_fail "cannot set Wine's X11 driver to unmanaged windows"
DPI_KEY='HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'
set_dpi() {
    wine reg add "$DPI_KEY" /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 || e2e_fail "cannot set LogPixels to $1"
    [ "$(probe dpi)" = "$1" ] || e2e_fail "Wine's DPI is $(probe dpi), not $1"
}
set_dpi 96
step "a Wine prefix of our own"

# ---- the golden traces -----------------------------------------------------------
# Byte for byte: a CR before each LF (text mode) would fail them all.
for script in "$ROOT"/tests/golden/*.script; do
    name=$(basename "$script" .script)
    wine "$BIN/zorukaminan-sim.exe" <"$script" >"$E2E_DIR/$name.trace" 2>"$E2E_DIR/$name.err" ||
        e2e_fail "zorukaminan-sim.exe refused $name.script: $(cat "$E2E_DIR/$name.err")"
    [ ! -s "$E2E_DIR/$name.err" ] || e2e_fail "zorukaminan-sim.exe wrote to stderr for $name: $(cat "$E2E_DIR/$name.err")"
    cmp -s "$E2E_DIR/$name.trace" "${script%.script}.trace" ||
        e2e_fail "$name: the trace differs from tests/golden/$name.trace: $(cmp "$E2E_DIR/$name.trace" "${script%.script}.trace" 2>&1)
$(diff "${script%.script}.trace" "$E2E_DIR/$name.trace" | head -n 4)"
done
step "the golden traces: $(ls "$ROOT"/tests/golden/*.script | wc -l) byte for byte"

# "持ち球 29" as the Windows build draws it at 1x and 2x (counter_ref.cpp).
for scale in 1 2; do
    (cd "$E2E_DIR" && wine "$BIN/zk_counter_ref.exe" "counter-29-$scale.ppm" "$scale") 2>"$E2E_DIR/counter.err" ||
        e2e_fail "cannot draw the reference counter: $(cat "$E2E_DIR/counter.err")"
    convert "$E2E_DIR/counter-29-$scale.ppm" "$E2E_DIR/counter-29-$scale.png"
done

# ---- the game ------------------------------------------------------------------
# Starts the game (folder $1, or the build's) with its stderr in $2.
start_game() {
    wine "$1/zorukaminan.exe" 2>"$2" &
    E2E_GAME_PID=$!
}

# The client area's screenshot $1, from "X Y W H" in CLIENT.
shot() { e2e_shot "$E2E_DIR/$1.png" $CLIENT; }
# The title word's orange in the rows of the title line, at scale $2.
title_orange() { e2e_count "$E2E_DIR/$1.png" 0 $((29 * $2)) $((326 * $2)) $((70 * $2)) "$ORANGE"; }
# Pixel (x, y) of the playfield is the S x S block at (x S, y S): both its
# corners are checked.
block_is() {
    local shot=$1 x=$2 y=$3 colour=$4 s=$5
    [ "$(e2e_pixel "$shot" $((x * s)) $((y * s)))" = "$colour" ] &&
        [ "$(e2e_pixel "$shot" $((x * s + s - 1)) $((y * s + s - 1)))" = "$colour" ]
}

# Waits up to 30 s for the title panel at scale $2.
expect_title() {
    local n deadline=$((SECONDS + 30))
    while :; do
        shot "$1"
        n=$(title_orange "$1" "$2")
        [ "$n" -gt $((500 * $2 * $2)) ] && return 0
        [ $SECONDS -gt $deadline ] && e2e_fail "$1: no title ($n orange pixels)"
        sleep 0.1
    done
}

# Waits up to 30 s for the playfield at scale $2: the three background
# lines, no title.
expect_playfield() {
    local deadline=$((SECONDS + 30)) s=$2
    while :; do
        shot "$1"
        if block_is "$E2E_DIR/$1.png" 10 60 "$WHITE" "$s" && block_is "$E2E_DIR/$1.png" 300 40 "$WHITE" "$s" &&
            block_is "$E2E_DIR/$1.png" 25 150 "$WALL" "$s" && [ "$(title_orange "$1" "$s")" -eq 0 ]; then
            return 0
        fi
        [ $SECONDS -gt $deadline ] && e2e_fail "$1: the playfield did not show"
        sleep 0.1
    done
}

# Waits up to 30 s for the counter below the spring to read 持ち球 29, as
# drawn at scale $1.
expect_counter_29() {
    local deadline=$((SECONDS + 30)) s=$1 i=0
    while :; do
        i=$((i + 1))
        shot "fired-$i"
        convert "$E2E_DIR/fired-$i.png" -crop "$((97 * s))x$((18 * s))+0+$((289 * s))" +repage "$E2E_DIR/fired-$i-counter.png"
        [ "$(compare -metric AE "$E2E_DIR/counter-29-$s.png" "$E2E_DIR/fired-$i-counter.png" null: 2>&1)" = 0 ] && return 0
        [ $SECONDS -gt $deadline ] && e2e_fail "fired-$i: the counter does not read 持ち球 29 after a shot"
    done
}

# The game's window: the X window of that title (its frame is Wine's own,
# with no window manager) and the client area Windows gives it.
open_game() {
    local scale=$1
    CLIENT=$(wait_client "$TITLE" 60 "$E2E_GAME_PID") || e2e_fail "the game's window did not open: $(cat "$2")"
    [ "$(cut -d ' ' -f 3-4 <<<"$CLIENT")" = "$((326 * scale)) $((307 * scale))" ] ||
        e2e_fail "the client area is $(cut -d ' ' -f 3-4 <<<"$CLIENT"), expected $((326 * scale)) $((307 * scale))"
    WIN=$(e2e_wait_window "$TITLE" 30) || e2e_fail "no shown X window titled $TITLE"
}

close_game() {
    probe close "$TITLE" || e2e_fail "the game's window is gone before it was closed"
    wait_exit "$E2E_GAME_PID" 30 || e2e_fail "the game did not end within 30 s of its window closing"
    [ "$ENDED_WITH" -eq 0 ] || e2e_fail "the game ended with status $ENDED_WITH when its window closed"
}

start_game "$BIN" "$E2E_DIR/game.err"
open_game 1 "$E2E_DIR/game.err"
step "the window: titled $TITLE, client area $(cut -d ' ' -f 3-4 <<<"$CLIENT")"
expect_title title 1
xdotool windowfocus "$WIN"
xdotool key space
expect_playfield playfield 1
step "the title panel, then a key: the playfield"
xdotool keydown Down
sleep 0.3
xdotool keyup Down
expect_counter_29 1
step "a held and released Down arrow: 持ち球 29"
BOX=$(e2e_play_to_game_over 90 20)
step "a whole game: the game-over box"
xdotool windowfocus "$BOX"
xdotool key Return
e2e_wait_gone "GAME OVER" 20 || e2e_fail "Return did not close the game-over box"
expect_title title-again 1
step "the box closed with Return: the title panel again"
close_game
no_crash_dialog || e2e_fail "Wine's crash dialog is on the screen"
[ ! -s "$E2E_DIR/game.err" ] || e2e_fail "the game wrote to stderr: $(cat "$E2E_DIR/game.err")"
step "the window closed: the game ended with status 0"

# ---- at 200 % ------------------------------------------------------------------
# Every 2 x 2 block of picture $1 one colour, but in the labels, whose text
# is drawn at the larger size rather than enlarged.
uniform_blocks() {
    local shot=$1 blanked="$E2E_DIR/blanked.png" blocky="$E2E_DIR/blocky.png"
    convert "$shot" -fill black -draw "rectangle 304,304 417,373" -draw "rectangle 0,576 193,613" "$blanked"
    convert "$blanked" -sample 50% -sample 200% "$blocky"
    [ "$(compare -metric AE "$blanked" "$blocky" null: 2>&1)" = "0" ]
}
set_dpi 192
start_game "$BIN" "$E2E_DIR/game-192.err"
open_game 2 "$E2E_DIR/game-192.err"
expect_title title-192 2
xdotool windowfocus "$WIN"
xdotool key space
expect_playfield playfield-192 2
xdotool keydown Down
sleep 0.3
xdotool keyup Down
# The counter reads 29 once the ball is out of the lane: a moment of play
# with the pockets and the ball about, text at the larger size.
expect_counter_29 2
shot play-192
uniform_blocks "$E2E_DIR/play-192.png" || e2e_fail "192 dpi: a 2 x 2 block of the playfield is not one colour"
close_game
[ ! -s "$E2E_DIR/game-192.err" ] || e2e_fail "192 dpi: the game wrote to stderr: $(cat "$E2E_DIR/game-192.err")"
set_dpi 96
step "at 192 DPI: client area 652 x 614, every picture 2 x 2, the counter drawn at 2x"

# ---- what stops the game at start --------------------------------------------
# The folder as a player might have unzipped it, with something lost or
# wrong: each case a name, what is done to the folder, and the words the
# box and stderr must hold. The font without the game's glyphs is the
# game's own font cut down to the letter A (make_font.py).
printf 'A' >"$E2E_DIR/just-a.txt"
/usr/bin/python3 "$ROOT/web/tools/make_font.py" --format ttf --font /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf \
    --copyright /usr/share/doc/fonts-ipafont-gothic/copyright --texts "$E2E_DIR/just-a.txt" \
    --out-dir "$E2E_DIR/just-a" || e2e_fail "cannot make a font without the game's glyphs"
STOP_CASES=(
    "a missing picture|rm pictures/ball.bmp|picture not found: *ball.bmp"
    "a missing font|rm fonts/zorukaminan-gothic.ttf|font not found: *zorukaminan-gothic.ttf"
    "a font without the game's glyphs|cp '$E2E_DIR/just-a/zorukaminan-gothic.ttf' fonts/|has no glyph for"
)
n=0
for case in "${STOP_CASES[@]}"; do
    IFS='|' read -r name change words <<<"$case"
    n=$((n + 1))
    folder=$E2E_DIR/stop-$n
    mkdir -p "$folder"
    cp -r "$BIN/zorukaminan.exe" "$BIN"/*.dll "$BIN/pictures" "$BIN/fonts" "$folder/"
    (cd "$folder" && eval "$change") || e2e_fail "$name: cannot set the folder up"
    start_game "$folder" "$folder/stderr"
    wait_client "$BOX_CAPTION" 60 "$E2E_GAME_PID" >/dev/null ||
        e2e_fail "$name: no message box: $(cat "$folder/stderr")"
    said=$(probe text "$BOX_CAPTION")
    # shellcheck disable=SC2053  # $words is a pattern
    [[ "$said" == *$words* ]] || e2e_fail "$name: the box says: $said"
    no_crash_dialog || e2e_fail "$name: Wine's crash dialog is on the screen"
    probe close "$BOX_CAPTION" || e2e_fail "$name: the box went away by itself"
    wait_exit "$E2E_GAME_PID" 30 || e2e_fail "$name: the game did not end once its box was closed"
    [ "$ENDED_WITH" -ne 0 ] || e2e_fail "$name: the game ended with status 0"
    [[ "$(cat "$folder/stderr")" == "zorukaminan: "*$words* ]] ||
        e2e_fail "$name: stderr does not say so: $(cat "$folder/stderr")"
    no_crash_dialog || e2e_fail "$name: Wine's crash dialog is on the screen"
    step "$name: the box and stderr say '$said', status $ENDED_WITH"
done

# ---- the command line --------------------------------------------------------
# --version and --help answer on standard output where it goes to a file;
# an argument the game does not take is refused in the box and on stderr,
# with status 2, before any window opens.
VERSION=$(head -n 1 "$ROOT/VERSION")
said=$(wine "$BIN/zorukaminan.exe" --version 2>"$E2E_DIR/version.err") ||
    e2e_fail "--version ended with status $?: $(cat "$E2E_DIR/version.err")"
said=${said%$'\r'}  # a Windows program writes text with CRLF
[ "$said" = "zorukaminan $VERSION" ] || e2e_fail "--version says '$said'"
wine "$BIN/zorukaminan.exe" --help >"$E2E_DIR/help.out" 2>"$E2E_DIR/help.err" ||
    e2e_fail "--help ended with status $?: $(cat "$E2E_DIR/help.err")"
head -n 1 "$E2E_DIR/help.out" | grep -q '^Usage: zorukaminan' || e2e_fail "--help says: $(cat "$E2E_DIR/help.out")"
wine "$BIN/zorukaminan.exe" --bogus 2>"$E2E_DIR/bogus.err" &
E2E_GAME_PID=$!
wait_client "$BOX_CAPTION" 60 "$E2E_GAME_PID" >/dev/null || e2e_fail "--bogus: no message box: $(cat "$E2E_DIR/bogus.err")"
said=$(probe text "$BOX_CAPTION")
[[ "$said" == *"unknown option '--bogus'"* ]] || e2e_fail "--bogus: the box says: $said"
probe close "$BOX_CAPTION" || e2e_fail "--bogus: the box went away by itself"
wait_exit "$E2E_GAME_PID" 30 || e2e_fail "--bogus: the game did not end once its box was closed"
[ "$ENDED_WITH" -eq 2 ] || e2e_fail "--bogus: the game ended with status $ENDED_WITH, not 2"
grep -q "^zorukaminan: unknown option '--bogus'" "$E2E_DIR/bogus.err" ||
    e2e_fail "--bogus: stderr does not say so: $(cat "$E2E_DIR/bogus.err")"
step "the command line: --version and --help on standard output, --bogus refused in the box with status 2"

echo "windows_test: the golden traces, the game at 96 and 192 DPI, what stops it at start, the command line: passed in $((SECONDS - START)) s"
