#!/usr/bin/env bash
# Writes the hand-made seeds of the event fuzzer into corpus/. Each seed is
# a few commands in the byte form of event_script.h; checked_game_test
# checks that each still reaches what its name says. Inputs the fuzzer
# found that once broke a rule are kept in corpus/ beside them.
set -euo pipefail
cd "$(dirname "$0")/corpus"

seed() { local name=$1; shift; printf "$(printf '\\x%s' "$@")" > "$name"; }

# Start with the Down arrow, release it: ball 0 flies with charge 0 and is
# lost down the lane side; 64 ticks.
seed launch        80 A0 3F

# Start, 1 tick, hold the Down arrow 3 ticks, queue a drift of 0 twice,
# release: the ball drops off the top rail into IN pocket 0.
seed in_capture    80 00 80 02 E1 00 00 A0 3F

# As above with the largest drift (the number just below 1) queued once,
# so the ball lands in the START pocket; then the reel draws for 7-7-7:
# three steps of reel 0, two of reel 1, one of reel 2 (a draw below 0.5
# steps a reel), the rest of the 201 draws 0.5. The spin pays 50.
seed spin_777      80 00 80 02 E0 FF FF \
                   E2 00 00  E1 00 00  E0 00 80  E0 00 00  E1 00 80 \
                   FF 00 80 FF 00 80 FF 00 80 FF 00 80 FF 00 80 FF 00 80 \
                   A0 3F 3F

# Start with the letter A (C0 41 00), then six rounds of five launches and
# 24 ticks: all 30 balls lost. 64 more ticks walk the shown count to 0: game
# over. The Down arrow released on the title panel launches ball 0 at
# once; the space bar (C0 20 00) starts the next game; 64 ticks.
seed game_over     C0 41 00 \
                   A0 A0 A0 A0 A0 17  A0 A0 A0 A0 A0 17  A0 A0 A0 A0 A0 17 \
                   A0 A0 A0 A0 A0 17  A0 A0 A0 A0 A0 17  A0 A0 A0 A0 A0 17 \
                   3F A0 C0 20 00 3F

# A held Down arrow with Shift (81) and auto-repeats: the start, a repeat
# that begins the charge, repeats that must not restart it, release after
# 12 ticks; then odd codes: 40 through the general form (C0 28 00, D0 28 00),
# -1 and -32768 up and down.
seed keys          81 80 05 81 80 05 A1 3F \
                   C0 28 00 03 D0 28 00 C0 FF FF D0 FF FF C0 00 80 D0 00 80 3F
