#!/usr/bin/env bash
# Route planning against a real rotctld dummy through D in virtual time,
# over a METOP-B pass that crosses north: with a 450-degree rotator the
# overwind, with a 180-degree elevation rotator the flip. The antenna is at
# the AOS position before AOS, never jumps more than 10 degrees between two
# positions, and parks after LOS.
source "$(dirname "$0")/../e2e/lib/harness.bash"
use_sample_data
require_tools rotctld
# METOP-B (slot 12) rises at 12:59:20 north, sets at 13:08:45 north-west.
export KORMELIN_CLOCK=2018-01-21T12:55:00Z
sed 's/^rotor = .*/rotor = Y,96/' "$KORMELIN_SOURCE/data/station.txt" >station.txt
"$KORMELIN_BUILD/tools/kormelin-data" station station.txt qthfile
ROTOR_TOOL="$KORMELIN_BUILD/tools/kormelin-rotor"

free_port() { /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
PORT=$(free_port)
rotctld -m 1 -T 127.0.0.1 -t "$PORT" -C min_az=-180,max_az=450,max_el=180 >rotctld.log 2>&1 &
ROTCTLD=$!
trap 'kill $ROTCTLD 2>/dev/null; wait $ROTCTLD 2>/dev/null; rm -rf "$WORK"' EXIT
for _ in $(seq 50); do (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null && break; sleep 0.1; done
export KORMELIN_ROTOR=127.0.0.1:$PORT
export KORMELIN_ROTOR_TABLE="$WORK/rotor.tbl"

AOS_MS=$(( $(date -u -d 2018-01-21T12:59:20Z +%s) * 1000 ))
LOS_MS=$(( $(date -u -d 2018-01-21T13:08:45Z +%s) * 1000 ))

# check_route NAME KIND: the logged positions of one run against the plan.
check_route() {
  local name=$1 kind=$2 plan first
  plan=$("$ROTOR_TOOL" plan --sat METOP-B --epoch '21JAN2018 125500')
  expect_eq "$name route" "$(echo "$plan" | head -1 | awk '{ print $NF }')" "$kind"
  # The first position: the AOS position of the plan, before AOS (at the lead time).
  first=$(awk '$2 == "rotor" && $3 == "P" { print $1, $4, $5; exit }' link.log)
  read -r t az el <<<"$first"
  [ "$t" -lt "$AOS_MS" ] && [ "$t" -ge $((AOS_MS - 125000)) ] || fail "$name: first position at $t, AOS at $AOS_MS"
  expect_eq "$name AOS position" "$az $el" "$(echo "$plan" | grep '(AOS position' | awk '{ print $4, $6 }')"
  # Never more than 10 degrees between two positions sent.
  bad=$(awk '$2 == "rotor" && $3 == "P" { if (seen) { da = $4 - az; de = $5 - el; if (da > 10 || da < -10 || de > 10 || de < -10) print az, el, "->", $4, $5 } az = $4; el = $5; seen = 1 }' link.log)
  [ -z "$bad" ] || fail "$name: jumps between positions: $bad"
  [ "$(awk '$2 == "rotor" && $3 == "P"' link.log | wc -l)" -ge 20 ] || fail "$name: too few positions"
  # Parked after LOS, and nothing refused.
  park=$(awk '$2 == "rotor" && $3 == "K" { print $1; exit }' link.log)
  [ -n "$park" ] && [ "$park" -gt "$LOS_MS" ] || fail "$name: no park after LOS ($park)"
  grep -q -- '-> [^0]' link.log && fail "$name: refused or lost: $(grep -- '-> [^0]' link.log | head -3)"
  return 0
}

SCRIPT="{wait Q = Quit}d{wait page key}12<Enter>{wait Edit date}<Enter>{wait Subfunctions}a{wait A}{sleep 870}{snap end}q{wait Q = Quit}q"

export KORMELIN_ROTOR_AZ=0:450 KORMELIN_LINK_LOG="$WORK/link.log"
run_kormelin "$SCRIPT"
expect_eq "overwind status" "$STATUS" 0
expect_eq "tracking kept" "$(snap_text end 3 77 1)" "A"
check_route overwind overwind
# Past north on the overwind: azimuths above 360.
[ "$(awk '$2 == "rotor" && $3 == "P" && $4 > 360' link.log | wc -l)" -ge 1 ] || fail "overwind not used"

rm -f link.log
unset KORMELIN_ROTOR_AZ
export KORMELIN_ROTOR_EL=0:180
run_kormelin "$SCRIPT"
expect_eq "flip status" "$STATUS" 0
check_route flip flip
[ "$(awk '$2 == "rotor" && $3 == "P" && $5 > 90' link.log | wc -l)" -ge 10 ] || fail "flip not used"

# kormelin-rotor track from 12:58:00 (within the lead time): the AOS
# position of the overwind route at once.
export KORMELIN_ROTOR_AZ=0:450
unset KORMELIN_ROTOR_EL
plan=$("$ROTOR_TOOL" plan --sat METOP-B --epoch '21JAN2018 125500')
out=$(KORMELIN_CLOCK=2018-01-21T12:58:00Z timeout 60 "$ROTOR_TOOL" track --sat METOP-B --duration 3 2>&1); rc=$?
expect_eq "track status" "$rc" 0
expect_eq "track first position" "$(echo "$out" | head -1 | awk '{ print $4, $6 }')" "$(echo "$plan" | grep '(AOS position' | awk '{ print $4, $6 }')"

# The engine comes from KORMELIN_ENGINE as in the other tools, --engine wins.
out=$(KORMELIN_ENGINE=bogus "$ROTOR_TOOL" plan --sat METOP-B --epoch '21JAN2018 125500' 2>&1); rc=$?
expect_eq "bad engine setting status" "$rc" 2
expect_eq "bad engine setting" "$out" "kormelin-rotor: KORMELIN_ENGINE=bogus names no engine (classic or sgp4)"
sgp4=$(KORMELIN_ENGINE=sgp4 "$ROTOR_TOOL" plan --sat METOP-B --epoch '21JAN2018 125500' 2>/dev/null)
[ "$sgp4" != "$plan" ] || fail "KORMELIN_ENGINE=sgp4 planned with the classic engine"
expect_eq "--engine wins" "$(KORMELIN_ENGINE=sgp4 "$ROTOR_TOOL" plan --engine classic --sat METOP-B --epoch '21JAN2018 125500' 2>/dev/null)" "$plan"

finish
