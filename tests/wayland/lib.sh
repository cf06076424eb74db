# Helpers for playing the real game on Wayland desktops of our own, as a
# player would, and reading what it shows from screenshots:
#
# - weston's headless backend, drawn by the CPU (--use-pixman), with our
#   seat module (weston_seat.c) for a keyboard, fed through a FIFO; its
#   windows are found with `weston-debug scene-graph` (the debug protocol,
#   --debug, which also lets weston-screenshooter take pictures);
# - the same weston with Xwayland, for the game as an X client (xdotool);
# - sway's headless backend, run as an unprivileged user since sway will
#   not run as root; wtype types through its virtual keyboard protocol and
#   grim takes the pictures.
#
# Every wait is for something that can be seen, with a deadline. Sourced by
# the scripts beside it, after they set WL_HERE to this folder.
#
# Needs: weston (weston, weston-screenshooter, weston-debug), xwayland,
# xdotool and x11-utils (xwininfo) for XWayland; sway (sway, swaymsg), wtype,
# grim and jq for sway; setpriv (util-linux); imagemagick (convert, compare).

# e2e_fail, e2e_pixel and e2e_count, shared with the X11 tests.
# shellcheck source=../e2e/lib.sh
. "$WL_HERE/../e2e/lib.sh"

WL_DIR=            # screenshots, logs and the game's stderr
WL_RUNTIME=        # the compositor's XDG_RUNTIME_DIR
WL_KIND=           # weston, xwayland or sway
WL_SCALE=1         # the output's scale
WL_COMPOSITOR_PID=
WL_GAME_PID=
WL_KEYBOARD_PID=   # sway: the virtual keyboard held for the whole test
WL_X_DISPLAY=      # xwayland: the X display weston gives its X clients
WL_WIN=            # xwayland: the game window's X id
WL_SHOTS=0

# The Wayland socket's name in WL_RUNTIME, which is the test's own.
WL_SOCKET=wayland-zk

# Makes WL_DIR and tidies up on any exit: the game and the compositor
# always, the screenshots only after a pass.
wl_workdir() {
    WL_DIR=$(mktemp -d)
    trap wl_finish EXIT
    trap 'exit 1' INT TERM
}

wl_finish() {
    local status=$?
    wl_cleanup
    if [ $status -eq 0 ]; then
        rm -rf "$WL_DIR"
    else
        printf 'screenshots, logs and the game'"'"'s stderr are in %s\n' "$WL_DIR" >&2
    fi
}

