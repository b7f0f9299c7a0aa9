#!/usr/bin/env bash
# The real-time displays D, F and H run by the real program: layout, keys,
# satellite change, pause, quit back to the menu.
source "$(dirname "$0")/lib/harness.bash"
use_sample_data
export KORMELIN_CLOCK=2018-01-21T19:00:00Z
D="{wait Q = Quit}d{wait page key}1<Enter>{wait Edit date}"

# D: the fixed layout and running values; s, i, c, r switch their blocks on;
# the displayed second follows the clock.
run_kormelin "$D<Enter>{wait Subfunctions}{snap d1}{sleep 1}{snap d2}s{wait Duration}i{wait Updated}c{wait Rx (km)}r{wait R.A.}{sleep 1}{snap blocks}q{wait Q = Quit}q"
expect_eq "D status" "$STATUS" 0
expect_eq "D time line" "$(snap_text d1 1 1 28)" "Sun Jan 21 19:00:00 2018 UTC"
expect_eq "D next second" "$(snap_text d2 1 1 24)" "Sun Jan 21 19:00:01 2018"
expect_eq "D time step" "$(snap_text d1 1 61 12)" "Time step: 1"
expect_eq "D row 3 format" "$(snap_text d1 3 1 79 | sed 's/[0-9]/9/g;s/ *$//')" "ISS (ZARYA) 99.999   999.999     999.999    99.999   99.999         999  99"
expect_eq "D row 9 format" "$(snap_text d1 9 1 61 | sed 's/[0-9]/9/g')" "ISS (ZARYA):999.999    -9.999   9999.999   -9.99999          "
expect_eq "D next pass" "$(snap_text blocks 11 1 18)" "Next pass at G0KRM"
expect_eq "D AOS line" "$(snap_text blocks 12 1 33)" "AOS: Sun Jan 21 19:03:30 2018 UTC"
expect_eq "D countdown" "$(snap_text blocks 12 40 9 | sed 's/[0-9]/9/g')" "-99:99:99"
expect_eq "D duration" "$(snap_text blocks 14 1 17)" "Duration     3.72"
expect_eq "D elements" "$(snap_text blocks 15 32 17)" "Updated Elements:"
expect_eq "D state vector" "$(snap_text blocks 5 23 57)" "Rx (km)   Ry (km)   Rz (km)   Vx km/s   Vy km/s   Vz km/s"
expect_eq "D R.A." "$(snap_text blocks 8 53 27)" "R.A. hh:mm:ss Dec deg:mm:ss"
expect_eq "D R.A. value" "$(snap_text blocks 9 57 23 | sed 's/[0-9]/9/g')" "+99:99:99     -99:99:99"

# D: the blocks switch off again; S chooses another satellite (the switches
# stay), and the satellite name follows.
run_kormelin "$D<Enter>{wait Subfunctions}ss{sleep 1}{snap off}S{wait page key}10<Enter>{wait NOAA 19}{snap other}<Left>{wait LAPAN}{snap left}q{wait Q = Quit}q"
expect_eq "S status" "$STATUS" 0
expect_eq "next pass off" "$(snap_row off 11 | sed 's/ *$//')" ""
expect_eq "other satellite" "$(snap_text other 3 1 7)" "NOAA 19"
expect_eq "other satellite row 9" "$(snap_text other 9 1 8)" "NOAA 19:"
expect_eq "left arrow" "$(snap_text left 3 1 11)" "LAPAN-A2 (I"

# D: 0 quits too; the pause holds the clock line until a space.
run_kormelin "$D<Enter>{wait Subfunctions}{sleep 1}<Space>{sleep 1}{snap p1}{sleep 3}{snap p2}<Space>{sleep 1}{snap p3}0{wait Q = Quit}q"
expect_eq "pause status" "$STATUS" 0
expect_eq "paused" "$(snap_row p1 1)" "$(snap_row p2 1)"
[ "$(snap_row p2 1)" != "$(snap_row p3 1)" ] || fail "display did not go on after the pause"

# D: an empty slot is refused with a message and the selection repeats.
run_kormelin "{wait Q = Quit}d{wait page key}150<Enter>{wait Please choose}{snap empty} {wait page key}q{wait Q = Quit}q"
expect_eq "empty slot status" "$STATUS" 0
expect_eq "empty slot message" "$(snap_row empty 1 | sed 's/ *$//')" "Please choose a valid satellite, press key to try again"

