#!/usr/bin/env bash
# The game started where it cannot run: no display, a display that is not
# there, a video driver that does not exist, its pictures missing or broken,
# no Japanese font. Each time it must stop at once with exactly one line on
# stderr naming the problem (the picture's path, the package to install) and
# a non-zero status: no crash, no hang, no sanitizer report.
#
# Every case runs its own copy of the game, as bin/zorukaminan beside a
# share/zorukaminan prepared for it: the game finds its pictures at
# <its folder>/../share/zorukaminan.
#
#   tests/abuse/hostile_env.sh PATH/TO/zorukaminan PATH/TO/x_poke
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$HERE/lib.sh"

e2e_need_tools
PICTURES=$(cd "$(dirname "$GAME")/../share/zorukaminan" && pwd) ||
    e2e_fail "no pictures beside $GAME"
e2e_start_xvfb

# ---- the environments ----------------------------------------------------------
# Each gets the case's folder ($1) and prints the environment for the game,
# one VAR=VALUE a line; a line "-VAR" takes VAR away.
no_display() { printf '%s\n' -DISPLAY -WAYLAND_DISPLAY; }
dead_display() {
    local n=90
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    printf '%s\n' "DISPLAY=:$n" -WAYLAND_DISPLAY
}
unknown_driver() { echo SDL_VIDEODRIVER=nonsense; }
pictures_missing() { rm -rf "$1/share/zorukaminan"; }
picture_truncated() {
    local file="$1/share/zorukaminan/background.bmp"
    head -c "$(($(wc -c <"$file") / 2))" "$file" >"$file.part" && mv "$file.part" "$file"
}
picture_empty() { : >"$1/share/zorukaminan/spring.bmp"; }
picture_wrong_size() { cp "$PICTURES/ball.bmp" "$1/share/zorukaminan/in_pocket.bmp"; }
# Another file saved under a picture's name: here the start of the game itself.
picture_garbage() { head -c 4096 "$GAME" >"$1/share/zorukaminan/start_closed.bmp"; }
# A picture whose header claims a size its pixels do not have: the ball's,
# with its width and height fields ($2, as printf escapes) rewritten.
picture_claiming() {
    local file="$1/share/zorukaminan/ball.bmp"
    cp "$PICTURES/ball.bmp" "$file"
    # shellcheck disable=SC2059  # the escapes are the point
    printf "$2" | dd of="$file" bs=1 seek=18 conv=notrunc status=none
}
picture_claims_huge() { picture_claiming "$1" '\xa0\x86\x01\x00\xa0\x86\x01\x00'; }
picture_claims_overflow() { picture_claiming "$1" '\xff\xff\xff\x7f\x01\x00\x00\x00'; }
picture_is_a_folder() {
    rm "$1/share/zorukaminan/start_open.bmp"
    mkdir "$1/share/zorukaminan/start_open.bmp"
}
# A fontconfig setup that knows no font folder at all.
no_font() {
    cat >"$1/fonts.conf" <<'EOF'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><cachedir>CACHE</cachedir></fontconfig>
EOF
    sed -i "s|CACHE|$1/fontcache|" "$1/fonts.conf"
    echo "FONTCONFIG_FILE=$1/fonts.conf"
}

# name | environment | what the one line must say ({} is the case's pictures folder)
CASES=(
    "no_display|no_display|cannot open a window"
    "display_not_there|dead_display|cannot open a window"
    "unknown_video_driver|unknown_driver|cannot open a window: nonsense not available"
    "pictures_missing|pictures_missing|picture not found: {}/background.bmp"
    "picture_truncated|picture_truncated|cannot read picture {}/background.bmp"
    "picture_empty|picture_empty|{}/spring.bmp"
    "picture_wrong_size|picture_wrong_size|picture {}/in_pocket.bmp is 15 x 15, expected 32 x 16"
    "picture_garbage|picture_garbage|{}/start_closed.bmp"
    "picture_is_a_folder|picture_is_a_folder|picture not found: {}/start_open.bmp"
    "picture_claims_huge|picture_claims_huge|picture {}/ball.bmp is 100000 x 100000, expected 15 x 15"
    "picture_claims_overflow|picture_claims_overflow|picture {}/ball.bmp is 2147483647 x 1, expected 15 x 15"
    "no_japanese_font|no_font|install the Debian package fonts-ipafont-gothic"
)

