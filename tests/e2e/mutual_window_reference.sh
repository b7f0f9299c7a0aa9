#!/usr/bin/env bash
# The mutual window's lines against an independent computation of the same
# search (lib/mutual_window_reference.py: the orbit arithmetic and the
# window search on one shared search state written out again), byte for
# byte, for the cases of the mutual window test and for orbits whose pass
# search jumps over whole passes (MMS 1, Cluster: the report must still
# move on and end), from stations at several latitudes.
source "$(dirname "$0")/lib/harness.bash"
use_sample_data
REPORT="$KORMELIN_BUILD/tools/kormelin-report"
REFERENCE="$(dirname "$0")/lib/mutual_window_reference.py"
PYTHON=/usr/bin/python3
[ -x "$PYTHON" ] || PYTHON=python3

# station: latitude north, longitude west, height (m)
station() {
  sed -e "s/^latitude = .*/latitude = $1/" -e "s/^longitude = .*/longitude = $2/" -e "s/^height = .*/height = $3/" \
    "$KORMELIN_SOURCE/data/station.txt" >station.txt
  "$KORMELIN_BUILD/tools/kormelin-data" station station.txt qthfile >/dev/null
}

# case: station (lat lon height) | satellite city partner (slots from 1; city 0 the station) | epoch | lines | days
while IFS='|' read -r name where what epoch lines days; do
  [ -z "$name" ] && continue
  station $where
  set -- $what
  args=(--sat "$1" --partner "$3" --epoch "$epoch")
  [ "$2" != 0 ] && args+=(--city "$2")
  if [ -n "$days" ]; then args+=(--days "$days"); else args+=(--lines "$lines"); fi
  timeout 120 "$REPORT" mutual "${args[@]}" >report.txt 2>report.err
  rc=$?
  timeout 600 "$PYTHON" "$REFERENCE" . "$1" "$2" "$3" "$epoch" "${lines:-0}" $days >expected.txt 2>expected.err
  expected_rc=$?
  expect_eq "$name: status" "$rc" "$expected_rc"
  expect_eq "$name: lines" "$(cat report.txt)" "$(cat expected.txt)"
  # The element-age warning is no part of the window search.
  expect_eq "$name: message" "$(grep -v 'warning: the elements of' report.err)" "$(cat expected.err)"
  [ "$(wc -l <expected.txt)" -gt 0 ] || [ "$expected_rc" = 1 ] || fail "$name: no line to compare"
done <<'EOF'
ISS, G0KRM and Paris (the screen test)|51.4769 0.0 46|1 0 4|21JAN2018 120000|22|
ISS, G0KRM and Paris for a day|51.4769 0.0 46|1 0 4|21JAN2018 120000||1
ISS, London and Paris from 40N|40 75 46|1 1 4|21JAN2018 000000|12|
AO-7, London and Paris from 40N|40 75 46|2 1 4|21JAN2018 000000|12|
ISS, Berlin twice from 70S|-70 190 46|1 7 7|10FEB2018 063000|15|
NOAA 18, London and Moscow from 60N|60 0 46|11 1 10|21JAN2018 000000|12|
MOLNIYA 2-13, Cambridge and Helsinki at the equator|0 0 2800|15 3 11|21JAN2018 000000|12|
MMS 1, London and Paris from 80N|80 15 46|18 1 4|21JAN2018 000000|13|
CLUSTER, London and Paris from 70S|-70 190 46|19 1 4|21JAN2018 000000|12|
ISS, London and Sydney never together|51.4769 0.0 46|1 1 26|21JAN2018 120000|1|
EOF

finish