# Ends process $1: asked first (SDL turns SIGTERM into a request to close),
# killed if it has not gone within 3 s.
wl_stop() {
    local pid=$1 _
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null
    for _ in $(seq 30); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

wl_cleanup() {
    wl_stop "$WL_GAME_PID"
    wl_stop "$WL_KEYBOARD_PID"
    wl_stop "$WL_COMPOSITOR_PID"
    WL_GAME_PID= WL_KEYBOARD_PID= WL_COMPOSITOR_PID=
    [ -n "$WL_RUNTIME" ] && rm -rf "$WL_RUNTIME"
    WL_RUNTIME=
}

# A private XDG_RUNTIME_DIR, owned by user $1 if given.
wl_runtime_dir() {
    WL_RUNTIME=$(mktemp -d)
    chmod 700 "$WL_RUNTIME"
    [ -z "${1:-}" ] || chown "$1:$(id -gn "$1")" "$WL_RUNTIME"
    export XDG_RUNTIME_DIR=$WL_RUNTIME
}

# Runs "$@" until it succeeds, every 0.1 s for up to $1 seconds (after the
# count); fails if the compositor exits first.
wl_until() {
    local seconds=$1 deadline
    shift
    deadline=$((SECONDS + seconds))
    until "$@"; do
        kill -0 "$WL_COMPOSITOR_PID" 2>/dev/null || return 1
        [ $SECONDS -le "$deadline" ] || return 1
        sleep 0.1
    done
}

wl_scene_graph() {
    timeout 10 weston-debug scene-graph 2>/dev/null
}

# ---- weston ----------------------------------------------------------------

# Starts headless weston with an output $2 x $3 in desktop units at scale
# $1 (that many times as many pixels each way), with the seat module $4
# unless it is "-"; any further arguments go to weston. Returns once weston
# answers on its debug protocol.
wl_start_weston() {
    local scale=$1 width=$2 height=$3 module=$4
    shift 4
    local modules=()
    WL_SCALE=$scale
    wl_runtime_dir
    if [ "$module" != "-" ]; then
        mkfifo "$WL_RUNTIME/input"
        modules=("--modules=$module")
    fi
    ZK_WESTON_INPUT="$WL_RUNTIME/input" weston --no-config --backend=headless-backend.so --use-pixman \
        --debug --idle-time=0 --socket="$WL_SOCKET" --width="$width" --height="$height" \
        --scale="$scale" --log="$WL_DIR/weston.log" "${modules[@]}" "$@" >/dev/null 2>&1 &
    WL_COMPOSITOR_PID=$!
    export WAYLAND_DISPLAY=$WL_SOCKET
    wl_until 10 wl_scene_graph >/dev/null || e2e_fail "weston did not start: $(tail -n 5 "$WL_DIR/weston.log")"
    if [ "$module" != "-" ]; then
        # The pointer out of the way, over the panel at the top, where no
        # window is put.
        printf 'motion 0 0\n' >"$WL_RUNTIME/input"
    fi
}

# The X display weston's Xwayland serves, once weston says it listens.
wl_xwayland_display() {
    WL_X_DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$WL_DIR/weston.log" | head -n 1)
    [ -n "$WL_X_DISPLAY" ]
}

# "X Y WIDTH HEIGHT TITLE" of the first top-level view titled like the game
# (a prefix of its title is enough to find it) in weston's scene graph, in
# desktop pixels.
wl_weston_view() {
    wl_scene_graph | awk -v mark="top-level window '" -v quote="'" '
        index($0, mark) {
            title = substr($0, index($0, mark) + length(mark))
            title = substr(title, 1, index(title, quote) - 1)
            want = index(title, "ゾルカミナン") == 1
            next
        }
        want && /position: \(/ {
            line = $0
            gsub(/[^0-9]+/, " ", line)
            split(line, n, " ")
            print n[1], n[2], n[3] - n[1], n[4] - n[2], title
            exit
        }'
}

# ---- sway ------------------------------------------------------------------

# Starts headless sway at scale $1 as nobody (as the user running the test
# if that is not root), with a virtual keyboard that stays for the whole
# test, so that the game has a keyboard from the start: a keyboard made
# only when wtype runs could come too late for its first key. The output
# is $2 x $3 in desktop units (640 x 480 unless given); any further
# arguments are lines for sway's configuration.
wl_start_sway() {
    local scale=$1 width=${2:-640} height=${3:-480} user=
    shift $(($# < 3 ? $# : 3))
    WL_SCALE=$scale
    local run=()
    if [ "$(id -u)" -eq 0 ]; then
        user=nobody
        run=(setpriv --reuid="$user" --regid="$(id -gn "$user")" --clear-groups)
    fi
    wl_runtime_dir "$user"
    local config="$WL_RUNTIME/sway.config"
    cat >"$config" <<EOF
output HEADLESS-1 resolution $((width * scale))x$((height * scale)) scale $scale
default_border none
default_floating_border none
EOF
    local line
    for line in "$@"; do printf '%s\n' "$line" >>"$config"; done
    [ -z "$user" ] || chown "$user" "$config"
    env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$WL_RUNTIME" XDG_RUNTIME_DIR="$WL_RUNTIME" \
        WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        "${run[@]}" sway -c "$config" >"$WL_DIR/sway.log" 2>&1 &
    WL_COMPOSITOR_PID=$!
    wl_until 10 wl_sway_sockets || e2e_fail "sway did not start: $(tail -n 5 "$WL_DIR/sway.log")"
    wl_until 10 wl_sway_output || e2e_fail "sway has no output: $(tail -n 5 "$WL_DIR/sway.log")"
    wtype -s 600000 &
    WL_KEYBOARD_PID=$!
    wl_until 10 wl_sway_keyboard || e2e_fail "wtype's keyboard did not reach sway"
}

wl_sway_sockets() {
    local ipc socket
    ipc=$(find "$WL_RUNTIME" -maxdepth 1 -type s -name 'sway-ipc.*.sock' | head -n 1)
    socket=$(find "$WL_RUNTIME" -maxdepth 1 -type s -name 'wayland-*' | head -n 1)
    [ -n "$ipc" ] && [ -n "$socket" ] || return 1
    export SWAYSOCK=$ipc WAYLAND_DISPLAY=${socket##*/}
}

wl_sway_output() {
    [ "$(swaymsg -t get_outputs -r 2>/dev/null | jq 'map(select(.active)) | length')" = "1" ]
}

wl_sway_keyboard() {
    swaymsg -t get_inputs -r 2>/dev/null | jq -e 'any(.[]; .type == "keyboard")' >/dev/null
}

# "X Y WIDTH HEIGHT FOCUSED TITLE" of the game's window in sway's tree.
wl_sway_view() {
    swaymsg -t get_tree -r 2>/dev/null | jq -r '
        [.. | objects | select(.app_id? == "zorukaminan")] | first // empty
        | "\(.rect.x) \(.rect.y) \(.rect.width) \(.rect.height) \(.focused) \(.name)"'
}

# "X Y WIDTH HEIGHT" of the game's window as the compositor has it now, in
# desktop units; nothing if there is none.
wl_view_geometry() {
    local view
    case $WL_KIND in
    weston | xwayland) view=$(wl_weston_view) ;;
    sway) view=$(wl_sway_view) ;;
    esac
    [ -n "$view" ] && printf '%s\n' "$(cut -d ' ' -f 1-4 <<<"$view")"
    return 0
}

# Narrows WL_X, WL_Y, WL_W and WL_H from the window's client area to the
# playfield in it, and sets WL_BLOCK to the screenshot pixels each of its
# pixels takes: the game draws the playfield at the largest whole scale its
# surface holds, centred (SDL 2.26 gives the surface the window's size in
# desktop units and enlarges it to the output's scale itself).
wl_find_playfield() {
    local dw=$((WL_W / WL_SCALE)) dh=$((WL_H / WL_SCALE)) s
    s=$((dw / 326 < dh / 307 ? dw / 326 : dh / 307))
    [ "$s" -ge 1 ] || s=1
    WL_X=$((WL_X + (dw - 326 * s) / 2 * WL_SCALE)) WL_Y=$((WL_Y + (dh - 307 * s) / 2 * WL_SCALE))
    WL_BLOCK=$((s * WL_SCALE))
    WL_W=$((326 * WL_BLOCK)) WL_H=$((307 * WL_BLOCK))
}

# ---- the game --------------------------------------------------------------

# Starts the game $1 as a client of the compositor started last: native
# Wayland, or X11 through Xwayland if WL_KIND is xwayland. Further
# arguments (NAME=VALUE) go to its environment.
wl_start_game() {
    local game=$1
    shift
    if [ "$WL_KIND" = xwayland ]; then
        wl_until 10 wl_xwayland_display || e2e_fail "weston started no Xwayland"
        # For the game and for xdotool and xwininfo.
        export DISPLAY=$WL_X_DISPLAY
        env SDL_VIDEODRIVER=x11 "$@" "$game" 2>"$WL_DIR/game.err" &
    else
        env -u DISPLAY SDL_VIDEODRIVER=wayland "$@" "$game" 2>"$WL_DIR/game.err" &
    fi
    WL_GAME_PID=$!
}

wl_game_alive() {
    kill -0 "$WL_GAME_PID" 2>/dev/null || e2e_fail "the game exited: $(cat "$WL_DIR/game.err")"
}

# Whether the rectangle "X Y W H" $1 lies within the rectangle that starts
# $2 ("X Y W H ...").
wl_inside() {
    local x y w h ox oy ow oh _
    read -r x y w h <<<"$1"
    read -r ox oy ow oh _ <<<"$2"
    [ "$x" -ge "$ox" ] && [ "$y" -ge "$oy" ] && [ $((x + w)) -le $((ox + ow)) ] && [ $((y + h)) -le $((oy + oh)) ]
}

# Waits up to 15 s for the game's window. Sets WL_X, WL_Y, WL_W, WL_H (its
# client area in screenshot pixels) and WL_TITLE (as the compositor has it).
wl_wait_window() {
    local deadline=$((SECONDS + 15)) view focused
    while :; do
        wl_game_alive
        case $WL_KIND in
        weston | xwayland) view=$(wl_weston_view) ;;
        sway) view=$(wl_sway_view) ;;
        esac
        if [ -n "$view" ]; then
            case $WL_KIND in
            weston)
                read -r WL_X WL_Y WL_W WL_H WL_TITLE <<<"$view"
                break
                ;;
            xwayland)
                # The view holds weston's frame round the window; the X
                # window itself is the client area, on a desktop at scale 1.
                WL_TITLE=${view#* * * * }
                WL_WIN=$(xdotool search --classname '^zorukaminan$' 2>/dev/null | head -n 1)
                # Focused: the keys typed from now on go to the game. Placed:
                # weston places a new X window after it maps it and tells
                # the X server so a moment later; until then X still has the
                # window where it was made, outside weston's frame round it.
                if [ -n "$WL_WIN" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$WL_WIN" ]; then
                    read -r WL_X WL_Y WL_W WL_H < <(e2e_geometry "$WL_WIN")
                    wl_inside "$WL_X $WL_Y $WL_W $WL_H" "$view" && break
                fi
                ;;
            sway)
                # Focused: the keys typed from now on go to the game.
                read -r WL_X WL_Y WL_W WL_H focused WL_TITLE <<<"$view"
                [ "$focused" = true ] && break
                ;;
            esac
        fi
        [ $SECONDS -le $deadline ] || e2e_fail "the game window did not open"
        sleep 0.1
    done
    WL_X=$((WL_X * WL_SCALE)) WL_Y=$((WL_Y * WL_SCALE))
    WL_W=$((WL_W * WL_SCALE)) WL_H=$((WL_H * WL_SCALE))
}

