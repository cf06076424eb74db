#!/usr/bin/env bash
# zorukaminan-odds as a program: bad arguments are refused with one line on
# standard error, exit status 2 and nothing on standard output; the figures
# are the same on one thread and on two; --help, --svg and the formats work.
#
#   cli_test.sh PATH/TO/zorukaminan-odds
set -uo pipefail
odds=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
fail() { printf 'FAIL: %s\n' "$*" >&2; failures=$((failures + 1)); }

# name | arguments (split on spaces) | what the line on stderr must contain
while IFS='|' read -r name args words; do
    [ -n "$name" ] || continue
    # shellcheck disable=SC2086  # the arguments are split on purpose
    "$odds" $args >"$dir/out" 2>"$dir/err"
    status=$?
    [ "$status" -eq 2 ] || fail "$name: exit status $status, not 2"
    [ ! -s "$dir/out" ] || fail "$name: wrote to standard output: $(head -c 200 "$dir/out")"
    [ "$(wc -l <"$dir/err")" -eq 1 ] || fail "$name: not one line on standard error: $(cat "$dir/err")"
    grep -q -- "$words" "$dir/err" || fail "$name: '$words' not in: $(cat "$dir/err")"
done <<'CASES'
unknown option|--fast|unknown option '--fast'
unknown option with value|--speed=3|unknown option '--speed'
charges backwards|--charges 5..2|runs backwards
charges not a range|--charges 5-2|not a range A..B
charges not numbers|--charges a..b|not a whole number
charges too high|--charges 0..1000|between 0 and 64
no games|--games 0|between 1 and
games not a number|--games ten|'ten' is not a whole number
games negative|--games -5|not a whole number
games with a tail|--games 12x|'12x' is not a whole number
charge not a number|--charge 3.5|not a whole number
seed not a number|--seed x|not a whole number
no threads|--threads 0|between 1 and
unknown strategy|--strategy greedy|neither eager nor single
unknown format|--format xml|not table, csv or json
missing value|--games|--games needs a value
given twice|--seed 1 --seed 2|--seed is given twice
stray argument|table|unexpected argument 'table'
empty picture name|--svg=|--svg needs a file name
CASES

"$odds" --help >"$dir/help" 2>"$dir/err" || fail "--help: exit status $?"
grep -q -- '--charges A..B' "$dir/help" || fail "--help: no options in it"
[ ! -s "$dir/err" ] || fail "--help wrote to standard error"

# A picture that cannot be written is told before any work: exit 1.
"$odds" --charge 11 --games 1 --svg "$dir/no/such/dir/odds.svg" >"$dir/out" 2>"$dir/err"
[ $? -eq 1 ] || fail "unwritable --svg: not exit status 1"
grep -q 'cannot write' "$dir/err" || fail "unwritable --svg: $(cat "$dir/err")"
[ ! -s "$dir/out" ] || fail "unwritable --svg: wrote to standard output"

# The same seed, the same figures, on one thread and on two. Charge 3 meets
# every pocket; 40 games a rule.
for threads in 1 2; do
    "$odds" --charge 3 --games 40 --seed 5 --threads "$threads" --format csv \
        --svg "$dir/odds$threads.svg" >"$dir/csv$threads" 2>"$dir/err$threads" ||
        fail "--threads $threads: exit status $?"
    # Standard error is not a terminal here: no progress bar.
    [ ! -s "$dir/err$threads" ] || fail "--threads $threads wrote to standard error: $(head -c 300 "$dir/err$threads")"
done
cmp -s "$dir/csv1" "$dir/csv2" || fail "one thread and two differ: $(diff "$dir/csv1" "$dir/csv2" | head -5)"
cmp -s "$dir/odds1.svg" "$dir/odds2.svg" || fail "the pictures differ between one thread and two"
grep -q '^charges,3,,,moments,1021384,$' "$dir/csv1" || fail "csv: not every moment of the cycle"
grep -q '^games,3,eager,,games,40,$' "$dir/csv1" || fail "csv: no eager games"
tail -n 1 "$dir/odds1.svg" | grep -q '^</svg>$' || fail "the picture does not end"

"$odds" --charge 11 --games 5 --strategy single --format json >"$dir/json" || fail "json: exit status $?"
grep -q '"period": 1021384' "$dir/json" || fail "json: no period"
grep -q '"rule": "single"' "$dir/json" || fail "json: no single games"
grep -q '"rule": "eager"' "$dir/json" && fail "json: eager games, though only single was asked for"

"$odds" --charge 11 --games 5 >"$dir/table" || fail "table: exit status $?"
grep -q 'Best charge by mean score' "$dir/table" || fail "table: no best charge"

[ "$failures" -eq 0 ] || { printf '%s failures\n' "$failures" >&2; exit 1; }
echo "all passed"
