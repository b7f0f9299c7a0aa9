#!/usr/bin/env bash
# The schedule (menu A): epoch entry with destinations, the pass lines on
# screen, printer and dump file, and the same lines from kormelin-report.
source "$(dirname "$0")/lib/harness.bash"
use_sample_data
REPORT="$KORMELIN_BUILD/tools/kormelin-report"
START="{wait Q = Quit}a{wait page key}1<Enter>{wait enter=your QTH}<Enter>{wait Edit date}"

# Enter keeps the clock time; P and F switch printer and dump on at once.
run_kormelin "$START{snap epoch}PF<Enter>{wait:600 Q=RETURN}{snap page}q{wait Q = Quit}q"
expect_eq "status" "$STATUS" 0
expect_eq "clock line" "$(snap_row epoch 1 | cut -c1-47)" "Greenwich Mean time is Sun Jan 21 12:00:0"$(snap_row epoch 1 | cut -c42)" 2018"
expect_eq "epoch prompt" "$(snap_row epoch 5 | sed 's/ *$//')" "ISS (ZARYA) EPOCH:"
expect_eq "prompt rows" "$(snap_row epoch 6 | sed 's/ *$//')|$(snap_row epoch 7 | sed 's/ *$//')|$(snap_row epoch 8 | sed 's/ *$//')" \
  "ENTER EPOCH DATE+TIME (RETURN KEEPS OLD)|Strike the Q key to quit|Edit date and hit return when finished"
shown=$(snap_text epoch 9 1 16)
expect_eq "header keeps the clock epoch" "$(snap_row page 1 | sed 's/ *$//')" "SCHEDULE FOR SATELLITE ISS (ZARYA) FOR G0KRM FROM EPOCH $shown"
expect_eq "name colour" "$(snap_fg page 1 24)" E
expect_eq "heading" "$(snap_row page 2)" "  DATE     AOS       MAX         LOS EPOCH       DX/EL        AZ    ORBIT       "
expect_eq "heading colours" "$(snap_fg page 2 1)$(snap_bg page 2 80)" "07"
expect_eq "prompt" "$(snap_text page 25 18 40)" "Q=RETURN,ENTER=CONTINUE,2=SCROLL,7=STEP1"
expect_eq "dump titles" "$(head -2 schedule.dmp)" "$(printf 'SCHEDULE FOR SATELLITE ISS (ZARYA) FOR G0KRM\n  DATE     AOS       MAX         LOS EPOCH       DX/EL        AZ    ORBIT   ')"
expect_eq "dump lines" "$(wc -l <schedule.dmp)" 24
expect_eq "line width" "$(sed -n 3p schedule.dmp | tr -d '\n' | wc -c)" 73
for row in $(seq 3 24); do
  expect_eq "screen row $row = dump line" "$(snap_row page "$row" | cut -c1-73)" "$(sed -n "${row}p" schedule.dmp)"
done
expect_eq "printer title" "$(head -c 46 printer.prn | od -An -c | tr -s ' ')" "$(printf 'SCHEDULE FOR SATELLITE ISS (ZARYA) FOR G0KRM\n\r' | od -An -c | tr -s ' ')"
expect_eq "printer line end" "$(sed -n 3p schedule.dmp | tr -d '\n'; printf '\n\r')" "$(head -c $((46 + 78 + 75)) printer.prn | tail -c 75)"
expect_eq "printout ends with a form feed" "$(tail -c 3 printer.prn | od -An -tx1 | tr -d ' ')" "0a0d0c"

# The same lines from kormelin-report.
"$REPORT" schedule --sat 'ISS (ZARYA)' --epoch "$shown" --lines 22 >report.txt
expect_eq "report status" "$?" 0
expect_eq "report = dump" "$(cat report.txt)" "$(tail -n +3 schedule.dmp)"
"$REPORT" schedule --sat 1 --city Greenwich --epoch "$shown" --days 1 >days.txt
last_aos=$(tail -1 days.txt | cut -c2-15)
expect_eq "days limit" "$(echo "$last_aos" | cut -c1-7)" 22JAN18

# Q in the epoch quits; letters before it are not acted on.
rm -f schedule.dmp
run_kormelin "${START}F<Home>Q{wait Q = Quit}q"
expect_eq "Q quits" "$STATUS" 0
[ -e schedule.dmp ] && fail "dump opened by letters before Q"

