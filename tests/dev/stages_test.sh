#!/usr/bin/env bash
# How ./dev test reports its stages: a stage's output goes to its log, a
# failed stage's output is shown, a lane stops at its first failure, the
# other lane runs to its end, and the table of wall and CPU times is
# printed whether the run passed or failed, the failed stage marked.
#
#   tests/dev/stages_test.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    printf 'stages_test: %s\n' "$*" >&2
    exit 1
}

# Runs a made-up ./dev test whose stages are the functions below, in a
# shell of its own, as ./dev test runs its own. Called in the background and
# waited for, never where its status is tested: that would switch `set -e`
# off inside it, as it would not be in ./dev.
run() {
    local body=$1
    (
        cd "$root"
        # shellcheck source=../../dev
        source ./dev
        STAGE_LOGS=$work/logs
        busy() {
            # A little CPU, so the table has some to show.
            local i=0
            while [ $i -lt 200000 ]; do i=$((i + 1)); done
            echo "busy said this"
        }
        broken() {
            echo "broken said this"
            false
            echo "not reached: set -e holds inside a stage"
        }
        never() { echo "ran" >"$work/never"; }
        late() {
            sleep 0.3
            echo "ran" >"$work/late"
        }
        stage_begin
        eval "$body"
    ) >"$work/out" 2>"$work/err"
}

# A run that passes: every stage in the table, the whole run last.
status=0
run 'stage one busy; stage_lane two:busy; stage_lane three:busy; stage_lanes_wait' &
wait $! || status=$?
[ $status -eq 0 ] || fail "a passing run ended with status $status: $(cat "$work/err")"
table=$(sed -n '/^stage  *wall (s)  *CPU (s)$/,$p' "$work/err")
for name in one two three; do
    grep -qE "^$name +[0-9]+\.[0-9] +[0-9]+\.[0-9] *$" <<<"$table" || fail "no row for the stage $name in:
$table"
done
grep -qE '^\./dev test +[0-9.]+ +[0-9.]+ +passed$' <<<"$table" || fail "no passing total in:
$table"
cpu=$(awk '$1 == "one" { print $3 }' <<<"$table")
awk -v c="$cpu" 'BEGIN { exit !(c > 0) }' || fail "the stage one used no CPU by the table: $cpu"
grep -qx "busy said this" "$work/logs/one.log" || fail "the stage's output is not in its log"
! grep -q "busy said this" "$work/out" "$work/err" || fail "a passing stage's output was shown"
echo "stages_test: a passing run: its stages' rows, their logs, the total"

# A lane stops at its failure; the other lane runs on; the table marks it.
rm -rf "$work/logs"
status=0
run 'stage_lane first:broken second:never; stage_lane other:late; stage_lanes_wait' &
wait $! || status=$?
[ $status -ne 0 ] || fail "a run with a failed stage passed"
table=$(sed -n '/^stage  *wall (s)  *CPU (s)$/,$p' "$work/err")
grep -qE '^first .*<- FAILED \(status 1\)$' <<<"$table" || fail "the failed stage is not marked in:
$table"
grep -qE '^\./dev test .* FAILED$' <<<"$table" || fail "the run is not marked failed in:
$table"
grep -q "broken said this" "$work/err" || fail "the failed stage's output was not shown"
! grep -q "not reached" "$work/err" || fail "the stage went on after its command failed"
[ ! -e "$work/never" ] || fail "the lane went on after its failed stage"
[ -e "$work/late" ] || fail "the other lane was stopped before its end"
grep -qE '^other ' <<<"$table" || fail "the other lane's stage is missing from the table"
echo "stages_test: a failed run: the stage marked, its output shown, its lane stopped, the other finished"

# A lane waits for a stage of another lane; one whose stage never runs,
# since its lane failed first, fails rather than wait for ever.
rm -rf "$work/logs" "$work/late" "$work/never"
status=0
run 'stage_lane made:late; stage_lane after:made uses:busy; stage_lanes_wait' &
wait $! || status=$?
[ $status -eq 0 ] || fail "a lane waiting for another's stage failed: $(cat "$work/err")"
# The table lists the stages in the order they ended.
awk '/^made / { m = NR } /^uses / { u = NR } END { exit !(m && u && m < u) }' "$work/err" ||
    fail "the waiting stage did not end after the one it waited for: $(cat "$work/err")"
status=0
run 'stage_lane first:broken made:late; stage_lane after:made uses:never; stage_lanes_wait' &
wait $! || status=$?
[ $status -ne 0 ] || fail "a lane waiting for a stage that never ran passed"
[ ! -e "$work/never" ] || fail "a stage ran after the one it waited for never did"
grep -q "made did not pass" "$work/err" || fail "the waiting lane does not say why it stopped: $(cat "$work/err")"
echo "stages_test: a lane waits for another's stage, and not for one that never runs"
