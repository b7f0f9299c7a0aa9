#!/usr/bin/env bash
# Track (menu B) and visual observation (menu J): epoch inside a pass, the
# end-of-pass prompt and city window, scroll mode, the dump file and the
# same lines from kormelin-report.
source "$(dirname "$0")/lib/harness.bash"
use_sample_data
REPORT="$KORMELIN_BUILD/tools/kormelin-report"
START="{wait Q = Quit}b{wait page key}1<Enter>{wait enter=your QTH}<Enter>{wait Edit date}"

# An epoch inside a pass: the first line is at the epoch; the pass ends with
# the separator and the 8=WINDOW prompt; 8 shows the group cities' windows.
run_kormelin "$START<Home>21JAN2018 190500F<Enter>{wait INPUT TIME STEP}{snap step}1<Enter>{wait:600 8=WINDOW}{snap pass1}8{wait Strike any key}{snap cities} {wait 8=WINDOW}{snap back}<Enter>{wait:600 21JAN18 2035}{wait:600 8=WINDOW}{snap pass2}q{wait Q = Quit}q"
expect_eq "status" "$STATUS" 0
expect_eq "step prompt" "$(grep -c '^INPUT TIME STEP (MIN.):\[ 1.0\] *$' "$SNAP/step.txt")" 1
expect_eq "header" "$(snap_row pass1 1 | sed 's/ *$//')" "TRACKING SATELLITE ISS (ZARYA) FOR G0KRM FROM EPOCH 21JAN2018 190500"
expect_eq "heading" "$(snap_row pass1 2 | sed 's/ *$//')" " DATE    Time    Az/El   Lng/Lat  Range/ Ph/Md  Sq/E/V       Dop.    ES  SSE"
expect_eq "first line at the epoch" "$(snap_text pass1 3 1 14)" "21JAN18 190500"
sep=$(grep -n 'END OF PASS' "$SNAP/pass1.txt" | head -1 | cut -d: -f1)
expect_eq "separator on screen" "$(snap_row pass1 "$sep" | sed 's/ *$//')" "----------------------------- END OF PASS ------------------------------"
expect_eq "prompt" "$(snap_text pass1 25 10 58)" "Q=RETURN,ENTER=CONTINUE,2=SCROLL,7=STEP1,8=WINDOW,9=TO END"
expect_eq "city window title" "$(snap_text cities 5 41 31)" "  CITY          A.O.W.   L.O.W."
expect_eq "city window London" "$(snap_text cities 6 41 31 | sed 's/[0-9]/9/g;s/   SIV$/999999/')" "London          999999   999999"
expect_eq "city window key line" "$(snap_text cities 25 10 59)" "        Strike any key to close window and continue        "
expect_eq "screen restored" "$(snap_row back 3)" "$(snap_row pass1 3)"
expect_eq "next pass on a new page" "$(snap_text pass2 3 1 12)" "21JAN18 2035"
expect_eq "second pass ends with the prompt" "$(snap_text pass2 25 10 58)" "Q=RETURN,ENTER=CONTINUE,2=SCROLL,7=STEP1,8=WINDOW,9=TO END"
expect_eq "dump title" "$(head -1 track.dmp)" "TRACKING SATELLITE ISS (ZARYA) FOR G0KRM"
expect_eq "dump separator" "$(grep -m1 'END OF PASS' track.dmp)" "----------------------------- END OF PASS -------------------------------"
lines=$(($(wc -l <track.dmp) - 2))
"$REPORT" track --sat ISS --epoch '21JAN2018 190500' --step 1 --lines "$lines" >report.txt
expect_eq "report = dump" "$(cat report.txt)" "$(tail -n +3 track.dmp)"

# Scroll mode: no prompt at the end of the next passes.
run_kormelin "$START<Home>21JAN2018 190500<Enter>{wait INPUT TIME STEP}1<Enter>{wait:600 8=WINDOW}2{wait:600 21JAN18 2221}{snap scroll}q{wait Q = Quit}q"
expect_eq "scroll status" "$STATUS" 0
# Reaching the third pass without a key shows that the second did not prompt.
expect_eq "third pass reached" "$(grep -c '^21JAN18 2221' "$SNAP/scroll.txt")" 1

# The step input: 2T without a rotor station gives 2 minutes and no table.
run_kormelin "$START<Home>21JAN2018 190000<Enter>{wait INPUT TIME STEP}2T<Enter>{wait:600 8=WINDOW}{snap step2}q{wait Q = Quit}q"
expect_eq "2-minute steps" "$(snap_text step2 3 9 6) $(snap_text step2 4 9 6)" "190335 190535"
[ -e rotor.tbl ] && fail "rotor table without a rotor station"

# Visual observation: only V lines; nothing at all for a daytime pass.
run_kormelin "{wait Q = Quit}j{wait page key}1<Enter>{wait Edit date}<Home>23JAN2018 180000F<Enter>{wait:600 END OF PASS}{snap visual}q{wait Q = Quit}q"
expect_eq "visual status" "$STATUS" 0
expect_eq "visual header" "$(snap_row visual 1 | sed 's/ *$//')" "VISUALLY OBSERVING SATELLITE ISS (ZARYA) FROM EPOCH 23JAN2018 180000"
expect_eq "visual dump titles" "$(head -2 visual.dmp)" "$(printf 'VISUALLY OBSERVING SATELLITE ISS (ZARYA)\n DATE    Time     Az/El   Lng/Lat    Right Asc       Decl.       L.S.T.')"
body=$(tail -n +3 visual.dmp)
expect_eq "visual line" "$(echo "$body" | head -1 | sed 's/[0-9]/9/g')" "99JAN99 999999   999/ 9   999/ 99    +99:99:99    -99:99:99    +99:99:99"
"$REPORT" visual --sat 1 --epoch '23JAN2018 180000' --lines "$(echo "$body" | wc -l)" >visual.txt
expect_eq "visual report = dump" "$(cat visual.txt)" "$body"
"$REPORT" track --sat 'NOAA 19' --epoch '21JAN2018 120000' --days 0.15 >day_track.txt
"$REPORT" visual --sat 'NOAA 19' --epoch '21JAN2018 120000' --days 0.15 >day_visual.txt
[ -s day_track.txt ] || fail "no daytime pass tracked"
expect_eq "daytime pass: nothing visual" "$(wc -c <day_visual.txt)" 0

# kormelin-report refuses bad requests with a clear message.
for args in "schedule --sat 1 --epoch 21JAN2018" "track --sat 1 --epoch '21JAN2018 120000' --lines 0" \
            "visual --sat 1 --city 1 --epoch '21JAN2018 120000' --lines 1" "schedule --sat NOSUCH --epoch '21JAN2018 120000' --lines 1" \
            "schedule --sat 1 --epoch '21JAN2018 120000' --lines 1 --days 1"; do
  eval "\"$REPORT\" $args" >/dev/null 2>err.txt
  rc=$?
  expect_eq "refused: $args" "$rc" 2
  [ -s err.txt ] || fail "no message for: $args"
done

finish
