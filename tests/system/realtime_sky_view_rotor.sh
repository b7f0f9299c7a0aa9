#!/usr/bin/env bash
# Display D's polar plot with rotor tracking against a real rotctld dummy:
# the rotor's last pointing is written beside the plot and marked in its
# cell (cyan, or under the satellite's yellow cell when they share one).
source "$(dirname "$0")/../e2e/lib/harness.bash"
source "$(dirname "$0")/../e2e/lib/hamlib.bash"
use_sample_data
require_tools rotctld python3
CHECK="$KORMELIN_SOURCE/tests/e2e/lib/picture_check.py"
export KORMELIN_CLOCK=2018-01-21T19:05:00Z

sed 's/^rotor = .*/rotor = Y,96/' "$KORMELIN_SOURCE/data/station.txt" >station.txt
"$KORMELIN_BUILD/tools/kormelin-data" station station.txt qthfile >/dev/null
start_dummy rotctld || { fail "no rotctld"; finish; }
trap 'kill $DUMMY_PID 2>/dev/null; wait $DUMMY_PID 2>/dev/null; rm -rf "$WORK"' EXIT
export KORMELIN_ROTOR=127.0.0.1:$DUMMY_PORT KORMELIN_ROTOR_TABLE="$WORK/rotor.tbl"

run_kormelin "{wait Q = Quit}d{wait page key}1<Enter>{wait Edit date}<Enter>{wait Subfunctions}a{sleep 3}v{sleep 5}{snap plot}q{wait Q = Quit}q"
expect_eq "status" "$STATUS" 0
[ -f "$SNAP/plot.text" ] || { fail "no plot"; finish; }
read -r _ az el <<< "$(grep -o 'Rotor .*' "$SNAP/plot.text")"
read -r _ sat_az _ sat_el <<< "$(grep -o 'Az .*' "$SNAP/plot.text")"
[ -n "$az" ] && [ -n "$el" ] || fail "no rotor line beside the plot"
# The rotor follows the satellite: within two degrees of it.
awk -v a="$az" -v e="$el" -v x="$sat_az" -v y="$sat_el" 'BEGIN { exit !((a - x)^2 <= 4 && (e - y)^2 <= 4) }' ||
  fail "rotor at $az $el, satellite at $sat_az $sat_el"
cell=$(python3 - "$az" "$el" <<'PY'
import math, sys
az, el = float(sys.argv[1]), max(float(sys.argv[2]), 0.0)
r = 188.0 * (90.0 - el) / 90.0
x = 208.0 + r * math.sin(math.radians(az))
y = 175.0 - r * math.cos(math.radians(az)) * 0.85
print(int(x // 8) * 8, int(y // 14) * 14)
PY
)
read -r cx cy <<< "$cell"
rotor=$(python3 "$CHECK" box "$SNAP/plot.png" 55FFFF)
satellite=$(python3 "$CHECK" box "$SNAP/plot.png" FFFF55)
# Whole degrees in the text: the cell may be the next one over.
near_cell() {  # near_cell "x0 y0 x1 y1"
  read -r x0 y0 _ _ <<< "$1"
  [ $(( (x0 - cx) * (x0 - cx) )) -le 64 ] && [ $(( (y0 - cy) * (y0 - cy) )) -le 196 ]
}
if [ "$rotor" != none ]; then
  near_cell "$rotor" || fail "rotor cell at $rotor, its pointing projects to $cx $cy"
else
  near_cell "$satellite" || fail "no rotor cell, and the satellite's ($satellite) is not where the rotor points ($cx $cy)"
fi
finish
