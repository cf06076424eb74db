#!/usr/bin/env bash
# ./dev play and ./dev test share build/. Whatever play leaves in the
# folder's cache, test's configure step must bring the whole suite back:
# otherwise ctest finds nothing to run and a broken tree passes.
#
#   play_then_test.sh BUILD_DIR
#
# Runs ./dev play with no display (it builds the game, which then refuses to
# start with its one line), then ./dev test's configure step in the same
# folder, and checks that ctest lists the main suite. Builds nothing that
# ./dev test does not build next anyway.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=${1:?usage: play_then_test.sh BUILD_DIR}
[[ "$dir" = /* ]] || dir="$root/$dir"

fail() { printf 'play_then_test: %s\n' "$*" >&2; exit 1; }

err=$(mktemp)
trap 'rm -f "$err"' EXIT

status=0
env -u DISPLAY -u WAYLAND_DISPLAY BUILD_DIR="$dir" "$root/dev" play >/dev/null 2>"$err" || status=$?
if [ "$status" -eq 0 ] || ! grep -q '^zorukaminan: cannot open a window' "$err"; then
    cat "$err" >&2
    fail "./dev play without a display should build, then refuse to start (status $status)"
fi

# A folder once configured with tests keeps their old lists when a later
# configure leaves testing off; only a fresh list proves the step below.
find "$dir" -name CTestTestfile.cmake -delete

# ./dev test's own configure step, as the test command runs it.
(
    # shellcheck source=../../dev
    source "$root/dev"
    configure "$dir" "${TEST_OPTIONS[@]}"
)

listed=$(ctest --test-dir "$dir" -N)
for test in golden.game_over events_replay window_e2e; do
    grep -q " $test\$" <<<"$listed" || fail "after ./dev play, ./dev test's configure step lost the test $test"
done
echo "play_then_test: after ./dev play, ./dev test still finds the main suite"
