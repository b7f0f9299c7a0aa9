#!/usr/bin/env bash
# Equator crossings and apogees (menu I): node lines of a near-circular
# orbit, apogee lines of an eccentric one, screen, printer and eqxapo.dmp,
# and the same lines from kormelin-report.
source "$(dirname "$0")/lib/harness.bash"
use_sample_data
REPORT="$KORMELIN_BUILD/tools/kormelin-report"
heading=' DATE    Time    Longitude   Latitude    ARG. Per.     Increment       Period  '

# ISS (1): ascending nodes.
run_kormelin "{wait Q = Quit}i{wait page key}1<Enter>{wait Edit date}{snap epoch}PF<Enter>{wait:600 Q=RETURN}{snap page}q{wait Q = Quit}q"
expect_eq "status" "$STATUS" 0
shown=$(snap_text epoch 9 1 16)
expect_eq "header" "$(snap_row page 1 | sed 's/ *$//')" "EQX/APOGEE FOR SATELLITE ISS (ZARYA) FROM EPOCH $shown"
expect_eq "name colour" "$(snap_fg page 1 26)$(snap_fg page 1 25)" E7
# The heading has 81 characters; the row shows the first 80.
expect_eq "screen heading" "$(snap_row page 2)" " DATE    Time    Ap./Eq   Long     Lati    ARG. Per.     Increment       Period "
expect_eq "dump titles" "$(head -2 eqxapo.dmp)" "$(printf 'EQX/APOGEE FOR SATELLITE ISS (ZARYA)\n%s' "$heading")"
expect_eq "dump lines" "$(wc -l <eqxapo.dmp)" 24
for row in $(seq 3 24); do
  expect_eq "screen row $row = dump line" "$(snap_row page "$row" | cut -c1-79)" "$(sed -n "${row}p" eqxapo.dmp)"
done
expect_eq "node lines" "$(tail -n +3 eqxapo.dmp | cut -c15-21 | sort -u)" "     E "
expect_eq "on the equator" "$(tail -n +3 eqxapo.dmp | awk '{print $5}' | sed 's/-//' | sort -u)" "0.0"
first=$(sed -n 3p eqxapo.dmp | cut -c9-14)
[ "$first" \> "120000" ] || fail "first node $first not after the 12:00 epoch"
expect_eq "printer title" "$(head -c 38 printer.prn | od -An -c | tr -s ' ')" "$(printf 'EQX/APOGEE FOR SATELLITE ISS (ZARYA)\n\r' | od -An -c | tr -s ' ')"
expect_eq "printer line" "$(tr -d '\r' <printer.prn | sed -n 3p)" "$(sed -n 3p eqxapo.dmp)"
"$REPORT" eqx --sat 'ISS (ZARYA)' --epoch "$shown" --lines 22 >report.txt
expect_eq "report status" "$?" 0
expect_eq "report = dump" "$(od -c report.txt)" "$(tail -n +3 eqxapo.dmp | od -c)"

# MOLNIYA 2-13 (15): apogees, about 61 degrees north.
rm -f eqxapo.dmp
run_kormelin "{wait Q = Quit}i{wait page key}15<Enter>{wait Edit date}F<Enter>{wait:600 Q=RETURN}{snap molniya}q{wait Q = Quit}q"
expect_eq "apogee lines" "$(tail -n +3 eqxapo.dmp | cut -c15-21 | sort -u)" "     A "
expect_eq "apogee latitude" "$(tail -n +3 eqxapo.dmp | awk '{print $5}' | sort -u | tr '\n' ' ')" "61.1 61.2 "
"$REPORT" eqx --sat 15 --epoch "$shown" --lines 22 >molniya.txt
expect_eq "report = dump (apogees)" "$(cat molniya.txt)" "$(tail -n +3 eqxapo.dmp)"
"$REPORT" eqx --sat 15 --epoch "$shown" --days 2 >days.txt
expect_eq "days limit" "$(wc -l <days.txt)" 4

# Step mode: 7 at the prompt gives one line per key.
run_kormelin "{wait Q = Quit}i{wait page key}1<Enter>{wait Edit date}<Enter>{wait:600 Q=RETURN}7{sleep 1}{snap step1}7{sleep 1}{snap step2}q{wait Q = Quit}q"
expect_eq "step scrolls one row" "$(snap_row step1 23)" "$(snap_row page 24)"
expect_eq "next step" "$(snap_row step2 23)" "$(snap_row step1 24)"

# In scroll mode the lines go on; q ends the report at once.
run_kormelin "{wait Q = Quit}i{wait page key}1<Enter>{wait Edit date}<Enter>{wait:600 Q=RETURN}2q{wait:600 Q = Quit}q"
expect_eq "q in scroll mode" "$STATUS" 0

# Printer pages of 10 lines: a title after every eighth line, no form feed.
sed 's/^linesPerPage = .*/linesPerPage = 10/' "$KORMELIN_SOURCE/data/station.txt" >station.txt
"$KORMELIN_BUILD/tools/kormelin-data" station station.txt qthfile
rm -f printer.prn
run_kormelin "{wait Q = Quit}i{wait page key}1<Enter>{wait Edit date}P<Enter>{wait:600 Q=RETURN}q{wait Q = Quit}q"
titles=$(tr -d '\r' <printer.prn | grep -n '^EQX/APOGEE FOR SATELLITE' | cut -d: -f1 | tr '\n' ' ')
expect_eq "printer title lines" "$titles" "1 11 21 "
expect_eq "no form feed inside" "$(head -c -1 printer.prn | tr -cd '\f' | wc -c)" 0

finish
