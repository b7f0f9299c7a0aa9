#!/usr/bin/env bash
# CPU cost of kormelin-station run on the real clock: between passes (idle)
# and during a pass, with the Hamlib dummies and one feed client reading.
# Prints the share of one core over each window.
#   bench/station_idle.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=${1:?build directory}
seconds=${2:-60}
source "$(dirname "$0")/../tests/e2e/lib/hamlib.bash"
work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
start_dummy rotctld; pids+=("$DUMMY_PID"); rot=$DUMMY_PORT
start_dummy rigctld; pids+=("$DUMMY_PID"); rig=$DUMMY_PORT
cp "$build/run/qthfile" "$build/run/kepfile" "$build/run/kepfile.omm.csv" .
feed=$(free_port)
cat >station.toml <<TOML
[feed]
listen = "127.0.0.1:$feed"
[[satellite]]
name = "ISS"
[[satellite]]
name = "NOAA 19"
TOML
# The CPU seconds (user + system) of a pid.
cpu() { awk '{ print ($14 + $15) / '"$(getconf CLK_TCK)"' }' "/proc/$1/stat"; }
measure() {  # measure LABEL CLOCK
  KORMELIN_ROTOR=127.0.0.1:$rot KORMELIN_RIG=127.0.0.1:$rig KORMELIN_ENGINE=sgp4 \
    "$build/tools/kormelin-station" run --config station.toml --clock "$2" --rate 1 >/dev/null 2>&1 &
  local pid=$!
  sleep 3  # planning done
  python3 -c 'import socket,sys,time
s=socket.create_connection(("127.0.0.1",int(sys.argv[1])))
end=time.time()+float(sys.argv[2])
while time.time()<end: s.recv(65536)' "$feed" "$seconds" &
  local reader=$!
  local before; before=$(cpu "$pid")
  sleep "$seconds"
  local after; after=$(cpu "$pid")
  kill -TERM "$pid"; wait "$pid" || true
  wait "$reader" 2>/dev/null || true
  awk -v a="$before" -v b="$after" -v s="$seconds" -v l="$1" 'BEGIN { printf "%s: %.2f%% of a core over %d s\n", l, (b - a) * 100 / s, s }'
}
# Between passes: an hour before the ISS pass of 19:03; in a pass: ISS at 22:11.
measure "idle between passes" 2018-01-21T18:00:00Z
measure "during a pass" 2018-01-21T22:12:00Z