# F: heading, group lines, countdown list, quit.
run_kormelin "{wait Q = Quit}f{wait Edit date}{snap fepoch}<Enter>{wait to AOS}{snap f1}{sleep 1}{snap f2}q{wait Q = Quit}q"
expect_eq "F status" "$STATUS" 0
expect_eq "F epoch screen row 5" "$(snap_row fepoch 5 | sed 's/ *$//')" ""
expect_eq "F heading" "$(snap_row f1 2 | sed 's/ *$//')" " Satellite      Az/El   Lng/Lat   Range/Ph/Md   PA/E/V       Dop.    ES  SSE"
expect_eq "F heading reverse" "$(snap_bg f1 2 1)$(snap_bg f1 2 80)" "77"
expect_eq "F time" "$(snap_text f1 1 1 35)" "GMT/UTC is Sun Jan 21 19:00:00 2018"
expect_eq "F local time" "$(snap_text f1 1 40 14)" "Local Time is "
expect_eq "F next second" "$(snap_text f2 1 12 24)" "Sun Jan 21 19:00:01 2018"
expect_eq "F line format" "$(snap_text f1 3 1 79 | sed 's/[0-9]/9/g;s/ *$//')" "ISS (ZARYA)    999/ -9  999/ 99    9999/999/    99/9/          9Hz   99   99"
expect_eq "F countdown" "$(snap_text f1 17 1 31 | sed 's/[0-9]/9/g')" "99:99:99 to AOS of ISS (ZARYA) "
expect_eq "F never rises" "$(grep -c -- '--- NO PASS ---  LAPAN-A2 (IO-86' "$SNAP/f1.txt")" 1
expect_eq "F subfunctions" "$(snap_text f1 25 39 17)" "Subfunctions(a,q)"

# A satellite whose orbit lies inside the earth (not decayed) never crosses
# the horizon: its search ends at the bound, and D and F show their NO PASS
# forms as the status panel does, not a countdown to the bound.
cat >inside.tle <<'TLE'
INSIDE EARTH
1 99991U 98067A   18020.89808844  .00002078  00000-0  38550-4 0  9999
2 99991  51.6424  32.9776 0003646  28.7227  39.5332 17.40000000 95610
TLE
printf 'name,groups\nINSIDE EARTH,A\n' >inside.csv
"$KORMELIN_BUILD/tools/kormelin-data" satellites inside.tle inside.csv kep_inside >/dev/null || fail "kormelin-data satellites"
run_kormelin "{wait Q = Quit}d{wait page key}1<Enter>{wait Edit date}<Enter>{wait Subfunctions}s{wait:120 Duration}{sleep 2}{snap dnopass}q{wait Q = Quit}q" -k kep_inside
expect_eq "D no pass status" "$STATUS" 0
expect_eq "D no pass" "$(snap_text dnopass 12 40 11)" "- NO PASS -"
run_kormelin "{wait Q = Quit}f{wait Edit date}<Enter>{wait:120 INSIDE EARTH}{sleep 3}{snap fnopass}q{wait Q = Quit}q" -k kep_inside
expect_eq "F no pass status" "$STATUS" 0
expect_eq "F no pass" "$(grep -c -- '--- NO PASS ---  INSIDE EARTH' "$SNAP/fnopass.txt")" 1

# H: the station's line and one line per group city; d does nothing, the
# space waits for one key (x), 0 goes back to the menu.
run_kormelin "{wait Q = Quit}h{wait page key}1<Enter>{wait Edit date}<Enter>{wait Subfunction(d,q)}{snap h1}{sleep 1}{snap h2}d x0{wait Q = Quit}q"
expect_eq "H status" "$STATUS" 0
expect_eq "H title" "$(snap_row h1 2 | sed 's/ *$//')" "Tracking Satellite ISS (ZARYA) for multiple cities"
expect_eq "H heading" "$(snap_row h1 3 | sed 's/ *$//')" "Observer        Az/El   Lng/Lat   Range/Ph/Md   PA/E/V       Dop.    ES  SSE"
expect_eq "H station line" "$(snap_text h1 4 1 15)" "G0KRM          "
expect_eq "H city line" "$(snap_row h1 5 | sed 's/ *$//;s/[0-9]/9/g')" "London         999/ -9             9999"
expect_eq "H refresh" "$(snap_text h2 1 12 24)" "Sun Jan 21 19:00:01 2018"
expect_eq "H subfunction" "$(snap_text h1 25 40 16)" "Subfunction(d,q)"

finish
