#!/usr/bin/env bash
# The real-time displays D and F in a real terminal (tmux): they refresh once
# a second, idle between updates, and answer q at once, even with a time
# step of a minute.
source "$(dirname "$0")/../e2e/lib/harness.bash"
use_sample_data
source "$(dirname "$0")/../e2e/lib/tmux.bash"
start_program_in_tmux
wait_for "Q = Quit" 20 || finish
pid=$(program_pid) || fail "the program was not found in the pane"

# cpu_percent SECONDS: the program's CPU time over that many seconds, in
# hundredths of a core.
cpu_percent() {
  local t0 t1 ticks
  t0=$(awk '{print $14+$15}' "/proc/$pid/stat"); sleep "$1"; t1=$(awk '{print $14+$15}' "/proc/$pid/stat")
  ticks=$(getconf CLK_TCK)
  echo $(( (t1 - t0) * 10000 / (ticks * $1) ))
}
# The limit holds for release builds with room; the sanitizers cost more.
# q is seen within one 20 ms idle step; the terminal's round trip comes on
# top: send-keys, the menu's redraw, and capture-pane, which alone takes
# some 80 ms on a loaded machine. The limit catches a display that waits
# for its next update (a second, or a minute) before reading keys.
limit=200 ms_limit=500
case "$KORMELIN_BIN" in *asan*) limit=1000 ms_limit=1000 ;; esac

# ms_until TEXT: milliseconds until the terminal shows TEXT.
ms_until() {
  local start now
  start=$(date +%s%N)
  for _ in $(seq 500); do
    tm capture-pane -p -t k | grep -qF "$1" && { now=$(date +%s%N); echo $(( (now - start) / 1000000 )); return; }
    sleep 0.005
  done
  echo 99999
}

check_display() {  # check_display NAME: a running display ticks, idles and quits
  local first second cpu ms
  first=$(tm capture-pane -p -t k | head -1)
  sleep 1.5
  second=$(tm capture-pane -p -t k | head -1)
  [ "$first" != "$second" ] || fail "$1: clock line did not change: [$first]"
  cpu=$(cpu_percent 5)
  echo "$1: idle CPU $((cpu / 100)).$(printf %02d $((cpu % 100)))% of a core"
  [ "$cpu" -lt "$limit" ] || fail "$1 uses $cpu/100 % of a core between updates"
  tm send-keys -t k q
  ms=$(ms_until "Q = Quit")
  echo "$1: q answered in ${ms} ms (including the terminal's round trip)"
  [ "$ms" -lt "$ms_limit" ] || fail "$1: q took ${ms} ms"
}

# D, once a second.
tm send-keys -t k d
wait_for "page key" 10
tm send-keys -t k 1 Enter
wait_for "Edit date" 10
tm send-keys -t k Enter
wait_for "Subfunctions" 10 || finish
check_display "D"

# D with a time step of 60 s: q still answers at once.
tm send-keys -t k d
wait_for "page key" 10
tm send-keys -t k 1 Enter
wait_for "Edit date" 10
tm send-keys -t k Enter
wait_for "Subfunctions" 10
tm send-keys -t k d
wait_for "Input time step" 5
tm send-keys -t k 60 Enter
sleep 2
tm send-keys -t k q
ms=$(ms_until "Q = Quit")
echo "D step 60: q answered in ${ms} ms"
[ "$ms" -lt "$ms_limit" ] || fail "D step 60: q took ${ms} ms"

# F.
tm send-keys -t k f
wait_for "Edit date" 10
tm send-keys -t k Enter
wait_for "to AOS" 20 || finish
check_display "F"

tm send-keys -t k q
wait_for "EXITED=0" 10
finish
