#!/usr/bin/env bash
# The schedule grids: K (one satellite, a row per day) and L (the satellite
# group, a page per day), their colours and prompts, and the same rows from
# kormelin-report grid and groupgrid.
source "$(dirname "$0")/lib/harness.bash"
use_sample_data
REPORT="$KORMELIN_BUILD/tools/kormelin-report"
hours="  0  1  2  3  4  5  6  7  8  9  10 11 12 13 14 15 16 17 18 19 20 21 22 23"

# K: ISS from the station; the epoch's time of day is dropped.
K="{wait Q = Quit}k{wait page key}1<Enter>{wait enter=your QTH}<Enter>{wait Edit date}"
# The clock of the harness makes the first day 21 January 2018; the step
# is awaited by its whole row (the prompt text stays on row 25).
shown="21JAN2018 120000"
"$REPORT" grid --sat 'ISS (ZARYA)' --epoch "$shown" --lines 23 >grid.txt
expect_eq "report status" "$?" 0
run_kormelin "$K{snap epoch}<Enter>{wait:600 Q=RETURN}{snap page}7{wait:600 $(sed -n 23p grid.txt)}{snap step}2{wait:600 14FEB18}{snap scroll}q{wait Q = Quit}q"
expect_eq "status" "$STATUS" 0
expect_eq "epoch shown" "$(snap_text epoch 9 1 11)" "${shown:0:11}"
expect_eq "header" "$(snap_row page 1 | sed 's/ *$//')" "SCHEDULE FOR SATELLITE ISS (ZARYA) FOR G0KRM FROM EPOCH ${shown:0:9} 000000"
expect_eq "heading" "$(snap_row page 2 | sed 's/ *$//')" " DATE$hours"
expect_eq "prompt" "$(snap_row page 25 | sed 's/ *$//')" "                   Q=RETURN,ENTER=CONTINUE,2=SCROLL,7=STEP1"
expect_eq "prompt colour" "$(snap_fg page 25 20)" 7
for row in $(seq 3 24); do
  expect_eq "screen row $row = report line" "$(snap_row page "$row" | cut -c1-79)" "$(sed -n "$((row - 2))p" grid.txt)"
done
expect_eq "first day" "$(snap_text page 3 1 7)" "${shown:0:5}${shown:7:2}"
# Label: black on light grey; "-" green until the first letter of a row,
# letter cells in upColor (14), then downColor (2).
row3=$(snap_row page 3)
first_up=$(echo "$row3" | cut -c8-79 | grep -bo '[^-]' | head -1 | cut -d: -f1)
expect_eq "label colours" "$(snap_fg page 3 1)$(snap_bg page 3 1)$(snap_fg page 3 7)$(snap_bg page 3 7)" 0707
expect_eq "first cell green" "$(snap_fg page 3 8)$(snap_bg page 3 8)" 20
expect_eq "letter in upColor" "$(snap_fg page 3 $((first_up + 8)))" E
expect_eq "after a letter downColor" "$(snap_fg page 3 $((first_up + 9)))" 2
# 7 scrolls one row and prompts again; 2 goes on without prompts.
expect_eq "step scrolls one row" "$(snap_row step 23)" "$(snap_row page 24)"
expect_eq "step: next day" "$(snap_text step 24 1 79)" "$(sed -n 23p grid.txt)"
[ "$(snap_text scroll 3 1 7)" != "$(snap_text step 3 1 7)" ] || fail "scroll mode did not go on"

# Scroll (2) goes at the pace of the other reports, about 10 rows a second:
# two seconds from 12 February reach early March, not years on.
run_kormelin "$K<Enter>{wait:600 Q=RETURN}2{sleep 2}{snap kscrolled}q{wait Q = Quit}q"
expect_eq "scroll status" "$STATUS" 0
kscrolled_to=$(snap_text kscrolled 24 1 7)
[[ "$kscrolled_to" =~ ^([0-2][0-9]FEB18|[0-3][0-9]MAR18)$ ]] || fail "two seconds of grid scrolling reached [$kscrolled_to], not February or March 2018"

