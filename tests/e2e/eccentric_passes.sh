#!/usr/bin/env bash
# Orbits on which the classic pass search goes back: about a revolution a
# day (Cluster, MMS 1), whose coarse steps jump over whole passes and bring
# back a pass already written, and grazing passes (HST from the sample
# station), whose set search answers with an instant before the rise. The
# reports go on after the last pass, and no line is earlier than the one
# before it.
source "$(dirname "$0")/lib/harness.bash"
use_sample_data
REPORT="$KORMELIN_BUILD/tools/kormelin-report"

# sortable FILE COLUMN: the date text at COLUMN (DDMMMYY hhmmss) of every
# dated line as YYMMDDhhmmss, one a line.
sortable() {
  awk -v c="$2" 'BEGIN { split("JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC", m, " "); for (i = 1; i <= 12; i++) n[m[i]] = sprintf("%02d", i) }
    substr($0, c + 2, 3) in n { d = substr($0, c, 14); print substr(d, 6, 2) n[substr(d, 3, 3)] substr(d, 1, 2) substr(d, 9, 6) }' "$1"
}
# in_order WHAT FILE COLUMN: each time at or after the one before it.
in_order() {
  local back
  back=$(sortable "$2" "$3" | awk 'NR > 1 && $1 < last { print NR ": " last " then " $1; exit } { last = $1 }')
  expect_eq "$1: times in order" "$back" ""
}

# Cluster for ten years: every pass, none twice (each rises after the set
# of the one before). The classic search went back after its twelfth pass.
"$REPORT" schedule --sat 'CLUSTER II-FM5' --epoch '21JAN2018 120000' --days 3652 >cluster.txt 2>cluster.err
expect_eq "Cluster schedule: status" "$?" 0
expect_eq "Cluster schedule: message" "$(cat cluster.err)" ""
passes=$(wc -l <cluster.txt)
# The SGP4 engine finds 3863; the classic search misses a few.
[ "$passes" -gt 3700 ] || fail "Cluster schedule: $passes passes in ten years"
expect_eq "Cluster schedule: last year" "$(tail -1 cluster.txt | cut -c7-8)" 28
sed 's/^ \(.\{14\}\).*/\1/' cluster.txt >aos.txt
sed 's/^.\{30\}\(.\{6\}\) \(.\{7\}\).*/\2 \1/' cluster.txt >los.txt
paste -d '\n' aos.txt los.txt >events.txt
in_order "Cluster schedule" events.txt 1
expect_eq "Cluster schedule: no pass twice" "$(sortable aos.txt 1 | uniq -d | head -1)" ""

# MMS 1 from 80N: the track goes on past the pass it went back to.
sed -e 's/^latitude = .*/latitude = 80/' -e 's/^longitude = .*/longitude = 15/' \
  "$KORMELIN_SOURCE/data/station.txt" >station.txt
"$KORMELIN_BUILD/tools/kormelin-data" station station.txt qthfile >/dev/null
"$REPORT" track --sat 'MMS 1' --epoch '28JAN2018 063000' --step 2 --days 30 >mms.txt 2>mms.err
expect_eq "MMS 1 track: status" "$?" 0
expect_eq "MMS 1 track: message" "$(grep -v 'warning: the elements' mms.err)" ""
[ "$(grep -c '^17FEB18' mms.txt)" -gt 100 ] || fail "MMS 1 track: no pass after the one of 14 February"
in_order "MMS 1 track" mms.txt 1
use_sample_data

# HST's grazing pass of 28 January: its set is not before its rise.
for report in track visual; do
  "$REPORT" $report --sat HST --epoch '28JAN2018 180000' --days 1 >hst.txt 2>/dev/null
  expect_eq "HST $report: lines" "$(grep -c '^28JAN18 1822' hst.txt)" 2
  in_order "HST $report" hst.txt 1
done

# Every track line of the sample satellites for two months is in time
# order (grazing passes of low satellites set within a step before their
# last line).
"$REPORT" track --sat all --epoch '21JAN2018 120000' --days 60 --jobs 2 >all.txt 2>/dev/null
awk '/^#/ { f = "block" ++k ".txt" } !/^#/ { print > f }' all.txt
expect_eq "all satellites: blocks" "$(ls block*.txt | wc -l)" 23
for f in block*.txt; do in_order "track $f" "$f" 1; done

finish
