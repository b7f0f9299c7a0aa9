#!/usr/bin/env bash
# E and G in a real terminal without a display: the map in the terminal, the
# program idle between updates, q back to the text menu, the terminal usable.
# KORMELIN_CPU_REPORT names a file that receives the measured idle figures.
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../e2e/lib/harness.bash"
use_sample_data
source "$HERE/../e2e/lib/tmux.bash"

# kormelin's own process id goes into k.pid, for the CPU figures.
tm new-session -d -s k -x 80 -y 25 \
  "cd '$WORK' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER TERM=tmux-256color LANG=C.UTF-8 KORMELIN_CLOCK=2018-01-21T12:00:00Z ASAN_OPTIONS=detect_leaks=0 bash -c 'echo \$\$ >k.pid; exec \"\$0\"' '$KORMELIN_BIN'; echo EXITED=\$?; sleep 30"

# Per cent of one core used by the program over a few seconds.
cpu_percent() {
  local pid ticks0 ticks1 hz
  pid=$(cat "$WORK/k.pid")
  hz=$(getconf CLK_TCK)
  ticks0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep "$1"
  ticks1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  echo $(( (ticks1 - ticks0) * 100 * 100 / (hz * $1) ))  # hundredths of a per cent
}
# The map screen's heading row, as text in the terminal's picture.
map_rows() { tm capture-pane -p -t k | grep -c 'Lng/Lat'; }
wait_blocks() {
  for _ in $(seq 1 100); do [ "$(map_rows)" -gt 0 ] && return 0; sleep 0.1; done
  fail "$1: no map picture"; return 1
}

wait_for "Q = Quit" 20
tm send-keys -t k e
wait_for "page key" 10
tm send-keys -t k 1 Enter
wait_for "Edit date" 10
tm send-keys -t k Enter
wait_blocks E && sleep 2
e_cpu=$(cpu_percent 5)
tm send-keys -t k z
sleep 1
tm send-keys -t k z q
wait_for "Q = Quit" 10
sleep 0.5
[ "$(map_rows)" -eq 0 ] || fail "E: picture left in the terminal"

tm send-keys -t k g
wait_for "Edit date" 10
tm send-keys -t k Enter
wait_blocks G && sleep 2
g_cpu=$(cpu_percent 6)
tm send-keys -t k q
wait_for "Q = Quit" 10
sleep 0.5
[ "$(map_rows)" -eq 0 ] || fail "G: picture left in the terminal"
tm send-keys -t k q
wait_for "EXITED=0" 10

# Idle between updates: well under a core (the figure for the report is
# measured on a release build; this bound catches a busy loop).
[ "$e_cpu" -lt 1000 ] || fail "E uses $((e_cpu / 100)).$((e_cpu % 100))% of a core"
[ "$g_cpu" -lt 1000 ] || fail "G uses $((g_cpu / 100)).$((g_cpu % 100))% of a core"
report="E terminal: $((e_cpu / 100)).$(printf %02d $((e_cpu % 100)))% G terminal: $((g_cpu / 100)).$(printf %02d $((g_cpu % 100)))%"
echo "$report"
[ -n "${KORMELIN_CPU_REPORT:-}" ] && echo "$report" >>"$KORMELIN_CPU_REPORT"
finish
