#!/usr/bin/env bash
# kormelin-data init: a station file for the user's position with the
# sample cities and element sets beside it; hemisphere letters converted to
# the record's north latitude and west longitude; bad input refused with a
# message, writing nothing.
source "$(dirname "$0")/lib/harness.bash"
cd "$WORK"
tool="$KORMELIN_BUILD/tools/kormelin-data"
samples="$KORMELIN_BUILD/run"
export KORMELIN_DATA_DIR="$samples"

# The stored values are worked out by hand: longitude counts west from 0 up
# to 360, so an east longitude E is stored as 360 - E (and 0E as 0).
n=0
while read -r lat lon height tz stored_lat stored_lon stored_height stored_tz; do
  n=$((n + 1))
  "$tool" init "st$n" --call G0ABC --lat "$lat" --lon "$lon" --height "$height" --tz "$tz" >/dev/null 2>err \
    || { fail "init $lat $lon refused: $(cat err)"; continue; }
  shown=$("$tool" show qth "st$n/qthfile")
  expect_eq "$lat latitude" "$(echo "$shown" | sed -n 's/^latitude = //p')" "$stored_lat"
  expect_eq "$lon longitude" "$(echo "$shown" | sed -n 's/^longitude = //p')" "$stored_lon"
  expect_eq "$height height" "$(echo "$shown" | sed -n 's/^height = //p')" "$stored_height"
  expect_eq "$tz time zone" "$(echo "$shown" | sed -n 's/^timeZone = //p')" "$stored_tz"
done <<'CASES'
51.48N  0.01W    45    UTC      51.480000   0.010000   45.0    UTC
33.87S  151.21E  20    aest-10  -33.870000  208.790000 20.0    AEST-10
90N     180W     0     UTC      90.000000   180.000000 0.0     UTC
90S     180E     8848  UTC      -90.000000  180.000000 8848.0  UTC
0N      0E       -430  EST5EDT  0.000000    0.000000   -430.0  EST5EDT
0.5n    10.25e   1.5   UTC      0.500000    349.750000 1.5     UTC
0S      0.0W     3     UTC      0.000000    0.000000   3.0     UTC
CASES

# The call, and every field not given, come from the sample station; the
# cities and element sets are the samples themselves.
shown=$("$tool" show qth st1/qthfile)
expect_eq "call" "$(echo "$shown" | sed -n 1p)" "call = G0ABC"
expect_eq "other fields" "$(echo "$shown" | sed -n '5,6p;8,$p')" "$("$tool" show qth "$samples/qthfile" | sed -n '5,6p;8,$p')"
cmp -s st1/cityfile "$samples/cityfile" || fail "cityfile is not the sample"
cmp -s st1/kepfile "$samples/kepfile" || fail "kepfile is not the sample"
# With the sets' B* beside them, the SGP4 engine takes every sample set whole.
cmp -s st1/kepfile.omm.csv "$samples/kepfile.omm.csv" || fail "kepfile.omm.csv is not the sample"
(cd st1 && "$KORMELIN_BUILD/tools/kormelin-report" schedule --sat 1 --epoch '21JAN2018 120000' --lines 1 --engine sgp4 \
  >/dev/null 2>../sgp4_err) || fail "sgp4 schedule on the initialised files: $(cat sgp4_err)"
expect_eq "sgp4 on the initialised files" "$(cat sgp4_err)" ""
expect_eq "files written" "$(ls st1 | tr '\n' ' ')" "cityfile kepfile kepfile.omm.csv qthfile "
"$tool" init st11 --call ABCDEFGHIJK --lat 1N --lon 1W --height 1 >/dev/null || fail "an 11-character call refused"
expect_eq "11-character call" "$("$tool" show qth st11/qthfile | sed -n 1p)" "call = ABCDEFGHIJK"

# Refusals: status 2, a message that says why, nothing written (the
# directory is not even made).
while IFS='|' read -r args message; do
  n=$((n + 1))
  # shellcheck disable=SC2086
  "$tool" init "bad$n" $args >out 2>err
  status=$?
  expect_eq "status for [$args]" "$status" 2
  grep -qF -- "$message" err || fail "message for [$args]: expected [$message], got [$(cat err)]"
  [ ! -e "bad$n" ] || fail "[$args] wrote something"
