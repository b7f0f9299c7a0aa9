#!/usr/bin/env bash
# kormelin-report --format csv|json: the rows of every report, read by a
# real JSON and CSV parser, give back the classic lines of the same run;
# the classic lines are those of --format text.
source "$(dirname "$0")/lib/harness.bash"
use_sample_data
REPORT="$KORMELIN_BUILD/tools/kormelin-report"
ROWS="$KORMELIN_SOURCE/tests/e2e/lib/report_rows.py"
EPOCH='21JAN2018 120000'

# compare NAME REPORT ARGS...: text, json and csv of one run checked against each other.
compare() {
  local name=$1 report=$2; shift 2
  "$REPORT" "$report" "$@" >"$name.txt" 2>/dev/null
  local status=$?
  "$REPORT" "$report" "$@" --format text >"$name.text" 2>/dev/null
  expect_eq "$name: --format text is the classic output" "$(cmp "$name.txt" "$name.text" && echo same)" same
  "$REPORT" "$report" "$@" --format json >"$name.json" 2>"$name.json.err"
  expect_eq "$name: json status" "$?" "$status"
  "$REPORT" "$report" "$@" --format csv >"$name.csv" 2>"$name.csv.err"
  expect_eq "$name: csv status" "$?" "$status"
  expect_eq "$name: same problems" "$(cat "$name.json.err")" "$(cat "$name.csv.err")"
  python3 "$ROWS" "$report" "$name.txt" "$name.json" "$name.csv" >"$name.check" 2>&1 ||
    fail "$name: rows do not match the lines: $(tail -3 "$name.check")"
}

compare schedule-all schedule --sat all --epoch "$EPOCH" --days 2 --jobs 2
compare track track --sat 'ISS (ZARYA)' --epoch "$EPOCH" --lines 40
compare visual visual --sat 1 --epoch '23JAN2018 180000' --lines 30
compare mutual mutual --sat 'ISS (ZARYA)' --partner Paris --epoch "$EPOCH" --lines 8
compare eqx eqx --sat 1 --epoch "$EPOCH" --lines 10
compare grid grid --sat 1 --epoch "$EPOCH" --days 2
compare groupgrid groupgrid --epoch "$EPOCH" --days 1

# A name and a number per row; several satellites give no "#" headings.
expect_eq "no block headings" "$(grep -c '^#' schedule-all.json schedule-all.csv | cut -d: -f2 | tr '\n' ' ')" "0 0 "
expect_eq "one csv header" "$(grep -c '^satellite,' schedule-all.csv)" 1
expect_eq "schedule header" "$(head -1 schedule-all.csv)" \
  "satellite,catalog_number,aos_utc,max_utc,los_utc,figure_kind,max_elevation_deg,figure_km,azimuth_deg,orbit"

"$REPORT" schedule --sat 1 --epoch "$EPOCH" --lines 1 --format xml >/dev/null 2>bad.err
expect_eq "unknown format status" "$?" 2
expect_eq "unknown format reason" "$(head -1 bad.err)" "kormelin-report: --format needs text, csv or json"
finish