# The epoch's time of day is ignored; the report for it starts at 00:00.
"$REPORT" grid --sat 1 --epoch "${shown:0:9} 235959" --days 3 >late.txt
expect_eq "time of day ignored" "$(cat late.txt)" "$(head -3 grid.txt)"
# A geostationary satellite above the horizon fills every cell.
"$REPORT" grid --sat 'GOES 16' --epoch "$shown" --days 2 >geo.txt
expect_eq "geostationary cells" "$(cut -c8- geo.txt | tr -d '*')" "$(printf '\n')"
expect_eq "geostationary width" "$(head -1 geo.txt | tr -d '\n' | wc -c)" 79

# L: the group (letter A of the station) for one day per page.
L="{wait Q = Quit}l{wait Edit date}"
# Enter and 2 both show the next day.
run_kormelin "$L{snap lepoch}<Enter>{wait enter=your QTH}<Enter>{wait:600 Q=RETURN}{snap day1}<Enter>{wait 22JAN2018 000000}{wait:600 Q=RETURN}{snap day2}2{wait 23JAN2018 000000}{wait:600 Q=RETURN}{snap day3}q{wait Q = Quit}q"
expect_eq "L status" "$STATUS" 0
expect_eq "L epoch screen" "$(snap_row lepoch 5 | sed 's/ *$//')" ""
expect_eq "L header" "$(snap_row day1 1 | sed 's/ *$//')" "SCHEDULE FOR MULTISAT FOR G0KRM ON EPOCH DAY: ${shown:0:9} 000000"
expect_eq "L heading" "$(snap_row day1 2 | sed 's/ *$//')" " SAT.$hours"
expect_eq "L prompt" "$(snap_row day1 25 | sed 's/ *$//')" "                             Q=RETURN,ENTER=CONTINUE"
"$REPORT" groupgrid --epoch "$shown" --days 3 >group.txt
expect_eq "groupgrid status" "$?" 0
members=10
expect_eq "group lines" "$(wc -l <group.txt)" $((3 * members))
for day in 1 2 3; do
  for row in $(seq 3 $((members + 2))); do
    expect_eq "day $day row $row" "$(snap_row day$day "$row" | cut -c1-79)" "$(sed -n "$(( (day - 1) * members + row - 2 ))p" group.txt)"
  done
  expect_eq "day $day rest empty" "$(snap_row day$day $((members + 3)) | tr -d ' ')" ""
done
expect_eq "day 3 header" "$(snap_row day3 1 | sed 's/.*DAY: //;s/ *$//')" "23JAN2018 000000"
expect_eq "labels" "$(snap_text day1 3 1 7)|$(snap_text day1 11 1 7)" "ISS (ZA|LAPAN-A"
"$REPORT" groupgrid --group W --city Greenwich --epoch "$shown" --lines 4 >weather.txt
expect_eq "group W" "$(cut -c1-7 weather.txt | tr '\n' '|')" "ISS (ZA|NOAA 19|NOAA 18|METOP-B|"

# An empty group: pages with the header and the prompt only.
sed 's/^satGroup = .*/satGroup = Z/' "$KORMELIN_SOURCE/data/station.txt" >station.txt
"$KORMELIN_BUILD/tools/kormelin-data" station station.txt qthfile
run_kormelin "$L<Enter>{wait enter=your QTH}<Enter>{wait:600 Q=RETURN}{snap empty}q{wait Q = Quit}q"
expect_eq "empty group header" "$(snap_row empty 2 | sed 's/ *$//')" " SAT.$hours"
expect_eq "empty group rows" "$(for r in $(seq 3 24); do snap_row empty $r; done | tr -d ' \n')" ""
expect_eq "empty group prompt" "$(snap_text empty 25 30 23)" "Q=RETURN,ENTER=CONTINUE"
# kormelin-report refuses an empty group as the schedule does.
"$REPORT" groupgrid --epoch "$shown" --days 2 >empty.txt 2>empty.err
expect_eq "empty groupgrid" "$?|$(wc -c <empty.txt)" "2|0"
expect_eq "empty groupgrid message" "$(head -1 empty.err)" "kormelin-report: no satellite in group $(sed -n 's/^satGroup = //p' station.txt)"

finish
