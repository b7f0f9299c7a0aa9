#!/usr/bin/env bash
# Display D's polar plot (key v): the satellite's terminal cell where its
# azimuth and elevation project, the pass's track drawn, and the classic
# screen back as it was after a second v; S leaves the plot for its menu.
source "$(dirname "$0")/lib/harness.bash"
require_tools python3
use_sample_data
CHECK="$KORMELIN_SOURCE/tests/e2e/lib/picture_check.py"
# ISS is up from 19:03:30 to 19:07:13.
export KORMELIN_CLOCK=2018-01-21T19:05:00Z
D="{wait Q = Quit}d{wait page key}1<Enter>{wait Edit date}<Enter>{wait Subfunctions}"

# The cell of the EGA picture (8 x 14 pixels) where the plot puts azimuth and elevation.
cell_of() {
  python3 - "$1" "$2" <<'PY'
import math, sys
az, el = float(sys.argv[1]), max(float(sys.argv[2]), 0.0)
cx, cy, radius, aspect = 208.0, 175.0, 188.0, 0.85
r = radius * (90.0 - el) / 90.0
x = cx + r * math.sin(math.radians(az))
y = cy - r * math.cos(math.radians(az)) * aspect
print(int(x // 8), int(y // 14))
PY
}

run_kormelin "$D{snap before}v{sleep 1}{snap plot}v{sleep 1}{snap after}q{wait Q = Quit}q"
expect_eq "status" "$STATUS" 0
[ -f "$SNAP/plot.png" ] || fail "the plot is no picture"
# The satellite fills one cell in yellow (EGA 14); its place lies between
# the look angles shown just before and just after.
box=$(python3 "$CHECK" box "$SNAP/plot.png" FFFF55)
read -r x0 y0 x1 y1 <<< "$box"
expect_eq "satellite mark is one cell" "$((x1 - x0 + 1))x$((y1 - y0 + 1)) at $((x0 % 8)),$((y0 % 14))" "8x14 at 0,0"
cell="$((x0 / 8)) $((y0 / 14))"
want1=$(cell_of "$(snap_text before 9 13 7)" "$(snap_text before 9 23 7)")
want2=$(cell_of "$(snap_text after 9 13 7)" "$(snap_text after 9 23 7)")
[ "$cell" = "$want1" ] || [ "$cell" = "$want2" ] || fail "satellite in cell $cell, the projection says $want1 or $want2"
# The track, the rings and the AOS and LOS crosses are drawn.
[ "$(python3 "$CHECK" box "$SNAP/plot.png" FFFFFF)" != none ] || fail "no track"
[ "$(python3 "$CHECK" box "$SNAP/plot.png" 55FF55)" != none ] || fail "no AOS mark"
[ "$(python3 "$CHECK" box "$SNAP/plot.png" FF5555)" != none ] || fail "no LOS mark"
# Back on the classic screen: the same layout, the values of the moment.
masked() { sed -n 1,25p "$SNAP/$1.txt" | sed 's/[0-9]/9/g'; }
expect_eq "classic screen back" "$(masked after)" "$(masked before)"
expect_eq "classic colours back" "$(sed -n 27,77p "$SNAP/after.txt")" "$(sed -n 27,77p "$SNAP/before.txt")"

# S from the plot: the satellite menu on the text screen, then the classic display.
run_kormelin "${D}v{sleep 1}S{wait page key}{snap menu}10<Enter>{wait NOAA 19}{snap other}q{wait Q = Quit}q"
expect_eq "S status" "$STATUS" 0
[ -f "$SNAP/menu.txt" ] || fail "the satellite menu is not on the text screen"
expect_eq "other satellite" "$(snap_text other 3 1 7)" "NOAA 19"
finish