# Lays out the case's copy of the game; prints its folder.
lay_out() {
    local dir="$E2E_DIR/$1"
    mkdir -p "$dir/bin" "$dir/share"
    cp "$GAME" "$dir/bin/zorukaminan"
    cp -r "$PICTURES" "$dir/share/zorukaminan"
    printf '%s\n' "$dir"
}

# Runs the case's copy with the environment its function printed; sets
# STATUS. The game has 30 s (a sanitized build starts slowly) to give up.
run_case() {
    local dir=$1 setting
    local unset=() set=()
    while IFS= read -r setting; do
        [ -z "$setting" ] && continue
        if [ "${setting#-}" != "$setting" ]; then unset+=(-u "${setting#-}"); else set+=("$setting"); fi
    done <"$dir/environment"
    timeout -k 5 30 env "${unset[@]}" "${set[@]}" "$dir/bin/zorukaminan" 2>"$dir/stderr" >/dev/null
    STATUS=$?
}

for row in "${CASES[@]}"; do
    IFS='|' read -r name prepare expected <<<"$row"
    dir=$(lay_out "$name")
    "$prepare" "$dir" >"$dir/environment"
    run_case "$dir"
    expected=${expected//\{\}/$dir/share/zorukaminan}

    reports=$(abuse_reports "$dir/stderr")
    [ -z "$reports" ] || e2e_fail "$name: a sanitizer report: $reports"
    [ "$STATUS" -ne 124 ] && [ "$STATUS" -ne 137 ] || e2e_fail "$name: the game was still running after 30 s"
    [ "$STATUS" -ne 0 ] || e2e_fail "$name: exit status 0"
    [ "$STATUS" -lt 128 ] || e2e_fail "$name: the game died of signal $((STATUS - 128))"
    lines=$(wc -l <"$dir/stderr")
    line=$(head -n 1 "$dir/stderr")
    [ "$lines" -eq 1 ] || e2e_fail "$name: $lines lines on stderr, expected one: $(head -c 2000 "$dir/stderr")"
    case "$line" in
    "zorukaminan: "*"$expected"*) ;;
    *) e2e_fail "$name: stderr says '$line', expected it to say '$expected'" ;;
    esac
    printf 'hostile_env: %-22s status %d: %s\n' "$name" "$STATUS" "$line"
done

# ---- the same copy, intact, does run: the cases failed for their own reason -------
name=intact
dir=$(lay_out "$name")
GAME_ERR="$dir/stderr"
"$dir/bin/zorukaminan" 2>"$GAME_ERR" &
E2E_GAME_PID=$!
win=
for _ in $(seq 300); do
    win=$(xdotool search --classname '^zorukaminan$' 2>/dev/null | head -n 1)
    [ -n "$win" ] && break
    kill -0 "$E2E_GAME_PID" 2>/dev/null || e2e_fail "intact: the copy exited: $(cat "$GAME_ERR")"
    sleep 0.1
done
[ -n "$win" ] || e2e_fail "intact: the copy opened no window"
"$POKE" close "$win" || e2e_fail "intact: x_poke could not close the window"
abuse_wait_exit "$name" 5000 "$(abuse_now_ms)"
abuse_expect_clean_exit "$name"
echo "hostile_env: intact copy                opened its window and closed cleanly"

# ---- with nowhere to write the line, it still stops with an error status ---------
dir=$(lay_out stderr_closed)
env -u DISPLAY -u WAYLAND_DISPLAY timeout -k 5 30 "$dir/bin/zorukaminan" 2>&- >/dev/null
STATUS=$?
[ "$STATUS" -ne 0 ] && [ "$STATUS" -lt 124 ] ||
    e2e_fail "stderr_closed: status $STATUS with no display and stderr closed"
echo "hostile_env: stderr closed, no display  status $STATUS"

echo "hostile_env: each broken environment stopped the game with one clear line: passed"
