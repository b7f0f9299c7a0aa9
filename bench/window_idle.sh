#!/usr/bin/env bash
# What the window front-end costs while the program waits: the per cent of
# one core that kormelin uses on each waiting screen, in an SDL window under
# Xvfb, measured from /proc over a few seconds (CPU time, so other load on
# the machine does not count).
#   bench/window_idle.sh [BUILD_DIR] [SECONDS]
# BUILD_DIR defaults to build (a release build); SECONDS per screen to 10.
set -u
BUILD=$(cd "${1:-build}" && pwd)
SECONDS_EACH=${2:-10}
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 2; }
done
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp "$BUILD"/run/qthfile "$BUILD"/run/cityfile "$BUILD"/run/kepfile "$BUILD"/run/*.map "$WORK/"

cat >"$WORK/session.sh" <<'SESSION'
set -u
cd "$1"
ASAN_OPTIONS=detect_leaks=0 KORMELIN_FRONTEND=window KORMELIN_CLOCK=2018-01-21T12:00:00Z "$2" >out.txt 2>err.txt &
pid=$!
trap 'kill $pid 2>/dev/null' EXIT
wid=$(timeout 20 xdotool search --sync --name '^Kormelin$' | head -1)
[ -n "$wid" ] || { echo "no window"; exit 1; }
xdotool windowfocus --sync "$wid" 2>/dev/null || true
keys() { xdotool key --delay 100 "$@"; sleep 2; }
percent() {  # per cent of a core over $3 seconds
  local hz t0 t1
  hz=$(getconf CLK_TCK)
  t0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep "$3"
  t1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$3" -v name="$4" \
    'BEGIN { printf "%-28s %5.2f%% of a core\n", name, (b - a) * 100 / (hz * s) }'
}
measure() { percent "$pid" x "$3" "$1"; }
sleep 3
measure "main menu" x "$4"
keys a;                       measure "selection menu (A)" x "$4"
keys q;                       sleep 1
keys n;                       measure "station editor (N)" x "$4"
keys Delete;                  sleep 1
keys m;                       measure "keplerian editor menu (M)" x "$4"
keys q;                       sleep 1
keys e 1 Return Return;       sleep 3; measure "E map" x "$4"
keys q;                       sleep 1
keys g Return;                sleep 3; measure "G map" x "$4"
keys q;                       sleep 1
keys q
SESSION
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$WORK/session.sh" "$WORK" "$BUILD/kormelin" "" "$SECONDS_EACH"