done <<'CASES'
--call G0ABC --lat 91N --lon 0.01W --height 45|--lat 91N is beyond 90 degrees
--call G0ABC --lat 51.48N --lon 181E --height 45|--lon 181E is beyond 180 degrees
--call G0ABC --lat 51.48N --lon 359.99W --height 45|--lon 359.99W is beyond 180 degrees
--call G0ABC --lat 51.48 --lon 0.01W --height 45|--lat 51.48 needs a hemisphere letter
--call G0ABC --lat 51.48N --lon 0.01 --height 45|--lon 0.01 needs a hemisphere letter
--call G0ABC --lat 51.48N --lon -0.01 --height 45|--lon -0.01 needs a hemisphere letter
--call G0ABC --lat -33.87S --lon 0.01W --height 45|--lat -33.87S is not an angle
--call G0ABC --lat 51.48X --lon 0.01W --height 45|--lat 51.48X is not an angle
--call G0ABC --lat 1e1N --lon 0.01W --height 45|--lat 1e1N is not an angle
--call G0ABC --lat N --lon 0.01W --height 45|--lat N is not an angle
--call G0ABCDEFGHIJ --lat 51.48N --lon 0.01W --height 45|--call G0ABCDEFGHIJ is 12 characters; the station record holds 11
--call G0ABC --lat 51.48N --lon 0.01W --height 45m|--height 45m is not a height
--call G0ABC --lat 51.48N --lon 0.01W --height 20000|--height 20000 is not a height
--call G0ABC --lat 51.48N --lon 0.01W --height 45 --tz CET-1CEST|--tz CET-1CEST is not a time zone of at most 7 characters
--call G0ABC --lat 51.48N --lon 0.01W|init needs --height
--call G0ABC --lat 51.48N --lon 0.01W --height 45 --frobnicate|init does not take --frobnicate
CASES

# Existing files are kept unless --force; one existing file is enough to
# refuse, and then nothing else is written either.
cp st1/qthfile before
"$tool" init st1 --call M0NEW --lat 1N --lon 1E --height 1 >/dev/null 2>err
expect_eq "overwrite status" "$?" 1
grep -q "st1/qthfile exists; give --force to overwrite it" err || fail "overwrite message: $(cat err)"
cmp -s st1/qthfile before || fail "qthfile changed without --force"
mkdir partial && echo keep > partial/kepfile
"$tool" init partial --call M0NEW --lat 1N --lon 1E --height 1 >/dev/null 2>err
expect_eq "partial status" "$?" 1
expect_eq "partial kept" "$(ls partial | tr '\n' ' ')" "kepfile "
"$tool" init st1 --call M0NEW --lat 1N --lon 1E --height 1 --force >/dev/null || fail "--force refused"
expect_eq "forced" "$("$tool" show qth st1/qthfile | sed -n 1p)" "call = M0NEW"

# The current directory by default.
mkdir here && (cd here && KORMELIN_CLOCK=2026-12-14T00:00:00Z "$tool" init --call G0ABC --lat 1N --lon 1W --height 1 >../out) || fail "init here"
expect_eq "here" "$(ls here | tr '\n' ' ')" "cityfile kepfile kepfile.omm.csv qthfile "
expect_eq "here says so" "$(tail -1 out)" "Start kormelin here."
# The sample sets' age is said with the way to fresh ones.
expect_eq "sample age" "$(grep -c '^The sample element sets date from January 2018 ([0-9]* days old)' out)" 1
expect_eq "how to update" "$(grep -c '^wrong. Fetch fresh sets: kormelin-data update -k kepfile$' out)" 1

# Without samples (no KORMELIN_DATA_DIR, and the build tree is not an
# installation) the tool says where it looked.
KORMELIN_DATA_DIR= "$tool" init nosamples --call G0ABC --lat 1N --lon 1W --height 1 >/dev/null 2>err
expect_eq "no samples status" "$?" 1
grep -q "no sample qthfile, cityfile and kepfile in" err || fail "no samples message: $(cat err)"
[ ! -e nosamples ] || fail "nosamples was made"

finish
