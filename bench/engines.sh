#!/usr/bin/env bash
# The two orbit engines and skyfield on the same work: a year of ISS passes,
# and the 979 sets of all.tle (five kepfiles of up to 200 slots) for 30 days
# from the sample station; CPU time (user + system) of each, and the
# propagations per pass of both searches (ISS) and of the SGP4 search
# (catalogue).
#
# Usage: bench/engines.sh [BUILD_DIR [TEST_BUILD_DIR [SKYFIELD_EVERY]]]
#   BUILD_DIR       a release build (scripts/build.sh release; default build)
#   TEST_BUILD_DIR  a build with tests, for tests/engine_passes, which counts
#                   the search's propagations (default build-asan; the counts
#                   do not depend on the build type); skipped when absent
#   SKYFIELD_EVERY  skyfield runs the catalogue on every Nth set (default 10)
#                   and its figure is scaled to all sets by their number: the
#                   whole catalogue takes it about 7 minutes. 1: every set.
# The machine's load average is printed before and after: other work on it
# shows in the CPU times only a little, but in wall time a lot.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
test_build=$(cd "${2:-$here/build-asan}" 2>/dev/null && pwd || echo "${2:-$here/build-asan}")
every=${3:-10}
all_tle="$here/../shared/fixtures/all.tle"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/run/qthfile" "$build/run/cityfile" "$work/"
cd "$work"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"

echo "name,groups" >groups.csv
split -d -l 600 "$all_tle" part.
files=()
for part in part.*; do
  k=kep_${part#part.}
  "$build/tools/kormelin-data" satellites "$part" groups.csv "$k" >/dev/null
  /usr/bin/python3 "$here/bench/omm_companion.py" "$part" "$k.omm.csv"
  files+=("$k")
done
grep -m1 -A2 '^ISS (ZARYA)' "$all_tle" >iss.tle
"$build/tools/kormelin-data" satellites iss.tle groups.csv kep_iss >/dev/null
/usr/bin/python3 "$here/bench/omm_companion.py" iss.tle kep_iss.omm.csv
sets=$(grep -c '^1 ' "$all_tle")
echo "satellites: $sets"

cpu() {  # command... -> CPU seconds on stdout, the command's output in out.txt
  /usr/bin/time -f "%U %S" -o t.txt "$@" >out.txt 2>err.txt || true
  awk 'END {printf "%.2f", $1 + $2}' t.txt
}
add() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a + b}'; }

declare -A catalogue
for engine in classic sgp4; do
  total=0
  lines=0
  for k in "${files[@]}"; do
    s=$(cpu "$build/tools/kormelin-report" schedule --sat all --epoch '21JAN2018 000000' --days 30 --jobs 1 \
        --engine $engine -k "$k")
    total=$(add "$total" "$s")
    lines=$((lines + $(grep -c . out.txt || true)))
  done
  catalogue[$engine]=$total
  year=$(cpu "$build/tools/kormelin-report" schedule --sat 1 --epoch '21JAN2018 000000' --days 365 --jobs 1 \
         --engine $engine -k kep_iss)
  passes=$(grep -c . out.txt || true)
  rate=$(awk -v t="$total" -v n="$sets" 'BEGIN {if (t > 0) printf "%.0f", n * 30 / t; else print "-"}')
  echo "$engine: catalogue 30 days $total s CPU ($lines lines, $rate satellite-days per CPU-second);" \
       "ISS year $year s CPU ($passes lines)"
done
awk -v c="${catalogue[classic]}" -v s="${catalogue[sgp4]}" \
  'BEGIN {printf "sgp4 / classic on the catalogue: %.2f\n", (c > 0 ? s / c : 0)}'

if [ -x "$test_build/tests/engine_passes" ]; then
  start=2458139.5  # 21 Jan 2018 00:00 UTC
  for engine in classic sgp4; do
    "$test_build/tests/engine_passes" iss.tle 51.4769 0 46 $start 365 $engine >/dev/null 2>prop.txt
    echo "$engine search, ISS year: $(cat prop.txt)"
  done
  "$test_build/tests/engine_passes" "$all_tle" 51.4769 0 46 $start 30 sgp4 >/dev/null 2>prop.txt
  echo "sgp4 search, catalogue 30 days: $(cat prop.txt)"
else
  echo "sgp4 search: no $test_build/tests/engine_passes (a build with tests counts the propagations)"
fi

cat >sky.py <<'PY'
import sys
from skyfield.api import EarthSatellite, load, wgs84
ts = load.timescale(builtin=True)
topos = wgs84.latlon(51.4769, 0.0, elevation_m=46)
lines = [l.rstrip("\n") for l in open(sys.argv[1])]
every = int(sys.argv[3])
t0 = ts.utc(2018, 1, 21)
t1 = ts.utc(2018, 1, 21 + int(sys.argv[2]))
n = sats = 0
for k, i in enumerate(range(0, len(lines) - 2, 3)):
    if k % every:
        continue
    sat = EarthSatellite(lines[i + 1], lines[i + 2], lines[i], ts)
    t, e = sat.find_events(topos, t0, t1, 0.0)
    n += int((e == 0).sum())
    sats += 1
print(sats, "sets", n, "rises")
PY
s=$(cpu /usr/bin/python3 sky.py "$all_tle" 30 "$every")
read -r used _ rises _ <out.txt
scaled=$(awk -v s="$s" -v u="$used" -v n="$sets" 'BEGIN {printf "%.1f", (u > 0 ? s * n / u : 0)}')
echo "skyfield: catalogue 30 days, one set in $every: $s s CPU ($used sets, $rises rises);" \
     "scaled to $sets sets: $scaled s CPU"
s=$(cpu /usr/bin/python3 sky.py iss.tle 365 1)
echo "skyfield: ISS year $s s CPU ($(cat out.txt))"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
