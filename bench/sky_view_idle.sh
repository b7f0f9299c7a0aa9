#!/usr/bin/env bash
# Measures display D in a real terminal (tmux, no X display: the plot is
# drawn in braille cells): the CPU it uses between updates on the classic
# screen and on its polar plot (key v), and the time kormelin-report takes
# to draw a sky plot into PNG, SVG and PDF. Prints figures; asserts nothing.
# Usage: bench/sky_view_idle.sh BUILD_DIR [seconds]
set -u
BUILD=$(cd "${1:?build dir}" && pwd)
SECONDS_MEASURED=${2:-20}
WORK=$(mktemp -d)
SOCK="$WORK/tmux.sock"
cleanup() { tmux -S "$SOCK" kill-server 2>/dev/null; rm -rf "$WORK"; }
trap cleanup EXIT
cp "$BUILD/run/qthfile" "$BUILD/run/cityfile" "$BUILD/run/kepfile" "$WORK/"
cd "$WORK"
export LSAN_OPTIONS=detect_leaks=0

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
measure() {  # measure LABEL
  local t0 t1
  t0=$(cpu_ticks "$PID"); sleep "$SECONDS_MEASURED"; t1=$(cpu_ticks "$PID")
  echo "D $1: $(awk -v d=$((t1 - t0)) -v s="$SECONDS_MEASURED" -v hz="$hz" 'BEGIN { printf "%.2f", 100 * d / hz / s }')% of a core over ${SECONDS_MEASURED} s"
}

# D on ISS in a pass (19:03:30 to 19:07:13), the clock running from 19:04.
tmux -S "$SOCK" new-session -d -s k -x 80 -y 25 \
  "cd '$WORK' && exec env -u DISPLAY -u WAYLAND_DISPLAY TERM=tmux-256color LANG=C.UTF-8 KORMELIN_CLOCK=2018-01-21T19:04:00Z '$BUILD/kormelin'"
sleep 1
for k in d 1 Enter Enter; do tmux -S "$SOCK" send-keys -t k "$k"; sleep 0.7; done
sleep 1
PID=$(tmux -S "$SOCK" list-panes -t k -F '#{pane_pid}')
measure "classic screen"
tmux -S "$SOCK" send-keys -t k v; sleep 2
tmux -S "$SOCK" capture-pane -p -t k | sed -n '1,4p'
measure "polar plot"

# A sky plot, whole runs of kormelin-report (data files, pass search, drawing).
for ext in png svg pdf; do
  start=$(date +%s%N)
  for i in 1 2 3 4 5; do
    "$BUILD/tools/kormelin-report" skyplot --sat 'NOAA 19' --epoch '21JAN2018 120000' --route 0:450 --out "plot.$ext" >/dev/null 2>&1
  done
  end=$(date +%s%N)
  echo "skyplot .$ext: $(( (end - start) / 5000000 )) ms a run (mean of 5)"
done
