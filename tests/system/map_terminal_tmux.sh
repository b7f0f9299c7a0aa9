#!/usr/bin/env bash
# Without a display, the terminal front-end draws a graphics mode into the
# terminal (so maps work over ssh), takes keys, and on the
# way back to text mode leaves the terminal usable.
set -u
: "${KORMELIN_BUILD:?set by ctest}"
source "$(dirname "$0")/../e2e/lib/require.bash"
require_tools tmux
WORK=$(mktemp -d)
sock="$WORK/tmux.sock"
tm() { tmux -S "$sock" "$@"; }
trap 'tm kill-server 2>/dev/null; rm -rf "$WORK"' EXIT
cp "$KORMELIN_BUILD"/run/*.map "$WORK/"
FAILURES=0
fail() { echo "FAIL: $*"; FAILURES=$((FAILURES + 1)); }

tm new-session -d -s k -x 100 -y 30 \
  "cd '$WORK' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER TERM=tmux-256color LANG=C.UTF-8 KORMELIN_FRONTEND=terminal '$KORMELIN_BUILD/tools/mapview' --show ega .; echo EXITED=\$?; sleep 30"

CELLS="/usr/bin/python3 $(cd "$(dirname "$0")" && pwd)/lib/pane_cells.py"
# The picture: sea (blue) and land (green) as background colours.
coloured() {
  tm capture-pane -p -e -N -t k >"$WORK/pane.txt"
  $CELLS backgrounds "$WORK/pane.txt" | awk '$1 == 1 || $1 == 2 {n += $2} END {print n + 0}'
}
cells=0
for _ in $(seq 1 100); do
  cells=$(coloured)
  [ "$cells" -gt 1000 ] && break
  sleep 0.1
done
[ "$cells" -gt 1000 ] || fail "no picture in the terminal ($cells coloured cells)"
# 80 x 25 cells of picture, centred in 100 x 30: 10 columns before it.
[ "$($CELLS bg-at "$WORK/pane.txt" 14 9)" = 0 ] || fail "picture not centred: column 9 is coloured"
case "$($CELLS bg-at "$WORK/pane.txt" 14 10)" in
  1|2|9|10) ;;
  *) fail "picture not centred: column 10 is not the map" ;;
esac

tm send-keys -t k F1 a Escape
for _ in $(seq 1 50); do tm capture-pane -p -t k | grep -q "Text mode again" && break; sleep 0.1; done
[ "$(coloured)" -eq 0 ] || fail "picture left in the terminal after text mode"
tm capture-pane -p -t k | grep -q "Text mode again" || fail "text screen not back"
tm send-keys -t k q
for _ in $(seq 1 50); do tm capture-pane -p -t k | grep -q EXITED && break; sleep 0.1; done
tm capture-pane -p -t k | grep -q "EXITED=0" || fail "mapview did not end cleanly"
tm capture-pane -p -t k | grep -qx "keys: 0 59 97 27" || fail "keys not received: $(tm capture-pane -p -t k | grep keys)"
[ "$FAILURES" -eq 0 ] && echo "map in terminal: ok"
exit "$FAILURES"
