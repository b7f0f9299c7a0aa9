#!/usr/bin/env bash
# The mutual window (menu C): selections, the window lines on screen,
# printer and mutwin.dmp, the same lines from kormelin-report, the refusal
# of a geostationary satellite and the end of a search that finds no window.
source "$(dirname "$0")/lib/harness.bash"
use_sample_data
REPORT="$KORMELIN_BUILD/tools/kormelin-report"
# ISS, the station, then Paris (city 4) as partner.
START="{wait Q = Quit}c{wait page key}1<Enter>{wait enter=your QTH}<Enter>{wait Enter:}4<Enter>{wait Edit date}"

run_kormelin "$START{snap epoch}PF<Enter>{wait:600 Q=RETURN}{snap page}q{wait Q = Quit}q"
expect_eq "status" "$STATUS" 0
expect_eq "epoch prompt" "$(snap_row epoch 5 | sed 's/ *$//')" "ISS (ZARYA) EPOCH:"
shown=$(snap_text epoch 9 1 16)
expect_eq "header" "$(snap_row page 1 | sed 's/ *$//')" "MUT. WINDOW SAT: ISS (ZARYA) FOR G0KRM AND Paris  EPOCH: $shown"
expect_eq "name colours" "$(snap_fg page 1 18)$(snap_fg page 1 34)$(snap_fg page 1 44)$(snap_fg page 1 17)" EEE7
expect_eq "heading" "$(snap_row page 2 | sed 's/ *$//')" "     A.O.W.      L.O.W.   Dur. MA0 MA1  MinSQA  MinRng  SQ0  SQ1   PH_S   PH_R"
expect_eq "heading colours" "$(snap_fg page 2 1)$(snap_bg page 2 80)" "07"
expect_eq "prompt" "$(snap_text page 25 18 40)" "Q=RETURN,ENTER=CONTINUE,2=SCROLL,7=STEP1"
expect_eq "dump titles" "$(head -2 mutwin.dmp)" "$(printf 'MUT. WINDOW SAT: ISS (ZARYA) FOR G0KRM AND Paris\n     A.O.W.      L.O.W.   Dur. MA0 MA1  MinSQA  MinRng  SQ0  SQ1   PH_S   PH_R')"
expect_eq "dump lines" "$(wc -l <mutwin.dmp)" 24
expect_eq "line width" "$(sed -n 3p mutwin.dmp | tr -d '\n' | wc -c)" 78
for row in $(seq 3 24); do
  expect_eq "screen row $row = dump line" "$(snap_row page "$row" | cut -c1-78)" "$(sed -n "${row}p" mutwin.dmp)"
done
title='MUT. WINDOW SAT: ISS (ZARYA) FOR G0KRM AND Paris'
expect_eq "printer title" "$(head -c $((${#title} + 2)) printer.prn | od -An -c | tr -s ' ')" "$(printf '%s\n\r' "$title" | od -An -c | tr -s ' ')"
expect_eq "printer line = dump line" "$(tr -d '\r' <printer.prn | sed -n 3p)" "$(sed -n 3p mutwin.dmp)"
expect_eq "printout ends with a form feed" "$(tail -c 3 printer.prn | od -An -tx1 | tr -d ' ')" "0a0d0c"

# The same lines from kormelin-report, byte for byte.
"$REPORT" mutual --sat 'ISS (ZARYA)' --partner Paris --epoch "$shown" --lines 22 >report.txt
expect_eq "report status" "$?" 0
expect_eq "report = dump" "$(od -c report.txt)" "$(tail -n +3 mutwin.dmp | od -c)"
"$REPORT" mutual --sat 1 --city 2 --partner 4 --epoch "$shown" --days 1 >days.txt
expect_eq "days limit: windows starting within a day" "$(cut -c1-7 days.txt | sort -u | tr '\n' ' ')" "21JAN18 22JAN18 "

# In scroll mode the lines go on; q ends the report at once.
run_kormelin "${START}<Enter>{wait:600 Q=RETURN}2q{wait:600 Q = Quit}q"
expect_eq "q in scroll mode" "$STATUS" 0

# A printer page of 10 lines: form feed and title after every eighth line.
sed 's/^linesPerPage = .*/linesPerPage = 10/' "$KORMELIN_SOURCE/data/station.txt" >station.txt
"$KORMELIN_BUILD/tools/kormelin-data" station station.txt qthfile
rm -f printer.prn
run_kormelin "${START}P<Enter>{wait:600 Q=RETURN}q{wait Q = Quit}q"
titles=$(tr -d '\r' <printer.prn | grep -n 'MUT. WINDOW SAT' | cut -d: -f1 | tr '\n' ' ')
expect_eq "printer title lines" "$titles" "1 11 21 "
expect_eq "form feed before a page title" "$(tr -d '\r' <printer.prn | sed -n 11p | head -c 1 | od -An -tx1 | tr -d ' ')" "0c"
cp "$KORMELIN_BUILD/run/qthfile" .

# An epoch outside the model years is refused as the schedule refuses it.
run_kormelin "$START<Home>01JAN2100 000000<Enter>{wait Strike a key}{snap e2100} {wait Q = Quit}q"
expect_eq "epoch outside the model years" "$(snap_row e2100 1 | sed 's/ *$//')" "The epoch must lie in the years 1900 to 2099"
expect_eq "epoch refused status" "$STATUS" 0

# A geostationary satellite is refused and the satellite chosen again.
run_kormelin "{wait Q = Quit}c{wait page key}20<Enter>{wait press key}{snap geo} {wait page key}q{wait Q = Quit}q"
expect_eq "geostationary refused" "$(snap_row geo 1 | sed 's/ *$//')|$(snap_row geo 2 | sed 's/ *$//')" \
  "Satellite's mean motion is invalid for this algorithm|Please choose a valid satellite, press key to try again"

# The partner must be a city: Enter alone chooses both observers again.
run_kormelin "{wait Q = Quit}c{wait page key}1<Enter>{wait enter=your QTH}<Enter>{wait Enter:}<Enter>{wait press key}{snap nocity} {wait enter=your QTH}q{wait Q = Quit}q"
expect_eq "no partner" "$(snap_row nocity 1 | sed 's/ *$//')" "Please choose a valid city, press key to continue"

# London and Sydney never see ISS together: the search ends at its bound.
run_kormelin "{wait Q = Quit}c{wait page key}1<Enter>{wait enter=your QTH}1<Enter>{wait Enter:}26<Enter>{wait Edit date}<Enter>{wait:3000 strike a key}{snap none} {wait Q = Quit}q"
expect_eq "no window status" "$STATUS" 0
expect_eq "no window message" "$(snap_row none 25 | sed 's/ *$//')" "No mutual window found within the search limit - strike a key"
"$REPORT" mutual --sat 1 --city London --partner Sydney --epoch "$shown" --lines 1 >none.txt 2>none.err
expect_eq "report fails" "$?" 1
expect_eq "report message" "$(cat none.err)" "No mutual window found within the search limit"
expect_eq "no lines" "$(wc -c <none.txt)" 0

finish
