#!/usr/bin/env bash
# kormelin-rotor against real rotctld and rigctld dummies on loopback
# ports: plan says how it routes a pass the range cannot follow and what it
# loses; track ends after the pass it followed (parked, the park on its
# output, no tuning after LOS) and sends only positions that moved; point
# and play write KORMELIN_LINK_LOG; play refuses a table with angles no
# rotator takes, as point refuses them.
source "$(dirname "$0")/../e2e/lib/harness.bash"
use_sample_data
require_tools rotctld rigctld
ROTOR_TOOL="$KORMELIN_BUILD/tools/kormelin-rotor"

# ISS with mode B all orbit and a linear transponder, so that track tunes.
/usr/bin/python3 - <<'PY'
with open("kepfile", "r+b") as f:
    f.seek(120); f.write(b"000B".ljust(40, b"\0"))
    f.seek(160); f.write(b"B145.9600/-435.8800".ljust(50, b"\0"))
    f.seek(212); f.write(b"\0\0")
PY

source "$(dirname "$0")/../e2e/lib/hamlib.bash"
trap 'kill $ROTCTLD $RIGCTLD 2>/dev/null; wait $ROTCTLD $RIGCTLD 2>/dev/null; rm -rf "$WORK"' EXIT
ROTCTLD= RIGCTLD=
start_dummy rotctld || fail "rotctld"
ROT_PORT=$DUMMY_PORT ROTCTLD=$DUMMY_PID
start_dummy rigctld || fail "rigctld"
RIG_PORT=$DUMMY_PORT RIGCTLD=$DUMMY_PID
export KORMELIN_ROTOR=127.0.0.1:$ROT_PORT KORMELIN_RIG=127.0.0.1:$RIG_PORT
export KORMELIN_ROTOR_TABLE="$WORK/rotor.tbl" KORMELIN_LINK_LOG="$WORK/link.log"
ms() { echo $(( $(date -u -d "$1" +%s) * 1000 )); }

# A near-overhead ISS pass, 273 through north to 94 degrees: a 0:450
# rotator holds at 450 for its last minutes (the satellite at most 4
# degrees beyond) instead of swinging round at 42 degrees; a 0:360 one
# swings at the top, where the turn round loses least.
plan=$(KORMELIN_ROTOR_AZ=0:450 "$ROTOR_TOOL" plan --sat ISS --epoch '24JAN2018 224000')
expect_eq "hold route" "$(echo "$plan" | head -1 | awk '{ print $NF }')" "hold"
expect_eq "hold choice" "$(echo "$plan" | sed -n 2p)" \
  "choice: held at the end stop for 270 s, the satellite up to 4 degrees off (beam 30); time lost 0 s"
[ "$(echo "$plan" | awk '$3 == "az" && $4 > 450' | wc -l)" -eq 0 ] || fail "hold route beyond the range"
# Eastward all the pass: no turn back.
[ "$(echo "$plan" | awk '$3 == "az" { if (seen && $4 < az - 1) print; az = $4; seen = 1 }' | wc -l)" -eq 0 ] ||
  fail "hold route turns back"
# A beam too narrow for 4 degrees loses the pass's last seconds low down.
plan=$(KORMELIN_ROTOR_AZ=0:450 KORMELIN_ROTOR_BEAM=6 "$ROTOR_TOOL" plan --sat ISS --epoch '24JAN2018 224000')
case "$(echo "$plan" | sed -n 2p)" in *"time lost 0 s") fail "narrow beam: $(echo "$plan" | sed -n 2p)";; esac
plan=$(KORMELIN_ROTOR_AZ=0:360 "$ROTOR_TOOL" plan --sat ISS --epoch '24JAN2018 224000')
expect_eq "swing route" "$(echo "$plan" | head -1 | awk '{ print $NF }')" "swing"
case "$(echo "$plan" | sed -n 2p)" in
  "choice: swing of "*" degrees at 2018-01-24 22:52:"*" UTC; time lost "*" s, at elevations up to "*) ;;
  *) fail "swing choice: $(echo "$plan" | sed -n 2p)";;
esac
out=$(KORMELIN_ROTOR_BEAM=wide "$ROTOR_TOOL" plan --sat ISS 2>&1); rc=$?
expect_eq "bad beam" "$rc|$out" "2|kormelin-rotor: KORMELIN_ROTOR_BEAM=wide is not usable"

