#!/usr/bin/env bash
# The real-time displays on the SGP4 engine: D follows the satellite, and
# D, E and H refuse, with the reports' message, a satellite the engine has
# lost to decay (ISS's elements of January 2018 with a B* of 0.05, which
# bring it down on 27 January), then the menu is back; F shows it as decayed.
source "$(dirname "$0")/lib/harness.bash"
use_sample_data
printf 'name,groups\nISS (ZARYA),A\n' >groups.csv
"$KORMELIN_BUILD/tools/kormelin-data" satellites "$KORMELIN_SOURCE/tests/fixtures/decaying_iss.tle" groups.csv \
  kep_decaying >/dev/null 2>err || fail "import: $(cat err)"

export KORMELIN_CLOCK=2018-01-21T19:00:00Z
run_kormelin "{wait Q = Quit}{snap menu}d{wait page key}1<Enter>{wait Edit date}<Enter>{wait Subfunctions}{snap d}q{wait Q = Quit}q" \
  -e sgp4 -k kep_decaying
expect_eq "D status" "$STATUS" 0
expect_eq "engine on the menu" "$(snap_text menu 9 45 17)" "Engine: SGP4/SDP4"
expect_eq "D row 3" "$(snap_text d 3 1 79 | sed 's/[0-9]/9/g;s/ *$//')" \
  "ISS (ZARYA) 99.999   999.999     999.999    99.999   99.999         999  99"

export KORMELIN_CLOCK=2018-01-28T00:00:00Z
for key in d e h; do
  run_kormelin "{wait Q = Quit}$key{wait page key}1<Enter>{wait Edit date}<Enter>{wait decayed}{snap lost} {wait Q = Quit}{snap back}q" \
    -e sgp4 -k kep_decaying
  expect_eq "$key status" "$STATUS" 0
  expect_eq "$key message" "$(snap_row lost 1 | sed 's/ *$//')" "Satellite is decayed"
  expect_eq "$key key line" "$(snap_row lost 2 | sed 's/ *$//')" "Algorithm will bomb, strike a key to continue"
  expect_eq "$key menu back" "$(snap_text back 9 45 17)" "Engine: SGP4/SDP4"
done

run_kormelin "{wait Q = Quit}f{wait Edit date}<Enter>{wait NO PASS}{snap f}q{wait Q = Quit}q" -e sgp4 -k kep_decaying
expect_eq "F status" "$STATUS" 0
expect_eq "F row" "$(snap_row f 3 | sed 's/ *$//')" "ISS (ZARYA)    --- DECAYED ---"
finish
