#!/usr/bin/env bash
# The main menu's status panel: group choice, GEO members, decayed members,
# time to go, and the menu letters.
source "$(dirname "$0")/lib/harness.bash"
use_sample_data

# The sample station's group A: names in row 18, az/el in rows 19/20, TTG in 21.
run_kormelin "{wait Q = Quit}{sleep 3}{snap panel}q"
expect_eq "status" "$STATUS" 0
expect_eq "first name" "$(snap_text panel 18 6 9)" "ISS (ZARY"
expect_eq "second name" "$(snap_text panel 18 16 9)" "OSCAR 7 ("
expect_eq "labels" "$(snap_text panel 18 1 4)$(snap_text panel 19 1 4)$(snap_text panel 20 1 4)$(snap_text panel 21 1 4)" "Sat:Az :El :TTG:"
az=$(snap_text panel 19 6 7)
[[ "$az" =~ ^\ *[0-9]{1,3}\.[0-9]{3}$ ]] || fail "azimuth format: [$az]"
el=$(snap_text panel 20 6 7)
[[ "$el" =~ ^\ *-?[0-9]{1,2}\.[0-9]{3}$ ]] || fail "elevation format: [$el]"
ttg=$(snap_text panel 21 5 8)
[[ "$ttg" =~ ^[0-9]{2}:[0-9]{2}:[0-9]{2}$ ]] || fail "time to go format: [$ttg]"

# F1 G: the geostationary group shows "- GEO - " one column left of the azimuth.
run_kormelin "{wait Q = Quit}<F1>{wait Sat Grp? :}G{sleep 3}{snap geo}q"
expect_eq "geo names" "$(snap_text geo 18 6 9)" "GOES 16  "
expect_eq "geo ttg 1" "$(snap_text geo 21 5 8)" "- GEO - "
expect_eq "geo ttg 2" "$(snap_text geo 21 15 8)" "- GEO - "
expect_eq "prompt erased" "$(snap_text geo 16 45 10)" "          "

# Group L holds IRIDIUM 6, decayed by this date (above 19 rev/day): it leaves
# the panel's values on the first update, while OSNSAT (18.75) stays.
run_kormelin "{wait Q = Quit}<F1>{wait Sat Grp? :}L{sleep 3}{snap decayed}q"
expect_eq "osnsat shown" "$(snap_text decayed 18 6 9)" "OSNSAT   "
expect_eq "osnsat has values" "$(snap_text decayed 19 6 7 | tr -d ' ' | wc -c | tr -d ' ')" 8
expect_eq "iridium 6 name stays" "$(snap_text decayed 18 16 9)" "IRIDIUM 6"
expect_eq "iridium 6 no values" "$(snap_text decayed 19 16 7)" "       "

# A member whose propagated orbit lies inside the earth (17.4 rev/day) never
# crosses the horizon within the search bound: "NO PASS " as for a
# satellite that can never rise, not an overflowing countdown.
cat >inside.tle <<'TLE'
INSIDE EARTH
1 99991U 98067A   18020.89808844  .00002078  00000-0  38550-4 0  9999
2 99991  51.6424  32.9776 0003646  28.7227  39.5332 17.40000000 95610
TLE
printf 'name,groups\nINSIDE EARTH,X\n' >inside.csv
"$KORMELIN_BUILD/tools/kormelin-data" satellites inside.tle inside.csv kep_inside >/dev/null || fail "kormelin-data satellites"
run_kormelin "{wait Q = Quit}<F1>{wait Sat Grp? :}X{sleep 3}{snap inside}q" -k kep_inside
expect_eq "inside name" "$(snap_text inside 18 6 9)" "INSIDE EA"
expect_eq "inside ttg" "$(snap_text inside 21 5 8)" "NO PASS "

# An empty group shows the frame and the clock only.
run_kormelin "{wait Q = Quit}<F1>{wait Sat Grp? :}z{sleep 2}{snap empty}q"
expect_eq "empty group" "$(snap_text empty 18 5 70 | tr -d ' ')" ""
expect_eq "empty clock" "$(snap_text empty 1 1 5)" "UTC: "

# 'p', 'r' and '?' do nothing; lower-case letters choose like upper-case.
run_kormelin "{wait Q = Quit}pr?{sleep 1}{snap still}q"
expect_eq "still menu" "$(snap_text still 2 29 20)" "OBRA's KORMELIN 5.02"

finish