# A screenshot of the whole desktop, cut to the game's client area: $1.png
# in WL_DIR.
wl_shot() {
    local out="$WL_DIR/$1.png" shots="$WL_DIR/shot" whole
    rm -rf "$shots"
    mkdir "$shots"
    case $WL_KIND in
    weston | xwayland)
        # It names its picture after the time, in the folder it runs in.
        (cd "$shots" && timeout 10 weston-screenshooter >/dev/null 2>&1) || e2e_fail "weston-screenshooter failed"
        whole=$(find "$shots" -name '*.png' | head -n 1)
        ;;
    sway)
        whole="$shots/whole.png"
        timeout 10 grim "$whole" || e2e_fail "grim failed"
        ;;
    esac
    [ -s "$whole" ] || e2e_fail "no screenshot"
    convert "$whole" -crop "${WL_W}x${WL_H}+${WL_X}+${WL_Y}" +repage "$out"
    WL_SHOTS=$((WL_SHOTS + 1))
}

# Whether pictures $1 and $2 (names in WL_DIR) are the same pixel for pixel.
wl_same() {
    [ "$(compare -metric AE "$WL_DIR/$1.png" "$WL_DIR/$2.png" null: 2>&1)" = "0" ]
}

# ---- what a screenshot of the playfield shows ---------------------------------
# Screenshots named NAME, of the playfield where wl_find_playfield found it,
# drawn at WL_BLOCK screen pixels a playfield pixel.

