#!/usr/bin/env bash
# Rotor tracking of the real-time displays against a real rotctld dummy:
# D with key a, F in priority mode, and a daemon that is not there.
source "$(dirname "$0")/../e2e/lib/harness.bash"
use_sample_data
require_tools rotctld
export KORMELIN_CLOCK=2018-01-21T19:00:00Z

sed 's/^rotor = .*/rotor = Y,96/' "$KORMELIN_SOURCE/data/station.txt" >station.txt
"$KORMELIN_BUILD/tools/kormelin-data" station station.txt qthfile

free_port() { /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
PORT=$(free_port)
rotctld -m 1 -T 127.0.0.1 -t "$PORT" >rotctld.log 2>&1 &
ROTCTLD=$!
trap 'kill $ROTCTLD 2>/dev/null; wait $ROTCTLD 2>/dev/null; rm -rf "$WORK"' EXIT
export KORMELIN_ROTOR=127.0.0.1:$PORT
export KORMELIN_ROTOR_TABLE="$WORK/rotor.tbl"
for _ in $(seq 50); do (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null && break; sleep 0.1; done

# position: the daemon's azimuth and elevation as whole degrees.
position() {
  exec 3<>"/dev/tcp/127.0.0.1/$PORT"
  printf 'p\n' >&3
  local az el
  read -r -t 2 az <&3; read -r -t 2 el <&3
  exec 3>&-
  printf '%.0f %.0f\n' "$az" "$el"
}
# wait_near AZ EL: the dummy turns a few degrees per second; the last
# pointing sent is within 1 degree of the last shown (truncated: 2).
wait_near() {
  local got
  for _ in $(seq 80); do
    got=$(position)
    set -- "$1" "$2" $got
    awk -v a="$1" -v e="$2" -v x="$3" -v y="$4" 'BEGIN { exit !((a - x)^2 < 6.25 && (e - y)^2 < 6.25) }' && return 0
    sleep 0.5
  done
  fail "rotator position: expected near [$1 $2], got [$got]"
}

# D in a pass: key a, the antenna follows the satellite.
run_kormelin "{wait Q = Quit}d{wait page key}1<Enter>{wait Edit date}<Home>21JAN2018 190530<Enter>{wait Subfunctions}a{sleep 20}{snap d}q{wait Q = Quit}q"
expect_eq "D status" "$STATUS" 0
expect_eq "D tracking mark" "$(snap_text d 3 77 1)" "A"
read -r az el < <(snap_text d 9 13 17 | awk '{print $1, $2}')
wait_near "$az" "$el"

# F in priority mode: the first member above the horizon (ISS) drives it.
run_kormelin "{wait Q = Quit}f{wait Edit date}<Home>21JAN2018 190600<Enter>{wait to LOS}a{wait Priority or Single}P<Enter>{wait AUTO}{sleep 20}{snap f}q{wait Q = Quit}q"
expect_eq "F status" "$STATUS" 0
expect_eq "F AUTO" "$(snap_text f 25 70 4)" "AUTO"
expect_eq "F rotor's satellite in magenta" "$(snap_fg f 3 1)" "D"
read -r az el < <(snap_text f 3 16 7 | tr '/' ' ')
wait_near "$az" "$el"

# No daemon: a message on row 24, and the display goes on.
kill $ROTCTLD; wait $ROTCTLD 2>/dev/null
run_kormelin "{wait Q = Quit}d{wait page key}1<Enter>{wait Edit date}<Enter>{wait Subfunctions}a{wait Rotor Driver not loaded}{snap dead}{sleep 2}{snap later}q{wait Q = Quit}q"
expect_eq "dead status" "$STATUS" 0
expect_eq "dead message" "$(snap_text dead 24 1 23)" "Rotor Driver not loaded"
expect_eq "no tracking mark" "$(snap_text dead 3 77 1)" " "
[ "$(snap_row dead 1)" != "$(snap_row later 1)" ] || fail "display stopped without the daemon"

finish
