#!/usr/bin/env bash
# No window to be had: KORMELIN_FRONTEND=window ends at once with the reason
# and a non-zero status (it ran invisibly before, deaf to keys and Ctrl-C);
# the terminal front-end draws the maps in the terminal instead and says
# why at the end.
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../e2e/lib/harness.bash"
use_sample_data
unset KORMELIN_FRONTEND KORMELIN_KEYS KORMELIN_SNAPSHOTS
# A display number with no server behind it.
n=77
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done

for display in unset ":$n"; do
  if [ "$display" = unset ]; then env=(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER)
  else env=(env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY="$display"); fi
  "${env[@]}" ASAN_OPTIONS=detect_leaks=0 KORMELIN_FRONTEND=window timeout 30 "$KORMELIN_BIN" </dev/null >"$WORK/out" 2>"$WORK/err"
  status=$?
  [ "$status" -ne 0 ] && [ "$status" -ne 124 ] || fail "window, DISPLAY $display: status $status (124: still running)"
  grep -q "KORMELIN_FRONTEND=window needs a window" "$WORK/err" || fail "window, DISPLAY $display: no reason: $(cat "$WORK/err")"
done

# The terminal front-end with an unreachable display: the map in the
# terminal, and at the end the reason.
source "$HERE/../e2e/lib/tmux.bash"
tm new-session -d -s k -x 80 -y 25 \
  "cd '$WORK' && env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:$n TERM=tmux-256color LANG=C.UTF-8 KORMELIN_CLOCK=2018-01-21T12:00:00Z ASAN_OPTIONS=detect_leaks=0 '$KORMELIN_BIN'; echo EXITED=\$?; sleep 30"
wait_for "Q = Quit" 20
tm send-keys -t k e
wait_for "page key" 10
tm send-keys -t k 1 Enter
wait_for "Edit date" 10
tm send-keys -t k Enter
wait_for "Lng/Lat" 20
tm send-keys -t k q
wait_for "Q = Quit" 10
tm send-keys -t k q
wait_for "EXITED=0" 10
tm capture-pane -p -t k | grep -q "kormelin: The map is drawn here: cannot open a window" ||
  fail "terminal: no reason given: $(tm capture-pane -p -t k)"
finish
