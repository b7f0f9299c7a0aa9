#!/usr/bin/env bash
# kormelin-data: text to data files and back, and its refusals.
source "$(dirname "$0")/lib/harness.bash"
cd "$WORK"
tool="$KORMELIN_BUILD/tools/kormelin-data"

"$tool" station "$KORMELIN_SOURCE/data/station.txt" qthfile || fail "station"
expect_eq "qth size" "$(stat -c %s qthfile)" 110
expect_eq "qth call" "$("$tool" show qth qthfile | sed -n 1p)" "call = G0KRM"
expect_eq "qth groups" "$("$tool" show qth qthfile | grep -c '^satGroup = A$')" 1

"$tool" cities "$KORMELIN_SOURCE/data/cities.csv" cityfile || fail "cities"
expect_eq "city size" "$(stat -c %s cityfile)" 4800
expect_eq "city round trip" "$("$tool" show cities cityfile | sed -n 2p)" "London,51.5074,0.1278,11,A"

"$tool" satellites "$KORMELIN_SOURCE/data/satellites.tle" "$KORMELIN_SOURCE/data/satellite_groups.csv" kepfile || fail "satellites"
expect_eq "kep size" "$(stat -c %s kepfile)" 44400
expect_eq "sat count" "$("$tool" show sats kepfile | wc -l | tr -d ' ')" 26
"$tool" show sats kepfile | head -1 | grep -q "ISS (ZARYA).*groups AW" || fail "ISS groups"

# Bad input is refused with a message and leaves no file behind.
printf 'latitude = north\n' > bad.txt
"$tool" station bad.txt badqth 2>err && fail "bad latitude accepted"
grep -q "latitude needs a number" err || fail "bad latitude message"
[ ! -e badqth ] || fail "bad station wrote a file"
printf 'call = X\nfrobnicate = 1\n' > bad2.txt
"$tool" station bad2.txt badqth 2>err && fail "unknown field accepted"
grep -q "unknown field frobnicate" err || fail "unknown field message"
"$tool" bogus 2>/dev/null; expect_eq "usage status" "$?" 2

# Sets the orbit model cannot use, and stations that are no place, are refused.
printf '%s\n' "NEG" \
  "1 99991U 98067A   18021.50000000  .00001000  00000-0  23000-4 0  9994" \
  "2 99991  51.6400 100.0000 0005000  90.0000 270.0000 -15.5000000    12" >neg.tle
printf 'name,groups\n' >groups.csv
"$tool" satellites neg.tle groups.csv negkep 2>err || fail "satellites with a refused set"
expect_eq "refused set message" "$(cat err)" "kormelin-data: neg.tle: set of catalog number 99991: error in Mean Motion, skipped"
expect_eq "refused set not stored" "$("$tool" show sats negkep | wc -l | tr -d ' ')" 0
for field in "latitude = nan" "longitude = inf" "height = 1e9" "latitude = 91"; do
  printf 'call = X\n%s\n' "$field" >hostile.txt
  "$tool" station hostile.txt hostileqth 2>err && fail "station with $field accepted"
  [ -e hostileqth ] && fail "station with $field wrote a file"
done

finish
