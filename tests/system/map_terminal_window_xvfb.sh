#!/bin/bash
# The terminal front-end with a display (Xvfb): a graphics mode opens an
# SDL window, keys come from both the window and the terminal, and the
# window goes away when the program is back in text mode.
set -u
: "${KORMELIN_BUILD:?set by ctest}"
source "$(dirname "$0")/../e2e/lib/require.bash"
source "$(dirname "$0")/../e2e/lib/xvfb.bash"
# The session scripts below use its window helpers too.
export KORMELIN_TEST_LIB="$(cd "$(dirname "$0")/../e2e/lib" && pwd)"
require_tools Xvfb xdotool tmux
WORK=$(mktemp -d)
trap 'stop_xvfb; rm -rf "$WORK"' EXIT
cp "$KORMELIN_BUILD"/run/*.map "$WORK/"

# The SDL window's X11 and GL drivers keep allocations in libraries SDL
# unloads before the leak check, where no suppression can name them: the
# program runs without a leak check here.
cat >"$WORK/session.sh" <<'SESSION'
set -u
source "$KORMELIN_TEST_LIB/xvfb.bash"
cd "$1"
sock="$1/tmux.sock"
tm() { tmux -S "$sock" "$@"; }
trap 'tm kill-server 2>/dev/null' EXIT
tm new-session -d -s k -x 80 -y 25 \
  "cd '$1' && DISPLAY='$DISPLAY' TERM=tmux-256color LANG=C.UTF-8 ASAN_OPTIONS=detect_leaks=0 KORMELIN_FRONTEND=terminal '$2' --show cga .; echo EXITED=\$?; sleep 30"
wid=$(find_window --classname '^mapview$')
[ -n "$wid" ] || { echo "FAIL: no window"; xwininfo -root -tree | head; tm capture-pane -p -t k | head; exit 1; }
sleep 0.5
tm capture-pane -p -t k | grep -q '▀' && { echo "FAIL: picture drawn in the terminal although a window is open"; exit 1; }
tm capture-pane -p -t k | grep -q "The map is in its own window" || { echo "FAIL: the terminal does not say where the map is"; exit 1; }
tm capture-pane -p -t k | grep -q "Keys work in either place" || { echo "FAIL: the terminal does not say where keys work"; exit 1; }
focus_window "$wid"
xdotool key a
sleep 0.5
tm send-keys -t k F1
sleep 0.5
xdotool key Escape
for _ in $(seq 1 300); do tm capture-pane -p -t k | grep -q "Text mode again" && break; sleep 0.1; done
sleep 0.3
if xdotool search --classname '^mapview$' >/dev/null 2>&1; then echo "FAIL: window still open in text mode"; exit 1; fi
tm capture-pane -p -t k | grep -q "Text mode again" || { echo "FAIL: terminal text screen not back"; exit 1; }
tm send-keys -t k q
for _ in $(seq 1 300); do tm capture-pane -p -t k | grep -q EXITED && break; sleep 0.1; done
tm capture-pane -p -t k | grep -qx "keys: 97 0 59 27" || { echo "FAIL: keys: $(tm capture-pane -p -t k | grep keys)"; exit 1; }
tm capture-pane -p -t k | grep -q "EXITED=0" || { echo "FAIL: did not end cleanly"; exit 1; }
echo "terminal with window: ok"
SESSION

start_xvfb "$WORK" || exit 1
timeout 120 bash "$WORK/session.sh" "$WORK" "$KORMELIN_BUILD/tools/mapview"
