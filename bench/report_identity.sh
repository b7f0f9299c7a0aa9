#!/usr/bin/env bash
# Before/after identity of the reports: the 979 sets of all.tle for 30 days
# with both engines, and two days of track and visual reports of the sample
# satellites, written by two builds and compared byte for byte.
#
# Usage: bench/report_identity.sh OLD_BUILD NEW_BUILD
# Prints one line per report: "same" or the first differing lines.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
old=$(cd "$1" && pwd)
new=$(cd "$2" && pwd)
all_tle="$here/../shared/fixtures/all.tle"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$new/run/qthfile" "$new/run/cityfile" "$new/run/kepfile" "$work/"
cd "$work"
echo "name,groups" >groups.csv
split -d -l 600 "$all_tle" part.
kepfiles=()
for part in part.*; do
  k=kep_${part#part.}
  "$new/tools/kormelin-data" satellites "$part" groups.csv "$k" >/dev/null
  /usr/bin/python3 "$here/bench/omm_companion.py" "$part" "$k.omm.csv"
  kepfiles+=("$k")
done

status=0
compare() {  # name args... : runs both builds' kormelin-report with args
  local name=$1; shift
  "$old/tools/kormelin-report" "$@" >"old.$name" 2>&1 || true
  "$new/tools/kormelin-report" "$@" >"new.$name" 2>&1 || true
  if cmp -s "old.$name" "new.$name"; then
    echo "$name: same ($(wc -l <"new.$name") lines)"
  else
    echo "$name: DIFFERS"; diff "old.$name" "new.$name" | head -6; status=1
  fi
}
for engine in classic sgp4; do
  for k in "${kepfiles[@]}"; do
    compare "schedule.$engine.$k" schedule --sat all --epoch '21JAN2018 000000' --days 30 --jobs 1 --engine $engine -k "$k"
  done
  compare "track.$engine" track --sat all --epoch '21JAN2018 000000' --days 2 --engine $engine -k kepfile
  compare "visual.$engine" visual --sat all --epoch '21JAN2018 000000' --days 2 --engine $engine -k kepfile
  compare "mutual.$engine" mutual --sat 1 --partner 2 --epoch '21JAN2018 000000' --days 10 --engine $engine -k kepfile
  compare "eqx.$engine" eqx --sat 1 --epoch '21JAN2018 000000' --days 5 --engine $engine -k kepfile
  compare "groupgrid.$engine" groupgrid --epoch '21JAN2018 000000' --days 3 --engine $engine -k kepfile
done
exit $status
