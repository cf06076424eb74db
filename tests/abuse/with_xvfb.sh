#!/usr/bin/env bash
# Runs a command with DISPLAY set to a private Xvfb of its own, which is
# stopped afterwards; the command's exit status is the script's.
#
#   tests/abuse/with_xvfb.sh COMMAND [ARGUMENTS...]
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
e2e_start_xvfb
"$@"
