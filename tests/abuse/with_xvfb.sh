#!/usr/bin/env bash
# Runs a command with DISPLAY set to a private Xvfb of its own, which is
# stopped afterwards; the command's exit status is the script's.
#
#   tests/abuse/with_xvfb.sh COMMAND [ARGUMENTS...]
#
# ZK_XVFB_ARGS, if set, are more arguments for Xvfb (split at spaces), and
# E2E_SCREEN its screen (tests/e2e/lib.sh).
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../e2e/lib.sh
. "$HERE/../e2e/lib.sh"
[ $# -gt 0 ] || e2e_fail "usage: with_xvfb.sh COMMAND [ARGUMENTS...]"
e2e_need_tools
# A program that starts SDL's video leaves libdbus's own allocation behind;
# only that is let through a sanitized run (see lsan.supp).
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$HERE/lsan.supp:print_suppressions=0"
E2E_DIR=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$E2E_DIR"' EXIT
trap 'exit 1' INT TERM
# shellcheck disable=SC2086  # split into Xvfb's arguments on purpose
e2e_start_xvfb ${ZK_XVFB_ARGS:-}
"$@"
