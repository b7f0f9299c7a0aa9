#!/usr/bin/env bash
# kormelin-report for 200 satellites from one station, on one thread and on
# two: wall and CPU time of each, and the outputs compared. Schedules for 7
# days, track or visual reports (at their default step) for 1 day.
# Usage: bench/report_several.sh [BUILD_DIR] [schedule|track|visual]
# (a release build: scripts/build.sh release).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
kind=${2:-schedule}
case "$kind" in
  schedule) days=7 ;;
  track|visual) days=1 ;;
  *) echo "usage: $0 [BUILD_DIR] [schedule|track|visual]" >&2; exit 2 ;;
esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -n 600 "$here/../shared/fixtures/all.tle" >"$work/sats.tle"
echo "name,groups" >"$work/groups.csv"
"$build/tools/kormelin-data" satellites "$work/sats.tle" "$work/groups.csv" "$work/kepfile" >/dev/null
cp "$build/run/qthfile" "$build/run/cityfile" "$work/"
cd "$work"
echo "$kind, $days days; satellites: $("$build/tools/kormelin-data" show sats kepfile | wc -l); load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for jobs in 1 2; do
  /usr/bin/time -f "jobs $jobs: wall %e s, user %U s, system %S s" \
    "$build/tools/kormelin-report" "$kind" --sat all --epoch '21JAN2018 000000' --days "$days" --jobs $jobs \
    >"out$jobs.txt" 2>"err$jobs.txt" || true
  tail -1 "err$jobs.txt"
done
cmp out1.txt out2.txt && echo "outputs identical ($(wc -l <out1.txt) lines)"