WL_ORANGE=255,128,0  # the title word
WL_WHITE=255,255,255 # the bevels
WL_WALL=222,222,222  # the launch-lane wall

# The title word's orange in the rows of the title line of shot $1.
wl_title_orange() {
    e2e_count "$WL_DIR/$1.png" 0 $((29 * WL_BLOCK)) $((326 * WL_BLOCK)) $((70 * WL_BLOCK)) "$WL_ORANGE"
}

# Whether pixel ($2, $3) of the playfield in shot $1 is the colour $4: its
# block of screen pixels, both corners checked.
wl_block_is() {
    local shot="$WL_DIR/$1.png" x=$2 y=$3 colour=$4 b=$WL_BLOCK
    [ "$(e2e_pixel "$shot" $((x * b)) $((y * b)))" = "$colour" ] &&
        [ "$(e2e_pixel "$shot" $((x * b + b - 1)) $((y * b + b - 1)))" = "$colour" ]
}

# Waits up to 10 s for the title panel, in shots named $1-N; fails with
# "$1-N: $2". The desktop may fade a window or a change in: the panel
# counts once two shots in a row are the same and show it.
wl_expect_title() {
    local deadline=$((SECONDS + 10)) previous= name
    while :; do
        wl_game_alive
        name="$1-$WL_SHOTS"
        wl_shot "$name"
        if [ -n "$previous" ] && wl_same "$previous" "$name" &&
            [ "$(wl_title_orange "$name")" -gt $((500 * WL_BLOCK * WL_BLOCK)) ]; then
            return 0
        fi
        [ $SECONDS -le $deadline ] || e2e_fail "$name: $2"
        previous=$name
    done
}