# track from some seconds before the LOS of the ISS pass 19:03:35 to
# 19:07:02: it tunes, parks after LOS, prints the park and ends by itself.
# park_ms: the park's second (the line "DATE TIME park") in ms.
park_ms() { ms "$(awk '$3 == "park" { print $1 "T" $2 "Z"; exit }' <<<"$1")"; }
out=$(KORMELIN_CLOCK=2018-01-21T19:06:50Z timeout 60 "$ROTOR_TOOL" track --sat ISS 2>err); rc=$?
expect_eq "track ends after its pass" "$rc" 0
expect_eq "track errors" "$(cat err)" ""
case "$(echo "$out" | tail -1)" in "2018-01-21 19:0"[67]":"??" park") ;; *) fail "track's last line: $(echo "$out" | tail -1)";; esac
[ "$(echo "$out" | grep -c ' az ')" -ge 1 ] || fail "track sent no position: $out"
expect_eq "park sent" "$(awk '$2 == "rotor" && $3 == "K" { print $NF }' link.log)" "0"
[ "$(awk '$2 == "rig" && $3 == "F"' link.log | wc -l)" -ge 2 ] || fail "track did not tune: $(cat link.log)"
late=$(awk -v park="$(park_ms "$out")" '$2 == "rig" && $1 >= park + 1000' link.log)
[ -z "$late" ] || fail "tuned after LOS: $late"

# With a duration past LOS it runs on, but tunes no more below the horizon,
# nor points at the pass just parked from (a search from its LOS found it
# again, some seconds longer: park and point came by turns).
rm -f link.log
out=$(KORMELIN_CLOCK=2018-01-21T19:06:50Z timeout 60 "$ROTOR_TOOL" track --sat ISS --duration 20 2>err); rc=$?
expect_eq "track with a duration" "$rc" 0
[ "$(awk '$2 == "rig" && $3 == "F"' link.log | wc -l)" -ge 2 ] || fail "track did not tune: $(cat link.log)"
late=$(awk -v park="$(park_ms "$out")" '$2 == "rig" && $1 >= park + 1000' link.log)
[ -z "$late" ] || fail "tuned after LOS with a duration: $late"
expect_eq "after the park" "$(echo "$out" | sed -n '/park$/,$p')" "$(echo "$out" | grep park | head -1)"

# Within the lead time before AOS the antenna waits at the AOS position:
# sent once, not every second.
rm -f link.log
out=$(KORMELIN_CLOCK=2018-01-21T19:02:00Z timeout 60 "$ROTOR_TOOL" track --sat ISS --duration 6 2>err); rc=$?
expect_eq "waiting track status" "$rc" 0
expect_eq "AOS position printed once" "$(echo "$out" | wc -l)" 1
expect_eq "AOS position sent once" "$(awk '$2 == "rotor" && $3 == "P"' link.log | wc -l)" 1
expect_eq "no tuning before AOS" "$(awk '$2 == "rig"' link.log | wc -l)" 0

# point writes the link log as the displays do: the connection, each
# position sent, nothing for one that did not move.
rm -f link.log
out=$("$ROTOR_TOOL" point 120 45 120.5 45.9 121.1 45)
expect_eq "point output" "$out" "$(printf 'sent P 120 45\nunchanged 120.5 45.9\nsent P 121 45')"
expect_eq "point log" "$(cut -d' ' -f2- link.log)" "$(printf 'rotor connect -> 0\nrotor P 120 45 -> 0\nrotor P 121 45 -> 0')"

# A table entry (29 bytes): az, el as stored.
entry() {
  /usr/bin/python3 -c 'import struct, sys
az, el, minute = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
sys.stdout.buffer.write(struct.pack("<HBBBBBhh8si5sB", 2018, 1, 21, 19, minute, 0, el, az, b"ISS", 0, b"", 0))' "$@"
}
# play: the log, and a table with angles no rotator takes refused whole.
{ entry 200 10 4; entry 210 12 5; } >good.tbl
rm -f link.log
out=$("$ROTOR_TOOL" play --table good.tbl --no-wait); rc=$?
expect_eq "play status" "$rc" 0
expect_eq "play log" "$(cut -d' ' -f2- link.log)" "$(printf 'rotor connect -> 0\nrotor P 200 10 -> 0\nrotor P 210 12 -> 0')"
{ entry 200 10 4; entry 6815 6888 5; entry -25554 12134 6; entry 210 12 7; } >bad.tbl
rm -f link.log
out=$("$ROTOR_TOOL" play --table bad.tbl --no-wait 2>err); rc=$?
expect_eq "bad table status" "$rc" 1
expect_eq "bad table sends nothing" "$out|$(cat link.log 2>/dev/null)" "|"
expect_eq "bad table message" "$(cat err)" "$(printf '%s\n%s' \
  "kormelin-rotor: bad.tbl: entry 2 (2018-01-21 19:05:00) az 6815 el 6888: azimuth must lie from 0 to 360, elevation from -90 to 90" \
  "kormelin-rotor: bad.tbl: entry 3 (2018-01-21 19:06:00) az -25554 el 12134: azimuth must lie from 0 to 360, elevation from -90 to 90")"
# The same refusal as point's.
"$ROTOR_TOOL" point 6815 6888 2>err
expect_eq "point refusal" "$(cat err)" "kormelin-rotor: 6815 6888: azimuth must lie from 0 to 360, elevation from -90 to 90"

finish
