#!/usr/bin/env bash
# The city editor (menu O) through the real program: a write without
# changes, a new city in an empty slot that F2 with its group then puts in
# the track report's city window, and the city menu of an empty satellite
# group.
source "$(dirname "$0")/lib/harness.bash"
use_sample_data
cp cityfile cityfile.sample
cp qthfile qthfile.sample

# Slot 1, Ins without changes: the file is the same byte for byte.
run_kormelin "{wait Q = Quit}O{wait City Selection Menu}1<Enter>{wait City Name:}{snap form}<Ins>{wait City Selection Menu}Q{wait Q = Quit}Q"
expect_eq "form status" "$STATUS" 0
expect_eq "form title" "$(snap_row form 2)" "$(printf '%32s%-48s' '' 'City Data Editor')"
expect_eq "name" "$(snap_text form 5 20 27)" "City Name:          London "
expect_eq "latitude" "$(snap_text form 6 20 30)" "Latitude N.:        51.507400 "
expect_eq "groups" "$(snap_text form 9 20 22)" "Group(s):           A "
expect_eq "help line" "$(snap_text form 24 7 68)" "Move by cursor, home and end keys. Page Up=Previous Page Down = Next"
cmp -s cityfile cityfile.sample || fail "Ins without changes changed the city file"

# Track ISS through its pass of 21 January 19:05 and show the city window.
TRACK="b{wait page key}1<Enter>{wait enter=your QTH}<Enter>{wait Edit date}<Home>21JAN2018 190500F<Enter>{wait INPUT TIME STEP}1<Enter>{wait:600 8=WINDOW}8{wait Strike any key}"

# A new city at London's place in the empty slot 60, in group Z only; F2 Z
# then shows it alone in the city window, with London's times.
run_kormelin "{wait Q = Quit}O{wait City Selection Menu}60<Enter>{wait City Name:}
Testville<Enter>51.5074<Enter>0.1278<Enter>11<Enter>Z<Enter><Ins>{wait City Selection Menu}{wait Testville}{snap list}Q
{wait Q = Quit}<F2>Z{sleep 1}$TRACK{snap cities} {wait 8=WINDOW}q{wait Q = Quit}q"
expect_eq "new city status" "$STATUS" 0
expect_eq "menu entry" "$(snap_text list 8 61 14)" " 60. Testville"
expect_eq "file size" "$(stat -c %s cityfile)" 4800
expect_eq "record" "$(/usr/bin/python3 -c "
import struct; d = open('cityfile', 'rb').read()[59 * 48:60 * 48]
print(d[:16].rstrip(b'\0'), struct.unpack('<ddd', d[16:40]), d[40:48].rstrip(b'\0'))")" \
  "b'Testville' (51.5074, 0.1278, 11.0) b'Z'"
expect_eq "other records" "$(cmp -l cityfile.sample cityfile | awk '{print int(($1 - 1) / 48)}' | sort -u)" "59"
expect_eq "window city" "$(snap_text cities 6 41 16)" "Testville       "
expect_eq "window alone" "$(snap_text cities 7 41 16)" "$(snap_text cities 7 41 16 | tr -c '\n' ' ')"
testville=$(snap_text cities 6 57 15)

# London, group A as the station file sets it, in the same window.
cp cityfile.sample cityfile
run_kormelin "{wait Q = Quit}$TRACK{snap london} {wait 8=WINDOW}q{wait Q = Quit}q"
expect_eq "London row" "$(snap_text london 6 41 16)" "London          "
expect_eq "Testville's times are London's" "$testville" "$(snap_text london 6 57 15)"

# An empty satellite group (Y): nothing colours the cities, they stay at
# "no information"; with group A the sweep colours them.
printf 'Y' | dd of=qthfile bs=1 seek=104 conv=notrunc 2>/dev/null
run_kormelin "{wait Q = Quit}O{wait City Selection Menu}{sleep 3}{snap nogroup}Q{wait Q = Quit}Q"
expect_eq "empty group status" "$STATUS" 0
expect_eq "uncoloured cities" "$(snap_fg nogroup 3 1)$(snap_fg nogroup 4 1)$(snap_fg nogroup 5 21)" "777"
cp qthfile.sample qthfile
run_kormelin "{wait Q = Quit}O{wait City Selection Menu}{sleep 3}{snap group}Q{wait Q = Quit}Q"
case "$(snap_fg group 3 1)" in
  2 | E) ;;
  *) fail "group A: London not coloured by the sweep ($(snap_fg group 3 1))" ;;
esac

finish