# Waits up to 10 s for the playfield in play, in shots named $1-N: the
# background's lines and no title. Fails with "$1-N: $2".
wl_expect_playfield() {
    local deadline=$((SECONDS + 10)) name
    while :; do
        wl_game_alive
        name="$1-$WL_SHOTS"
        wl_shot "$name"
        if wl_block_is "$name" 10 60 "$WL_WHITE" && wl_block_is "$name" 300 40 "$WL_WHITE" &&
            wl_block_is "$name" 25 150 "$WL_WALL" && [ "$(wl_title_orange "$name")" -eq 0 ]; then
            return 0
        fi
        [ $SECONDS -le $deadline ] || e2e_fail "$name: $2"
    done
}

# Keys by their X names (space, Down). weston's seat takes evdev codes.
wl_evdev_code() {
    case $1 in
    space) echo 57 ;;
    Down) echo 108 ;;
    Return) echo 28 ;;
    F11) echo 87 ;;
    alt) echo 56 ;;
    *) e2e_fail "no evdev code for key $1" ;;
    esac
}

# Presses and releases key $1.
wl_key_tap() {
    if [ "$WL_KIND" = sway ]; then
        wtype -k "$1"
    else
        wl_key_hold "$1" 0
    fi
}

# Presses key $2 while modifier $1 (alt) is held, and lets go of both.
wl_key_with() {
    local modifier=$1 key=$2
    case $WL_KIND in
    weston)
        printf 'key %d 1\nkey %d 1\nkey %d 0\nkey %d 0\n' "$(wl_evdev_code "$modifier")" \
            "$(wl_evdev_code "$key")" "$(wl_evdev_code "$key")" "$(wl_evdev_code "$modifier")" >"$WL_RUNTIME/input"
        ;;
    xwayland) xdotool key "$modifier+$key" ;;
    sway) wtype -M "$modifier" -k "$key" -m "$modifier" ;;
    esac
}

# Holds key $1 down for $2 seconds, then releases it.
wl_key_hold() {
    local key=$1 seconds=$2 code
    case $WL_KIND in
    weston)
        code=$(wl_evdev_code "$key")
        printf 'key %d 1\n' "$code" >"$WL_RUNTIME/input"
        sleep "$seconds"
        printf 'key %d 0\n' "$code" >"$WL_RUNTIME/input"
        ;;
    xwayland)
        xdotool keydown "$key"
        sleep "$seconds"
        xdotool keyup "$key"
        ;;
    sway)
        wtype -P "$key" -s "$(awk -v s="$seconds" 'BEGIN { print int(s * 1000) }')" -p "$key"
        ;;
    esac
}
