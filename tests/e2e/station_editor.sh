#!/usr/bin/env bash
# The station editor (menu N) through the real program: the form, a write
# without changes, a refused form that changes nothing, and a new position
# and time zone that the main menu's clock and status panel follow at once
# and a restart reads from the file.
source "$(dirname "$0")/lib/harness.bash"
use_sample_data
cp qthfile qthfile.sample

# Ins without changes: the file is the same byte for byte.
run_kormelin "{wait Q = Quit}N{wait Call/Name:}{snap form}<Ins>{wait Q = Quit}Q"
expect_eq "form status" "$STATUS" 0
expect_eq "form title" "$(snap_row form 2)" "$(printf '%32s%-48s' '' 'QTH Data Editor')"
expect_eq "call" "$(snap_text form 5 20 26)" "Call/Name:          G0KRM "
expect_eq "latitude" "$(snap_text form 6 20 30)" "Latitude N.:        51.476900 "
expect_eq "time zone" "$(snap_text form 11 20 24)" "Time Zone:          UTC "
expect_eq "colours" "$(snap_text form 19 20 22)" "Downcolor:          2 "
expect_eq "current row reverse" "$(snap_fg form 5 56)$(snap_bg form 5 56)$(snap_fg form 5 57)$(snap_bg form 5 57)" "0770"
expect_eq "help line" "$(snap_text form 25 13 55)" "Insert = accept changes. Delete = leave with no changes"
cmp -s qthfile qthfile.sample || fail "Ins without changes changed the station file"

# A new call, then a bad latitude: the message, the cursor on the bad row;
# Del leaves the record in memory as it was (the form shows the old call).
run_kormelin "{wait Q = Quit}N{wait Call/Name:}NEWCALL<Enter>91<Enter><Ins>{wait error in latitude}{snap bad}<Del>{wait Q = Quit}
N{wait Call/Name:}{snap again}<Del>{wait Q = Quit}Q"
expect_eq "refused status" "$STATUS" 0
expect_eq "message" "$(snap_row bad 23)" "$(printf '%-80s' 'error in latitude, try again')"
expect_eq "bad row current" "$(snap_fg bad 6 40)$(snap_bg bad 6 40)" "07"
expect_eq "call kept in memory" "$(snap_text again 5 40 8)" "G0KRM   "
cmp -s qthfile qthfile.sample || fail "a refused form changed the station file"

# The panel's times to go, one field per slot ("hh:mm:ss", "NO PASS", "- GEO -").
ttg() { { snap_row "$1" 20; snap_row "$1" 24; } | cut -c5-74 | sed 's/.\{10\}/&|/g'; }
# Compares two panels slot by slot: times within 2 s (the pass search finds
# an AOS to about a second, and the two runs start it at other instants);
# prints the largest difference in seconds.
ttg_diff() {
  /usr/bin/python3 - "$(ttg "$1")" "$(ttg "$2")" <<'EOF'
import sys
def secs(f):
    f = f.strip()
    if len(f) == 8 and f[2] == ':' and f[5] == ':':
        return int(f[:2]) * 3600 + int(f[3:5]) * 60 + int(f[6:])
    return f
a = [x for x in sys.argv[1].replace('\n', '|').split('|') if x.strip()]
b = [x for x in sys.argv[2].replace('\n', '|').split('|') if x.strip()]
if len(a) != len(b):
    print(99999); sys.exit()
worst = 0
for x, y in zip(a, b):
    x, y = secs(x), secs(y)
    if isinstance(x, int) and isinstance(y, int):
        worst = max(worst, abs(x - y))
    elif x != y:
        worst = 99999
print(worst)
EOF
}

# The old station's panel at 12:00:15.
run_kormelin "{wait Q = Quit}{wait 12:00:15 2018}{snap old}Q"

# New York and its time zone, typed in lower case.
run_kormelin "{wait Q = Quit}N{wait Call/Name:}<Down>40.7128<Enter>74.006<Enter><Down><Down><Down>est5edt<Enter><Ins>
{wait Q = Quit}{wait 12:00:15 2018}{snap after}Q"
expect_eq "write status" "$STATUS" 0
expect_eq "clocks follow at once" "$(snap_row after 1)" \
  "UTC: Sun Jan 21 12:00:15 2018                    Local: Sun Jan 21 07:00:15 2018"
# Only the latitude (offset 12), longitude (20) and time zone (46) changed.
expect_eq "written values" "$(/usr/bin/python3 -c "
import struct; a = open('qthfile.sample', 'rb').read(); d = open('qthfile', 'rb').read()
same = len(a) == len(d) and a[:12] == d[:12] and a[28:46] == d[28:46] and a[54:] == d[54:]
print(same, struct.unpack('<dd', d[12:28]), d[46:54])")" "True (40.7128, 74.006) b'EST5EDT\x00'"

# A restart reads the new station: the same clocks and panel at 12:00:15.
run_kormelin "{wait Q = Quit}{wait 12:00:15 2018}{snap restart}Q"
expect_eq "restart clocks" "$(snap_row restart 1)" "$(snap_row after 1)"
expect_eq "restart panel names" "$(snap_row restart 18)" "$(snap_row after 18)"
if [ "$(ttg_diff after restart)" -gt 2 ]; then
  fail "panel after the write differs from a restart: [$(ttg after)] [$(ttg restart)]"
fi
# The comparison means something: the old station's times differ.
if [ "$(ttg_diff old after)" -le 2 ]; then fail "the panel did not change with the station"; fi

finish
