#!/usr/bin/env bash
# kormelin-report for several satellites at once: every block is the
# single-satellite report of its slot, the blocks come in slot order, and
# the output does not depend on the number of threads.
source "$(dirname "$0")/lib/harness.bash"
use_sample_data
REPORT="$KORMELIN_BUILD/tools/kormelin-report"
EPOCH='21JAN2018 120000'

# Each block of a run equals the satellite's own run with the same limits.
check_blocks() {
  local label=$1 file=$2; shift 2
  local numbers n
  numbers=$(sed -n 's/^# \([0-9]*\) .*/\1/p' "$file")
  expect_eq "$label: blocks in slot order" "$numbers" "$(sort -n <<<"$numbers")"
  for n in $numbers; do
    expect_eq "$label: block $n" \
      "$(awk -v n="$n" '/^# /{on = ($2 == n); next} on' "$file")" \
      "$("$REPORT" schedule --sat "$n" "$@" 2>/dev/null)"
  done
}

"$REPORT" schedule --sat all --epoch "$EPOCH" --days 2 --jobs 1 >all1.txt 2>err1.txt
expect_eq "all: some satellites cannot be reported" "$?" 1
"$REPORT" schedule --sat all --epoch "$EPOCH" --days 2 --jobs 2 >all2.txt 2>err2.txt
expect_eq "all: same output on one and two threads" "$(cmp all1.txt all2.txt && echo same)" same
expect_eq "all: same reasons on one and two threads" "$(cmp err1.txt err2.txt && echo same)" same
expect_eq "all: one block per occupied slot" "$(grep -c '^# ' all1.txt)" \
  "$("$KORMELIN_BUILD/tools/kormelin-data" show sats kepfile | wc -l)"
expect_eq "all: a geostationary satellite's reason" \
  "$(grep -c "Satellite's mean motion is invalid for this algorithm" err1.txt)" 2
check_blocks "all" all1.txt --epoch "$EPOCH" --days 2

"$REPORT" schedule --sat 3,1,ISS --city 1 --epoch "$EPOCH" --lines 3 --jobs 2 >list.txt
expect_eq "list: status" "$?" 0
expect_eq "list: slots once each, in order" "$(sed -n 's/^# \([0-9]*\) .*/\1/p' list.txt | tr '\n' ' ')" "1 3 "
check_blocks "list from a city" list.txt --city 1 --epoch "$EPOCH" --lines 3

"$REPORT" schedule --group A --epoch "$EPOCH" --lines 2 >group.txt 2>group_err.txt
expect_eq "group: a member that never rises here" "$?|$(cat group_err.txt)" \
  "1|kormelin-report: 9 LAPAN-A2 (IO-86: This satellite never rises for this observer"
check_blocks "group" group.txt --epoch "$EPOCH" --lines 2

"$REPORT" track --sat 1,2 --epoch "$EPOCH" --lines 5 >track.txt
expect_eq "track: two blocks of five lines" "$(grep -vc '^# ' track.txt)" 10
expect_eq "track: first block" "$(awk '/^# /{n++; next} n == 1' track.txt)" \
  "$("$REPORT" track --sat 1 --epoch "$EPOCH" --lines 5)"

# Track and visual reports of every satellite (one that never rises here,
# one whose orbit is below the ground, one decayed) on one, two and three
# threads: the same blocks and the same reasons, each block the
# satellite's own run.
for kind in track visual; do
  for jobs in 1 2 3; do
    "$REPORT" $kind --sat all --epoch "$EPOCH" --days 0.25 --jobs $jobs >"$kind$jobs.txt" 2>"$kind$jobs.err"
    expect_eq "$kind --jobs $jobs: some satellites cannot be reported" "$?" 1
  done
  for jobs in 2 3; do
    expect_eq "$kind: same output on 1 and $jobs threads" "$(cmp "${kind}1.txt" "$kind$jobs.txt" && echo same)" same
    expect_eq "$kind: same reasons on 1 and $jobs threads" "$(cmp "${kind}1.err" "$kind$jobs.err" && echo same)" same
  done
  expect_eq "$kind: the reasons, each after its satellite" "$(grep -v warning "${kind}1.err")" \
"kormelin-report: 9 LAPAN-A2 (IO-86: This satellite never rises for this observer
kormelin-report: 24 OSNSAT: Satellite's orbit goes below the earth's surface: perigee -420 km
kormelin-report: 25 IRIDIUM 6 [-]: Satellite is decayed"
  # Every block: a run that left state behind for the next satellite would
  # show here.
  for n in $(sed -n 's/^# \([0-9]*\) .*/\1/p' "${kind}1.txt"); do
    expect_eq "$kind: block $n" "$(awk -v n="$n" '/^# /{on = ($2 == n); next} on' "${kind}1.txt")" \
      "$("$REPORT" $kind --sat "$n" --epoch "$EPOCH" --days 0.25 2>/dev/null)"
  done
done
expect_eq "track: lines in the blocks" "$(grep -vc '^# ' track1.txt)" 791
expect_eq "visual: lines in the blocks" "$(grep -vc '^# ' visual1.txt)" 422

"$REPORT" schedule --sat all --epoch "$EPOCH" --days 1 --jobs 0 >/dev/null 2>bad.txt
expect_eq "jobs 0 refused" "$?" 2
expect_eq "jobs 0 message" "$(head -1 bad.txt)" "kormelin-report: --jobs needs a whole number from 1 to 64"
"$REPORT" schedule --group '#' --epoch "$EPOCH" --days 1 >/dev/null 2>bad.txt
expect_eq "empty group refused" "$?" 2
finish
