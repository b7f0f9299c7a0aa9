#!/usr/bin/env bash
# The two orbit engines and skyfield on the same work: a year of ISS passes,
# and the 979 sets of all.tle (five kepfiles of up to 200 slots) for 30 days
# from the sample station; CPU time (user + system) of each, and the
# propagations per pass of the SGP4 search. Usage: bench/engines.sh
# [BUILD_DIR] (a release build: scripts/build.sh release).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/run/qthfile" "$build/run/cityfile" "$work/"
cd "$work"
echo "name,groups" >groups.csv
split -d -l 600 "$here/../shared/fixtures/all.tle" part.
files=()
for part in part.*; do
  k=kep_${part#part.}
  "$build/tools/kormelin-data" satellites "$part" groups.csv "$k" >/dev/null
  /usr/bin/python3 "$here/bench/omm_companion.py" "$part" "$k.omm.csv"
  files+=("$k")
done
grep -m1 -A2 '^ISS (ZARYA)' "$here/../shared/fixtures/all.tle" >iss.tle
"$build/tools/kormelin-data" satellites iss.tle groups.csv kep_iss >/dev/null
/usr/bin/python3 "$here/bench/omm_companion.py" iss.tle kep_iss.omm.csv
echo "satellites: $(cat part.* | grep -c '^1 ')"

cpu() {  # command... -> CPU seconds on stdout, the command's output to out.txt
  /usr/bin/time -f "%U %S" -o t.txt "$@" >out.txt 2>err.txt || true
  awk '{printf "%.2f", $1 + $2}' t.txt
}
for engine in classic sgp4; do
  total=0
  for k in "${files[@]}"; do
    s=$(cpu "$build/tools/kormelin-report" schedule --sat all --epoch '21JAN2018 000000' --days 30 --jobs 1 \
        --engine $engine -k "$k")
    total=$(echo "$total + $s" | bc)
  done
  year=$(cpu "$build/tools/kormelin-report" schedule --sat 1 --epoch '21JAN2018 000000' --days 365 --jobs 1 \
         --engine $engine -k kep_iss)
  passes=$(grep -c . out.txt)
  echo "$engine: catalogue 30 days $total s CPU; ISS year $year s CPU ($passes lines)"
done

cat >sky.py <<'PY'
import sys
from skyfield.api import EarthSatellite, load, wgs84
ts = load.timescale(builtin=True)
topos = wgs84.latlon(51.4769, 0.0, elevation_m=46)
lines = [l.rstrip("\n") for l in open(sys.argv[1])]
t0 = ts.utc(2018, 1, 21)
t1 = ts.utc(2018, 1, 21 + int(sys.argv[2]))
n = 0
for i in range(0, len(lines) - 2, 3):
    sat = EarthSatellite(lines[i + 1], lines[i + 2], lines[i], ts)
    t, e = sat.find_events(topos, t0, t1, 0.0)
    n += int((e == 0).sum())
print(n, "rises")
PY
s=$(cpu /usr/bin/python3 sky.py "$here/../shared/fixtures/all.tle" 30)
echo "skyfield: catalogue 30 days $s s CPU ($(cat out.txt))"
s=$(cpu /usr/bin/python3 sky.py iss.tle 365)
echo "skyfield: ISS year $s s CPU ($(cat out.txt))"
