# Helpers for the abuse tests: the game started, driven to a moment of play,
# ended from outside, and its exit checked. Builds on ../e2e/lib.sh (the
# private Xvfb, window lookup, screenshots). Sourced by the scripts beside it.
#
# The scripts take the game and x_poke (built beside the tests) as their
# arguments:   SCRIPT PATH/TO/zorukaminan PATH/TO/x_poke

ABUSE_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../e2e/lib.sh
. "$ABUSE_HERE/../e2e/lib.sh"

GAME=${1:?usage: $(basename "$0") PATH/TO/zorukaminan PATH/TO/x_poke}
POKE=${2:?usage: $(basename "$0") PATH/TO/zorukaminan PATH/TO/x_poke}
[ -x "$GAME" ] || e2e_fail "no game at $GAME"
[ -x "$POKE" ] || e2e_fail "no x_poke at $POKE"

# A sanitized game must leave without a report; only libdbus's own leak
# is let through (see lsan.supp).
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$ABUSE_HERE/lsan.supp:print_suppressions=0"

e2e_workdir

abuse_now_ms() {
    date +%s%3N
}

# What a sanitizer writes when it finds a fault; the sanitized game exits
# non-zero then too, but the words make the failure say what happened.
abuse_reports() {
    grep -E 'Sanitizer|runtime error:|LeakSanitizer|^SUMMARY: ' "$1" 2>/dev/null | head -n 5
}

# Starts the game (stderr to $E2E_DIR/$1.err, environment as given after
# the name: abuse_start NAME [VAR=VALUE...]) and waits for its window. Sets
# WIN, GAME_ERR and E2E_GAME_PID.
abuse_start() {
    local name=$1 _
    shift
    GAME_ERR="$E2E_DIR/$name.err"
    env "$@" "$GAME" 2>"$GAME_ERR" &
    E2E_GAME_PID=$!
    WIN=
    for _ in $(seq 300); do
        WIN=$(xdotool search --classname '^zorukaminan$' 2>/dev/null | head -n 1)
        # Found as soon as SDL makes it; the game shows it once drawn.
        [ -n "$WIN" ] && xwininfo -id "$WIN" 2>/dev/null | grep -q 'Map State: IsViewable' && break
        WIN=
        kill -0 "$E2E_GAME_PID" 2>/dev/null || e2e_fail "$name: the game exited: $(cat "$GAME_ERR")"
        sleep 0.1
    done
    [ -n "$WIN" ] || e2e_fail "$name: the game window did not open"
    read -r GX GY GW GH < <(e2e_geometry "$WIN")
}

# Waits at most $2 ms for the game to end; sets GAME_STATUS and GAME_MS (how
# long it took). Fails, killing it, if it is still there by then.
abuse_wait_exit() {
    local name=$1 limit=$2 start=$3 now
    while kill -0 "$E2E_GAME_PID" 2>/dev/null; do
        now=$(abuse_now_ms)
        if [ $((now - start)) -gt "$limit" ]; then
            kill -9 "$E2E_GAME_PID" 2>/dev/null
            wait "$E2E_GAME_PID" 2>/dev/null
            E2E_GAME_PID=
            e2e_fail "$name: the game was still running $limit ms later"
        fi
        sleep 0.01
    done
    GAME_MS=$(($(abuse_now_ms) - start))
    wait "$E2E_GAME_PID"
    GAME_STATUS=$?
    E2E_GAME_PID=
}

# The game ended with status 0 and wrote nothing to stderr.
abuse_expect_clean_exit() {
    local name=$1 reports
    reports=$(abuse_reports "$GAME_ERR")
    [ -z "$reports" ] || e2e_fail "$name: a sanitizer report: $reports"
    [ "$GAME_STATUS" -eq 0 ] || e2e_fail "$name: exit status $GAME_STATUS: $(head -c 2000 "$GAME_ERR")"
    [ ! -s "$GAME_ERR" ] || e2e_fail "$name: the game wrote to stderr: $(head -c 2000 "$GAME_ERR")"
}

# Screenshot of the game window to $E2E_DIR/$1.png.
abuse_shot() {
    e2e_shot "$E2E_DIR/$1.png" "$GX" "$GY" "$GW" "$GH"
}

# Taps the Down arrow (quick shots with no charge) at the game window until
# the game-over box opens; at most $2 seconds. Sets BOX. A command $3, if
# given, is run with the box's id before each look at its pixels.
abuse_play_to_game_over() {
    local name=$1 limit=$2 taps=0 deadline=$((SECONDS + $2)) on_box=${3:-}
    BOX=
    xdotool windowfocus "$WIN"
    while [ $SECONDS -le $deadline ]; do
        xdotool key Down
        taps=$((taps + 1))
        if [ $((taps % 8)) -eq 0 ]; then
            if [ -n "$(e2e_window_named "GAME OVER")" ]; then
                BOX=$(e2e_wait_box "GAME OVER" 10 "$on_box") || e2e_fail "$name: the game-over box was never drawn"
                return 0
            fi
            kill -0 "$E2E_GAME_PID" 2>/dev/null || e2e_fail "$name: the game exited: $(cat "$GAME_ERR")"
        fi
        sleep 0.03
    done
    e2e_fail "$name: no game-over box after $taps taps in $limit s"
}
