#!/usr/bin/env bash
# The programs' command lines: --help and --version answer with status 0,
# a usage error gives status 2 and its reason, and --epoch takes the
# classic date form, ISO 8601 UTC and now alike.
source "$(dirname "$0")/lib/harness.bash"
use_sample_data
TOOLS="$KORMELIN_BUILD/tools"
version=$(sed -n 's/^project(kormelin VERSION \([0-9.]*\).*/\1/p' "$KORMELIN_SOURCE/CMakeLists.txt")

for pair in kormelin-report:schedule kormelin-rotor:show kormelin-data:update; do
  tool=${pair%:*}
  "$TOOLS/$tool" --help >out 2>err
  expect_eq "$tool --help status" "$?" 0
  grep -q -- "--version" out || fail "$tool --help lacks --version: $(head -3 out)"
  "$TOOLS/$tool" --version >out 2>err
  expect_eq "$tool --version" "$?|$(cat out)" "0|$tool $version"
  # A usage error: status 2, the reason on the error output, nothing on the output.
  "$TOOLS/$tool" "${pair#*:}" --frobnicate 2 >out 2>err
  expect_eq "$tool usage status" "$?" 2
  expect_eq "$tool usage output" "$(cat out)" ""
  grep -q "^$tool: .*--frobnicate" err || fail "$tool usage reason: $(cat err)"
  # A command that is not there is named, with the ones that are.
  "$TOOLS/$tool" frobnicate >out 2>err
  expect_eq "$tool unknown command status" "$?" 2
  grep -q "^$tool: no command frobnicate; the commands are " err || fail "$tool unknown command: $(cat err)"
done

# Each subcommand answers --help; the shared options are in every one.
for sub in schedule track visual mutual eqx grid groupgrid; do
  "$TOOLS/kormelin-report" "$sub" --help >out 2>err
  expect_eq "report $sub --help" "$?" 0
  for option in -k -q -c --engine --epoch --lines --days; do
    grep -qE -- "[ ,]$option " out || fail "report $sub --help lacks $option"
  done
done

# The same instant typed three ways gives the same report, byte for byte.
report() { "$TOOLS/kormelin-report" schedule --sat 'ISS (ZARYA)' --lines 3 --epoch "$@"; }
report '21JAN2018 120000' >classic.txt 2>classic.err || fail "classic epoch: $(cat classic.err)"
report '2018-01-21T12:00:00Z' >iso.txt 2>iso.err || fail "ISO epoch: $(cat iso.err)"
report '2018-01-21 12:00' >blank.txt 2>blank.err || fail "ISO epoch with a blank: $(cat blank.err)"
expect_eq "three lines" "$(wc -l <classic.txt)" 3
cmp -s classic.txt iso.txt || fail "ISO report differs: $(diff classic.txt iso.txt)"
cmp -s classic.txt blank.txt || fail "blank report differs: $(diff classic.txt blank.txt)"

# "When is my next ISS pass": now is the clock (KORMELIN_CLOCK sets it).
KORMELIN_CLOCK=2018-01-21T12:00:00Z "$TOOLS/kormelin-report" schedule --sat ISS --epoch now --lines 3 >now.txt 2>now.err ||
  fail "--epoch now: $(cat now.err)"
cmp -s classic.txt now.txt || fail "now report differs: $(diff classic.txt now.txt)"

# A time that is not UTC or no time at all is refused with the reason.
for bad in '2018-01-21T12:00:00+01:00' '2018-02-30' 'yesterday'; do
  report "$bad" >out 2>err
  expect_eq "status for [$bad]" "$?" 2
  grep -q "^kormelin-report: --epoch" err || fail "reason for [$bad]: $(cat err)"
done

# The rotor's plan takes the same epoch forms.
"$TOOLS/kormelin-rotor" plan --sat ISS --epoch '24JAN2018 224000' >plan_classic.txt 2>&1 || fail "plan classic"
"$TOOLS/kormelin-rotor" plan --sat ISS --epoch '2018-01-24T22:40:00Z' >plan_iso.txt 2>&1 || fail "plan ISO"
cmp -s plan_classic.txt plan_iso.txt || fail "plan differs: $(diff plan_classic.txt plan_iso.txt)"

finish
