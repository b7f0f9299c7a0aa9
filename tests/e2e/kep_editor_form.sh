#!/usr/bin/env bash
# The satellite form editor through the real program: the form, a write
# without changes, a validation message, ^D then Ins.
source "$(dirname "$0")/lib/harness.bash"
use_sample_data
cp kepfile kepfile.sample

# Slot 1, Ins without changes: the file is the same byte for byte.
run_kormelin "{wait Q = Quit}M{wait Enter Selection:}1{wait Satellite Selection Menu}1<Enter>{wait Satellite Name:}{snap form}
<Ins>{wait Satellite Selection Menu}Q{wait Enter Selection:}Q{wait Q = Quit}Q"
expect_eq "form status" "$STATUS" 0
expect_eq "form title" "$(snap_row form 1)" "$(printf '%30s%-50s' '' "OBRA's KORMELIN 5.0")"
expect_eq "name label" "$(snap_text form 4 20 15)" "Satellite Name:"
expect_eq "name value" "$(snap_text form 4 40 25)" "ISS (ZARYA)              "
expect_eq "current row reverse" "$(snap_fg form 4 40)$(snap_bg form 4 40)" "07"
expect_eq "other row plain" "$(snap_fg form 5 40)$(snap_bg form 5 40)" "70"
expect_eq "epoch" "$(snap_text form 6 40 16)" "20JAN2018 213314"
expect_eq "day of year" "$(snap_text form 7 40 17)" "2018 020.89808844"
expect_eq "inclination" "$(snap_text form 8 20 30)" "Inclination:        51.642400 "
expect_eq "help line" "$(snap_text form 24 8 65)" "Move by cursor, home and end keys. Hit Enter Key After New Epoch."
if ! cmp -s kepfile kepfile.sample; then fail "Ins without changes changed the satellite file"; fi

# A bad mean motion: its message at row 23, the file untouched.
run_kormelin "{wait Q = Quit}M{wait Enter Selection:}1{wait Satellite Selection Menu}1<Enter>{wait Satellite Name:}
<Down><Down><Down><Down><Down><Down><Down><Down>99<Enter><Ins>{wait error in Mean Motion}{snap bad}<Del>{wait Satellite Selection Menu}Q{wait Enter Selection:}Q{wait Q = Quit}Q"
expect_eq "message" "$(snap_text bad 23 1 32)" "error in Mean Motion, try again "
expect_eq "bad row current" "$(snap_fg bad 13 40)$(snap_bg bad 13 40)" "07"
if ! cmp -s kepfile kepfile.sample; then fail "a refused form changed the satellite file"; fi

# ^D then Ins frees the slot; the selection menu then shows only its number.
run_kormelin "{wait Q = Quit}M{wait Enter Selection:}1{wait Satellite Selection Menu}2<Enter>{wait Satellite Name:}
<Ctrl-D><Ins>{wait Satellite Selection Menu}{snap freed}Q{wait Enter Selection:}Q{wait Q = Quit}Q"
expect_eq "freed slot" "$(snap_text freed 4 1 20)" "  2.                "
expect_eq "file size" "$(stat -c %s kepfile)" 44400
if [ "$(head -c 223 kepfile | tail -c 1 | od -An -tu1 | tr -d ' ')" != 0 ]; then fail "slot 2 not freed in the file"; fi

finish
