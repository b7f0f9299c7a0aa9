#!/usr/bin/env bash
# Start-up and shutdown: command line, missing files, the menu, Q.
source "$(dirname "$0")/lib/harness.bash"
use_sample_data

usage="Usage kormelin -k [kepfile] -q [qthfile] -c [cityfile] -s [sat_name_file]"
# Bad command lines end with the usage line on standard output and status 0.
for args in "-k" "-s x" "kepfile" "-x y" "-q qthfile -k"; do
  # shellcheck disable=SC2086
  run_kormelin "q" $args
  expect_eq "status for [$args]" "$STATUS" 0
  expect_eq "usage for [$args]" "$OUT" "$usage"
done

# Missing files: message and status 1; the satellite message on stdout.
run_kormelin "q" -q nosuchfile
expect_eq "missing qth status" "$STATUS" 1
expect_eq "missing qth message" "$(echo "$ERR" | head -1)" "qth file selected not found: nosuchfile: No such file or directory"
run_kormelin "q" -c nosuchfile
expect_eq "missing city status" "$STATUS" 1
expect_eq "missing city message" "$(echo "$ERR" | head -1)" "city file selected not found: nosuchfile: No such file or directory"
run_kormelin "q" -k nosuchfile
expect_eq "missing sat status" "$STATUS" 1
expect_eq "missing sat message" "$OUT" "satellite name file selected not found: nosuchfile: No such file or directory"

# An engine that is not there is named, with the ones that are, status 2;
# --help names every option, --version the version, both status 0.
run_kormelin "q" -e foo
expect_eq "unknown engine status" "$STATUS" 2
expect_eq "unknown engine message" "$ERR" 'kormelin: unknown engine "foo": the engines are classic and sgp4'
run_kormelin "q" --help
expect_eq "help status" "$STATUS" 0
for option in -k -q -c -f -e --version; do
  echo "$OUT" | grep -q -- "^ *$option \|  $option " || fail "--help lacks $option"
done
run_kormelin "q" --version
expect_eq "version" "$STATUS $OUT" "0 kormelin $(sed -n 's/^project(kormelin VERSION \([0-9.]*\).*/\1/p' "$KORMELIN_SOURCE/CMakeLists.txt")"

# With standard input not a terminal and no key script at all, the start-up
# pause waits for no key: the usage line and the missing-file message still
# come with their own statuses.
env -u KORMELIN_KEYS -u KORMELIN_FRONTEND "$KORMELIN_BIN" -s x </dev/null >"$WORK/out" 2>"$WORK/err"
expect_eq "no script: usage status" "$?" 0
expect_eq "no script: usage" "$(cat "$WORK/out")" "$usage"
env -u KORMELIN_KEYS -u KORMELIN_FRONTEND "$KORMELIN_BIN" -k nosuchfile </dev/null >"$WORK/out" 2>"$WORK/err"
expect_eq "no script: missing file status" "$?" 1
expect_eq "no script: missing file message" "$(cat "$WORK/out")" "satellite name file selected not found: nosuchfile: No such file or directory"

# The start-up text, then the menu; upper- and lower-case Q quit with 0.
run_kormelin "{wait QRX I am reading data}{snap start}{wait Q = Quit}{snap menu}q"
expect_eq "quit status" "$STATUS" 0
expect_eq "start text" "$(grep -c 'QRX I am reading data' "$SNAP/start.txt")" 1
expect_eq "banner" "$(snap_text menu 2 29 20)" "OBRA's KORMELIN 5.02"
expect_eq "subtitle" "$(snap_text menu 3 27 24)" "TRACKING PROGRAM BY OBRA"
expect_eq "entry A" "$(snap_text menu 4 10 12)" "A = SCHEDULE"
expect_eq "entry L" "$(snap_text menu 15 10 21)" "L = MULTISAT VIS GRID"
expect_eq "entry T" "$(snap_text menu 10 45 21)" "T = TERMINAL EMULATOR"
expect_eq "entry S" "$(snap_text menu 15 45 18)" "S = SLOW/No Newton"
expect_eq "banner colour" "$(snap_fg menu 2 29)" 7
expect_eq "panel rule" "$(snap_text menu 17 1 77)" "$(printf '%077d' 0 | tr 0 -)"
expect_eq "panel rule colour" "$(snap_fg menu 17 1)" 4
expect_eq "clock" "$(snap_text menu 1 1 29)" "UTC: Sun Jan 21 12:00:00 2018"

# -f with a letter that names no function shows the menu as usual; -F e is -f E.
run_kormelin "{wait Q = Quit}Q" -f p
expect_eq "-f p status" "$STATUS" 0

# S toggles SLOW in yellow at row 14.
run_kormelin "{wait Q = Quit}s{wait SLOW}{snap slow}s{snap fast}q"
expect_eq "slow text" "$(snap_text slow 14 1 4)" "SLOW"
expect_eq "slow colour" "$(snap_fg slow 14 1)" E
expect_eq "slow cleared" "$(snap_text fast 14 1 4)" "    "

# Local time follows the station's time zone (upper-cased from the record).
sed 's/^timeZone = .*/timeZone = est5edt/' "$KORMELIN_SOURCE/data/station.txt" > "$WORK/station_est.txt"
"$KORMELIN_BUILD/tools/kormelin-data" station "$WORK/station_est.txt" "$WORK/qth_est" || fail "kormelin-data station"
run_kormelin "{wait Q = Quit}{snap tz}q" -q qth_est
expect_eq "local time" "$(snap_text tz 1 50 31)" "Local: Sun Jan 21 07:00:00 2018"

# Ctrl-C never interrupts the program.
run_kormelin "{wait Q = Quit}<Ctrl-C>{sleep 1}<Ctrl-C>{wait Q = Quit}{snap after}q"
expect_eq "ctrl-c status" "$STATUS" 0
expect_eq "ctrl-c menu" "$(snap_text after 2 29 20)" "OBRA's KORMELIN 5.02"

# A script that ends while the program waits ends the run with status 75.
run_kormelin "{wait Q = Quit}"
expect_eq "script used up" "$STATUS" 75

finish
