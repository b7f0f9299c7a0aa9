#!/usr/bin/env bash
# Without a display, the terminal front-end draws a graphics mode into the
# terminal with half blocks (so maps work over ssh), takes keys, and on the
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

blocks=0
for _ in $(seq 1 100); do
  blocks=$(tm capture-pane -p -t k | grep -o '▀' | wc -l)
  [ "$blocks" -gt 1000 ] && break
  sleep 0.1
done
[ "$blocks" -gt 1000 ] || fail "no half-block picture ($blocks cells)"
# 30 rows allow 80 columns of picture (4:3), centred in 100
line=$(tm capture-pane -p -t k | sed -n 15p)
lead=${line%%▀*}
[ "${#lead}" -eq 10 ] || fail "picture not centred: ${#lead} columns before it"
colours=$(tm capture-pane -p -e -t k | grep -o '\[38;5;[0-9]*m' | sort -u | wc -l)
[ "$colours" -ge 3 ] || fail "only $colours colours in the picture"

tm send-keys -t k F1 a Escape
for _ in $(seq 1 50); do tm capture-pane -p -t k | grep -q "Text mode again" && break; sleep 0.1; done
tm capture-pane -p -t k | grep -q '▀' && fail "picture left in the terminal after text mode"
tm capture-pane -p -t k | grep -q "Text mode again" || fail "text screen not back"
tm send-keys -t k q
for _ in $(seq 1 50); do tm capture-pane -p -t k | grep -q EXITED && break; sleep 0.1; done
tm capture-pane -p -t k | grep -q "EXITED=0" || fail "mapview did not end cleanly"
tm capture-pane -p -t k | grep -qx "keys: 0 59 97 27" || fail "keys not received: $(tm capture-pane -p -t k | grep keys)"
[ "$FAILURES" -eq 0 ] && echo "map in terminal: ok"
exit "$FAILURES"