# A bad epoch: three error lines and a fresh entry; F again opens no second file.
rm -f schedule.dmp
run_kormelin "${START}<Home>21XYZ2018 1200F<Enter>{wait Hit any key}{snap bad} {wait Edit date}F<Enter>{wait:600 Q=RETURN}q{wait Q = Quit}q"
expect_eq "bad epoch rows" "$(snap_row bad 10 | sed 's/ *$//')|$(snap_row bad 11 | sed 's/ *$//')|$(snap_row bad 12 | sed 's/ *$//')" \
  "Error in epoch.  Should be like 02jan1987 012345 or like|1987 005.00110011  spaces, periods, leading zeros ARE important|Hit any key when ready and you may try again"
expect_eq "one set of titles" "$(grep -c '^SCHEDULE FOR' schedule.dmp)" 1

# A dump file that cannot be opened: a message, the report runs without it.
rm -f schedule.dmp; mkdir schedule.dmp
run_kormelin "${START}F<Enter>{wait cannot be opened}{snap nodump} {wait:600 Q=RETURN}q{wait Q = Quit}q"
expect_eq "dump message" "$(snap_row nodump 25 | sed 's/ *$//')" "Dump file schedule.dmp cannot be opened: Is a directory - strike a key"
rmdir schedule.dmp

# A printer that cannot be opened: the message wraps at a word onto the row
# above instead of being cut at the screen's edge.
KORMELIN_PRINTER=/nonexistent/kormelin/printer/output.prn \
  run_kormelin "${START}P<Enter>{wait strike a key}{snap noprinter} {wait:600 Q=RETURN}q{wait Q = Quit}q"
expect_eq "printer message row 24" "$(snap_row noprinter 24 | sed 's/ *$//')" \
  "Printer cannot be opened: /nonexistent/kormelin/printer/output.prn: No such"
expect_eq "printer message row 25" "$(snap_row noprinter 25 | sed 's/ *$//')" "file or directory - strike a key"
expect_eq "printer message status" "$STATUS" 0

# The day-of-year form that the error text shows can be typed: its point
# is taken.
run_kormelin "${START}<Home>1987 005.00110011<Enter>{wait:600 Q=RETURN}{snap doy}q{wait Q = Quit}q"
expect_eq "day-of-year epoch" "$(snap_row doy 1 | sed 's/.*FROM EPOCH //;s/ *$//')" "05JAN1987 000135"

# Scroll (2) goes at a readable pace, about 10 lines a second: two seconds
# move the schedule on by some 20 passes (a few days), not by years; a key
# still stops it at once.
run_kormelin "${START}<Enter>{wait:600 Q=RETURN}2{sleep 2}{snap scrolled}q{wait Q = Quit}q"
expect_eq "scroll status" "$STATUS" 0
scrolled_to=$(sed -n 3,24p "$SNAP/scrolled.txt" | grep -v '^ *$' | tail -1 | cut -c2-8)
[[ "$scrolled_to" =~ ^2[2-9]JAN18$ ]] || fail "two seconds of scrolling reached [$scrolled_to], not a day from 22 to 29 January 2018"

# T behind the epoch of the schedule is dropped; the epoch is taken.
run_kormelin "${START}<Home>02JAN1987 012345T<Enter>{wait:600 Q=RETURN}{snap t}q{wait Q = Quit}q"
expect_eq "T ignored" "$(snap_row t 1 | sed 's/.*FROM EPOCH //;s/ *$//')" "02JAN1987 012345"
[ -e rotor.tbl ] && fail "rotor table written by the schedule"

# Printer pages of 10 lines: a new title after the eighth line.
sed 's/^linesPerPage = .*/linesPerPage = 10/' "$KORMELIN_SOURCE/data/station.txt" >station.txt
"$KORMELIN_BUILD/tools/kormelin-data" station station.txt qthfile
rm -f printer.prn
run_kormelin "${START}P<Enter>{wait:600 Q=RETURN}q{wait Q = Quit}q"
titles=$(tr -d '\r' <printer.prn | grep -n '^SCHEDULE FOR SATELLITE' | cut -d: -f1 | tr '\n' ' ')
expect_eq "printer title lines" "$titles" "1 16 31 "
expect_eq "page title text" "$(tr -d '\r' <printer.prn | sed -n 16p)" "SCHEDULE FOR SATELLITE ISS (ZARYA)"

finish
