#!/bin/bash
# The window front-end under a real X server (Xvfb): a map screen in
# graphics mode is shown, keys typed with xdotool reach the program, and a
# screenshot of the window shows the map's colours.
set -u
: "${KORMELIN_BUILD:?set by ctest}"
source "$(dirname "$0")/../e2e/lib/require.bash"
source "$(dirname "$0")/../e2e/lib/xvfb.bash"
# The session scripts below use its window helpers too.
export KORMELIN_TEST_LIB="$(cd "$(dirname "$0")/../e2e/lib" && pwd)"
require_tools Xvfb xdotool import convert
MAPVIEW="$KORMELIN_BUILD/tools/mapview"
WORK=$(mktemp -d)
trap 'stop_xvfb; rm -rf "$WORK"' EXIT
cp "$KORMELIN_BUILD"/run/*.map "$WORK/"

cat >"$WORK/session.sh" <<'SESSION'
set -u
source "$KORMELIN_TEST_LIB/xvfb.bash"
cd "$1"
# SDL's X11 and GL drivers keep allocations in libraries SDL unloads before
# the leak check, where no suppression can name them: no leak check here.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  KORMELIN_FRONTEND=window "$2" --show "$3" . >keys.txt 2>err.txt &
pid=$!
wid=$(find_window --name '^Kormelin$')
if [ -z "$wid" ]; then echo "no window"; kill "$pid"; exit 1; fi
LAND=$4
land_pixels() { convert "$1" -format %c histogram:info:- | grep -i "#$LAND" | awk '{print $1+0}' | head -1; }
# The map is shown once its land colour covers the window (at most 20 s).
for _ in $(seq 100); do
  import -window "$wid" shot.png
  [ "$(land_pixels shot.png)" -ge 50000 ] 2>/dev/null && break
  sleep 0.2
done
focus_window "$wid"
xdotool key --delay 50 F1 a Prior alt+x ctrl+d Escape
# Text mode in the same window: the land colour goes (at most 20 s).
for _ in $(seq 100); do
  import -window "$wid" text.png
  [ -z "$(land_pixels text.png)" ] && break
  sleep 0.2
done
xdotool key q
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then echo "still running after Esc"; kill "$pid"; exit 1; fi
wait "$pid"
SESSION

FAILURES=0
start_xvfb "$WORK" || exit 1
for adapter in cga ega; do
  case $adapter in cga) land="55FFFF" ;; ega) land="00AA00" ;; esac
  rm -f "$WORK/keys.txt" "$WORK/shot.png" "$WORK/text.png"
  if ! timeout 120 bash "$WORK/session.sh" "$WORK" "$MAPVIEW" "$adapter" "$land"; then
    echo "FAIL $adapter: session failed"; cat "$WORK/err.txt" 2>/dev/null; FAILURES=$((FAILURES + 1)); continue
  fi
  # F1 = 0 59, a = 97, PgUp = 0 73, Alt-X = 0 45, Ctrl-D = 4, Esc = 27
  keys=$(cat "$WORK/keys.txt")
  if [ "$keys" != "keys: 0 59 97 0 73 0 45 4 27" ]; then
    echo "FAIL $adapter: keys were '$keys'"; FAILURES=$((FAILURES + 1))
  fi
  # The map's land colour covers a good part of the window.
  count=$(convert "$WORK/shot.png" -format %c histogram:info:- | grep -i "#$land" | awk '{print $1+0}' | head -1)
  if [ -z "$count" ] || [ "$count" -lt 50000 ]; then
    echo "FAIL $adapter: land colour #$land on ${count:-0} pixels of the window"; FAILURES=$((FAILURES + 1))
  fi
  # Back in text mode the window shows the text screen: no land colour.
  if convert "$WORK/text.png" -format %c histogram:info:- | grep -qi "#$land"; then
    echo "FAIL $adapter: the map is still shown in text mode"; FAILURES=$((FAILURES + 1))
  fi
done
[ "$FAILURES" -eq 0 ] && echo "map window: ok"
exit "$FAILURES"
