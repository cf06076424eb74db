# Helpers for driving the real game on a private X server, as a player
# would: Xvfb for a screen, xdotool for the keyboard and mouse, screenshots
# read back with ImageMagick. Sourced by the scripts beside it.
#
# Needs: Xvfb (xvfb), xdotool, import and convert (imagemagick), xwininfo
# (x11-utils).

e2e_fail() {
    printf 'FAIL: %s\n' "$*" >&2
    exit 1
}

# The tools every script here needs, and any named as arguments. A test
# that lacks them is skipped (status 77, which ctest counts as skipped), so
# a machine without X tools still passes every other test; with
# ZK_E2E_REQUIRED set (./dev test sets it) it fails instead.
e2e_need_tools() {
    local tool missing=()
    for tool in Xvfb xdotool import convert xwininfo "$@"; do
        command -v "$tool" >/dev/null || missing+=("$tool")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local why="missing ${missing[*]}: apt-get install xvfb xdotool imagemagick x11-utils x11-xserver-utils"
    [ -n "${ZK_E2E_REQUIRED:-}" ] && e2e_fail "$why"
    printf 'SKIP: %s\n' "$why" >&2
    exit 77
}

E2E_XVFB_PID=
E2E_GAME_PID=
E2E_DIR=

# Makes the test's work folder E2E_DIR and tidies up on any exit: the game
# and its X server always, the folder only after a pass, so that a failure
# leaves its screenshots and the game's stderr to look at.
e2e_workdir() {
    E2E_DIR=$(mktemp -d)
    trap e2e_finish EXIT
    trap 'exit 1' INT TERM
}

e2e_finish() {
    local status=$?
    e2e_cleanup
    if [ $status -eq 0 ]; then
        rm -rf "$E2E_DIR"
    else
        printf 'screenshots and the game'"'"'s stderr are in %s\n' "$E2E_DIR" >&2
    fi
}

# Ends the game, then its X server. SDL turns SIGTERM into a request to
# close the window, so the game is given a moment to leave on its own while
# the display is still there, and killed outright if it does not.
e2e_cleanup() {
    if [ -n "$E2E_GAME_PID" ]; then
        kill "$E2E_GAME_PID" 2>/dev/null
        local _
        for _ in $(seq 30); do
            kill -0 "$E2E_GAME_PID" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$E2E_GAME_PID" 2>/dev/null
        wait "$E2E_GAME_PID" 2>/dev/null
    fi
    if [ -n "$E2E_XVFB_PID" ]; then
        kill "$E2E_XVFB_PID" 2>/dev/null
        wait "$E2E_XVFB_PID" 2>/dev/null
    fi
    E2E_GAME_PID=
    E2E_XVFB_PID=
}

# Starts a private Xvfb (a screen of E2E_SCREEN, 640x480x24 unless set) and
# points DISPLAY at it. The server picks a free
# display number itself and writes it to us once it accepts clients, so two
# runs at once, or another server starting next to it, cannot take the same
# number. Arguments are passed on to the server (-noreset for a script that
# starts one client after another: a client connecting while the server
# resets after the last one left can be turned away).
e2e_start_xvfb() {
    local number_file="$E2E_DIR/xvfb-display" n _
    : >"$number_file"
    Xvfb -displayfd 5 -screen 0 "${E2E_SCREEN:-640x480x24}" -nolisten tcp "$@" 5>"$number_file" >/dev/null 2>&1 &
    E2E_XVFB_PID=$!
    for _ in $(seq 100); do
        n=$(tr -dc 0-9 <"$number_file")
        if [ -n "$n" ]; then
            export DISPLAY=":$n"
            return 0
        fi
        kill -0 "$E2E_XVFB_PID" 2>/dev/null || break
        sleep 0.1
    done
    e2e_fail "Xvfb did not start"
}

# The id of the visible top-level window whose title is exactly $1, or
# nothing. xdotool's own search cannot match a title set as UTF-8 text,
# which is how SDL names its message box, so the window tree is read from
# xwininfo instead.
e2e_window_named() {
    xwininfo -root -children 2>/dev/null |
        awk -v name=" \"$1\": " 'index($0, name) { print $1; exit }'
}

# Waits up to $2 seconds for the window titled $1; prints its id.
e2e_wait_window() {
    local id deadline=$((SECONDS + $2))
    while [ $SECONDS -le $deadline ]; do
        id=$(e2e_window_named "$1")
        [ -n "$id" ] && { printf '%s\n' "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# Waits up to $2 seconds for the window titled $1 to go away.
e2e_wait_gone() {
    local deadline=$((SECONDS + $2))
    while [ $SECONDS -le $deadline ]; do
        [ -z "$(e2e_window_named "$1")" ] && return 0
        sleep 0.1
    done
    return 1
}

# Waits up to 15 s for the game started as E2E_GAME_PID to open its window;
# prints the window's id. Fails with the game's stderr (file $1) if the game
# exits first.
e2e_wait_game_window() {
    local win _
    for _ in $(seq 150); do
        win=$(xdotool search --classname '^zorukaminan$' 2>/dev/null | head -n 1)
        [ -n "$win" ] && { printf '%s\n' "$win"; return 0; }
        kill -0 "$E2E_GAME_PID" 2>/dev/null || e2e_fail "the game exited: $(cat "$1")"
        sleep 0.1
    done
    e2e_fail "the game window did not open"
}

# "X Y WIDTH HEIGHT" of a window on the screen. With no window manager the
# window has no frame: this is its client area.
e2e_geometry() {
    xwininfo -id "$1" | awk '
        /Absolute upper-left X/ { x = $NF }
        /Absolute upper-left Y/ { y = $NF }
        /Width:/ { w = $NF }
        /Height:/ { h = $NF }
        END { print x, y, w, h }'
}

# Screenshot of the screen cut to the rectangle "X Y W H", written to $1.
e2e_shot() {
    local out=$1 x=$2 y=$3 w=$4 h=$5
    timeout 10 import -window root -crop "${w}x${h}+${x}+${y}" +repage "$out" ||
        e2e_fail "cannot take a screenshot"
}

# "R,G,B" of pixel ($2, $3) of picture $1.
e2e_pixel() {
    convert "$1" -format "%[fx:int(255*p{$2,$3}.r+.5)],%[fx:int(255*p{$2,$3}.g+.5)],%[fx:int(255*p{$2,$3}.b+.5)]" info:
}

# How many pixels of the rectangle "X Y W H" of picture $1 are exactly the
# colour $6 ("R,G,B"). The matches are first marked with a colour the game
# never uses, then the picture becomes white for marked and black for the rest.
e2e_count() {
    local file=$1 x=$2 y=$3 w=$4 h=$5 colour="rgb($6)" mark="rgb(1,2,3)"
    convert "$file" -crop "${w}x${h}+${x}+${y}" +repage -alpha off \
        -fill "$mark" -opaque "$colour" -fill black +opaque "$mark" -fill white -opaque "$mark" \
        -format '%[fx:int(mean*w*h+.5)]' info:
}
