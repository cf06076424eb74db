# Helpers for driving the real game on a private X server, as a player
# would: Xvfb for a screen, xdotool for the keyboard and mouse, screenshots
# read back with ImageMagick. Sourced by the scripts beside it.
#
# Needs: Xvfb (xvfb), xdotool, import and convert (imagemagick), xwininfo
# (x11-utils); for a window manager openbox and xprop (x11-utils).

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
    local why="missing ${missing[*]}: apt-get install xvfb xdotool imagemagick x11-utils x11-xserver-utils openbox"
    [ -n "${ZK_E2E_REQUIRED:-}" ] && e2e_fail "$why"
    printf 'SKIP: %s\n' "$why" >&2
    exit 77
}

E2E_XVFB_PID=
E2E_WM_PID=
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
    if [ -n "$E2E_WM_PID" ]; then
        kill "$E2E_WM_PID" 2>/dev/null
        wait "$E2E_WM_PID" 2>/dev/null
    fi
    if [ -n "$E2E_XVFB_PID" ]; then
        kill "$E2E_XVFB_PID" 2>/dev/null
        wait "$E2E_XVFB_PID" 2>/dev/null
    fi
    E2E_GAME_PID=
    E2E_WM_PID=
    E2E_XVFB_PID=
}

# Starts a private Xvfb (a screen of E2E_SCREEN, 640x480x24 unless set) and
# points DISPLAY at it; arguments are passed on to the server. The server
# picks a free display number itself and writes it to us once it accepts
# clients, so two runs at once, or another server starting next to it,
# cannot take the same number.
#
# Always -noreset: by default an X server resets whenever its last client
# leaves, and a connection being made during the reset is dropped. A test
# has clients come and go all the time (xdotool, xwininfo, screenshots), so
# the game, started beside them, could find "no display" now and then. It
# also keeps what xrdb sets (Xft.dpi) after xrdb, the first client, leaves.
e2e_start_xvfb() {
    local number_file="$E2E_DIR/xvfb-display" n _
    : >"$number_file"
    Xvfb -displayfd 5 -screen 0 "${E2E_SCREEN:-640x480x24}" -nolisten tcp -noreset "$@" 5>"$number_file" >/dev/null 2>&1 &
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

# Starts a window manager (openbox, from Debian) on the X server started
# last, and waits until it manages the screen: it says so on the root
# window (_NET_SUPPORTING_WM_CHECK). The desktop's own fullscreen, and the
# way back from it to the window's size and place, are the window
# manager's to do.
e2e_start_wm() {
    # Debian's own settings (/etc/xdg/openbox), never the user's.
    XDG_CONFIG_HOME="$E2E_DIR/wm-config" openbox --sm-disable >"$E2E_DIR/openbox.log" 2>&1 &
    E2E_WM_PID=$!
    local _
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        kill -0 "$E2E_WM_PID" 2>/dev/null || break
        sleep 0.1
    done
    e2e_fail "the window manager did not start: $(cat "$E2E_DIR/openbox.log")"
}

# Whether window $1 is mapped and shown on the screen. A window is found
# by its title or class as soon as it is made, before it is mapped: a key
# or a click sent to it then would go to whatever lies under it.
e2e_viewable() {
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# The id of the shown top-level window whose title is exactly $1, or
# nothing. xdotool's own search cannot match a title set as UTF-8 text,
# which is how SDL names its message box, so the window tree is read from
# xwininfo instead.
e2e_window_named() {
    local id
    id=$(xwininfo -root -children 2>/dev/null |
        awk -v name=" \"$1\": " 'index($0, name) { print $1; exit }')
    [ -n "$id" ] && e2e_viewable "$id" && printf '%s\n' "$id"
    return 0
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

# Waits up to $2 seconds for the game-over box (the window titled $1) to
# show and be drawn, its OK button framed in the accent colour; prints its
# id. A box just mapped may not have its pixels yet: a screenshot then is
# half a box, and the next one differs. A command $3, if given, is run
# with the box's id before each look. When none is seen, says on stderr
# which windows there were, and where.
E2E_BOX_FRAME=0,120,215
e2e_wait_box() {
    local id deadline=$((SECONDS + $2)) bx by bw bh on_box=${3:-}
    while [ $SECONDS -le $deadline ]; do
        id=$(e2e_window_named "$1")
        if [ -n "$id" ]; then
            [ -z "$on_box" ] || "$on_box" "$id"
            read -r bx by bw bh < <(e2e_geometry "$id")
            e2e_shot "$E2E_DIR/box.png" "$bx" "$by" "$bw" "$bh"
            if [ "$(e2e_count "$E2E_DIR/box.png" 0 0 "$bw" "$bh" "$E2E_BOX_FRAME")" -ge 100 ]; then
                printf '%s\n' "$id"
                return 0
            fi
        fi
        sleep 0.1
    done
    {
        echo "no drawn window titled '$1' in $2 s; the named top-level windows, bottom first:"
        xwininfo -root -children 2>/dev/null | grep '"'
        [ -z "$id" ] || echo "the last one looked at: $id at $bx $by, $bw x $bh"
    } >&2
    return 1
}

# Quick taps of the Down arrow at the focused window, each a shot with no
# charge, until the game-over box shows: at most $1 seconds, and $2 more
# for the box to be drawn. Prints the box's id.
e2e_play_to_game_over() {
    local taps=0 deadline=$((SECONDS + $1)) box
    while [ $SECONDS -le $deadline ]; do
        xdotool key Down
        taps=$((taps + 1))
        if [ $((taps % 8)) -eq 0 ] && [ -n "$(e2e_window_named "GAME OVER")" ]; then
            box=$(e2e_wait_box "GAME OVER" "$2") || e2e_fail "the game-over box was never drawn"
            printf '%s\n' "$box"
            return 0
        fi
        sleep 0.03
    done
    e2e_fail "no game-over box after $taps taps"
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

# Waits up to 30 s for the game started as E2E_GAME_PID to show its window;
# prints the window's id. Fails with the game's stderr (file $1) if the game
# exits first.
e2e_wait_game_window() {
    local win deadline=$((SECONDS + 30))
    while [ $SECONDS -le $deadline ]; do
        # Any of the windows of the class that is shown: a window manager
        # or SDL may make others that are never mapped.
        for win in $(xdotool search --classname '^zorukaminan$' 2>/dev/null); do
            e2e_viewable "$win" && { printf '%s\n' "$win"; return 0; }
        done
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

# Waits up to $3 seconds for window $1 to have the geometry $2 ("X Y W
# H", as e2e_geometry tells it).
e2e_wait_geometry() {
    local deadline=$((SECONDS + $3))
    while [ $SECONDS -le $deadline ]; do
        [ "$(e2e_geometry "$1")" = "$2" ] && return 0
        sleep 0.1
    done
    return 1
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

# Waits up to 10 s for the rectangle "X Y W H" of the screen to change
# (screenshots $1-a.png, $1-b.png...): the playfield moving on. A machine
# busy elsewhere may leave the game without a tick for a while, so this
# watches for the change rather than looking twice a set time apart.
e2e_wait_change() {
    local name=$1 x=$2 y=$3 w=$4 h=$5 deadline=$((SECONDS + 10)) i=0 moved
    e2e_shot "$E2E_DIR/$name-a.png" "$x" "$y" "$w" "$h"
    while [ $SECONDS -le $deadline ]; do
        i=$((i + 1))
        e2e_shot "$E2E_DIR/$name-b$i.png" "$x" "$y" "$w" "$h"
        moved=$(compare -metric AE "$E2E_DIR/$name-a.png" "$E2E_DIR/$name-b$i.png" null: 2>&1)
        [ "$moved" != "0" ] && return 0
    done
    return 1
}
