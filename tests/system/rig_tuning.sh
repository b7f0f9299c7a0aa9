#!/usr/bin/env bash
# Doppler tuning of a real rigctld dummy through D in virtual time, with a
# recording proxy between them: what the rig holds equals what was sent,
# the uplink and the downlink keep the inverting transponder's relation at
# every update, no command comes faster than 200 ms, a dial turn is kept as
# an offset, and the display goes on with a message when rigctld dies.
source "$(dirname "$0")/../e2e/lib/harness.bash"
use_sample_data
require_tools rigctld
# ISS passes 19:03:35 to 19:07:02.
export KORMELIN_CLOCK=2018-01-21T19:03:00Z

# ISS with mode B all orbit and an inverting linear transponder.
/usr/bin/python3 - <<'PY'
with open("kepfile", "r+b") as f:
    f.seek(120); f.write(b"000B".ljust(40, b"\0"))
    f.seek(160); f.write(b"B145.9600/-435.8800".ljust(50, b"\0"))
    f.seek(212); f.write(b"\0\0")
PY

source "$(dirname "$0")/../e2e/lib/hamlib.bash"
RIGCTLD= PROXY=
trap 'kill $PROXY $RIGCTLD 2>/dev/null; wait $PROXY $RIGCTLD 2>/dev/null; rm -rf "$WORK"' EXIT
start_dummy rigctld || fail "rigctld"
RIG_PORT=$DUMMY_PORT RIGCTLD=$DUMMY_PID
PROXY_PORT=$(free_port)
/usr/bin/python3 "$(dirname "$0")/peers/rig_proxy.py" "$PROXY_PORT" "$RIG_PORT" "$RIGCTLD" proxy.log 30 120 &
PROXY=$!
for _ in $(seq 50); do [ -e proxy.log.ready ] && break; sleep 0.1; done
export KORMELIN_RIG=127.0.0.1:$PROXY_PORT
export KORMELIN_LINK_LOG="$WORK/link.log"

run_kormelin "{wait Q = Quit}d{wait page key}1<Enter>{wait Edit date}<Enter>{wait Subfunctions}T{wait Radio  down}{sleep 15}{snap early}{wait:300 +1000 Hz}{snap turned}{wait:300 Rig link lost}{snap lost}{sleep 3}{snap later}q{wait Q = Quit}q"
expect_eq "D status" "$STATUS" 0
expect_eq "tuning mark" "$(snap_text early 3 79 1)" "T"

# The rig holds what was sent (read back by the proxy), to the hertz.
bad=$(awk '$1 == "F" || $1 == "I" { d = $2 - $3; if (d > 1 || d < -1) print }' proxy.log)
[ -z "$bad" ] || fail "read back differs from what was sent: $bad"
[ "$(grep -c '^F ' proxy.log)" -ge 100 ] || fail "too few downlink updates: $(grep -c '^F ' proxy.log)"

# Each update's uplink and downlink hold the transponder's relation for one
# range rate: F = (145.96 MHz + off)(1 - v/c), I = (435.88 MHz - off)(1 + v/c),
# off 0 before the dial turn and the turn after it. 2.5 Hz: both are sent
# as whole hertz, and the downlink's half hertz weighs 435.88/145.96 times on
# the uplink.
dial=$(awk '$1 == "DIAL" { print $2 }' proxy.log)
[ -n "$dial" ] || fail "no dial turn"
bad=$(awk -v dial_line="$(grep -n '^DIAL' proxy.log | cut -d: -f1)" '
  NR > dial_line && dial_line != "" { off = 1000 }
  $1 == "F" { f = $2; have = 1; next }
  $1 == "I" && have { k = f / (145960000 + off); up = (435880000 - off) * (2 - k);
                      d = $2 - up; if (d > 2.5 || d < -2.5) printf "%d: %d %d expected %.1f\n", NR, f, $2, up; have = 0; next }
  { have = 0 }' proxy.log)
[ -z "$bad" ] || fail "uplink does not follow the downlink: $bad"

# The dial turn is kept: the next downlink sent is near the turned one (the
# Doppler moves some hundred hertz a second), and the display shows it.
after=$(awk '/^DIAL/ { dial = 1; next } dial && $1 == "F" { print $2; exit }' proxy.log)
expect_eq "downlink after the dial turn" "$(awk -v a="$after" -v d="$dial" 'BEGIN { x = a - d; print (x < 600 && x > -600) ? "near" : x }')" "near"
expect_eq "offset shown" "$(snap_row turned 23 | awk '{ for (i = 1; i <= NF; ++i) if ($i == "offset") print $(i + 1) }')" "+1000"
# From the turn on, each downlink is near the one before (the Doppler's
# change in a second, some hundred hertz): the turn is never undone.
bad=$(awk '/^DIAL/ { dial = 1; last = $2; next } dial && $1 == "F" { d = $2 - last; if (d > 600 || d < -600) print last " -> " $2; last = $2 }' proxy.log)
[ -z "$bad" ] || fail "the dial turn undone: $(echo "$bad" | head -3 | tr '\n' ' ')"

# No two updates closer than 200 ms on the display clock. A line carries
# the clock when it was written: an update's lines (f, F, I) follow each
# other within a step of the clock (10 ms), its first line at most that
# step after the update began.
bad=$(awk '$2 == "rig" && $3 != "connect" { if (seen && $1 - prev > 10) { if ($1 - start < 190) print start, $1; start = $1 } if (!seen) start = $1; prev = $1; seen = 1 }' link.log)
[ -z "$bad" ] || fail "commands faster than the limit: $bad"

# rigctld killed: a message, the tuning mark gone, the display goes on.
grep -q KILLED proxy.log || fail "proxy did not kill rigctld"
expect_eq "rig lost message" "$(snap_text lost 24 1 14)" "Rig link lost:"
expect_eq "tuning mark off" "$(snap_text later 3 79 1)" " "
expect_eq "frequencies gone with the link" "$(snap_row lost 23 | tr -d ' ')" ""
[ "$(snap_row lost 1)" != "$(snap_row later 1)" ] || fail "display stopped with the rig gone"

finish
