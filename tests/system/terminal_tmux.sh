#!/usr/bin/env bash
# The terminal front-end in a real terminal (tmux): the menu appears, the
# clock ticks, keys arrive, an idle menu costs almost no CPU, a small
# terminal gets a message, and Q leaves the terminal usable.
source "$(dirname "$0")/../e2e/lib/harness.bash"
use_sample_data

source "$(dirname "$0")/../e2e/lib/tmux.bash"
start_program_in_tmux

wait_for "Q = Quit" 20 || finish
first=$(tm capture-pane -p -t k | head -1)
second=$first
for _ in $(seq 1 50); do
  second=$(tm capture-pane -p -t k | head -1)
  [ "$first" != "$second" ] && break
  sleep 0.1
done
[ "$first" != "$second" ] || fail "clock did not tick in 5 s: [$first]"

# Idle CPU of the menu over 5 seconds, in hundredths of a core. The program
# is the child of this pane's shell (not any kormelin of a parallel test).
pid=$(program_pid) || fail "the program was not found in the pane"
if [ -n "$pid" ]; then
  t0=$(awk '{print $14+$15}' "/proc/$pid/stat"); sleep 5; t1=$(awk '{print $14+$15}' "/proc/$pid/stat")
  ticks=$(getconf CLK_TCK)
  pct=$(( (t1 - t0) * 100 / (ticks * 5) ))
  echo "idle CPU: ${pct}% of a core"
  # Under the sanitizers everything costs more; the limit holds for release builds.
  [ "$pct" -lt 10 ] || fail "idle menu uses ${pct}% of a core"
fi

# F1 with a group letter reaches the program through the terminal.
tm send-keys -t k F1
wait_for "Sat Grp? :" 5
tm send-keys -t k G
wait_for "GOES 16" 10

# Colours: the panel rule is red (PC colour 4).
tm capture-pane -p -e -t k | sed -n 17p | grep -q $'\e\\[31m' || fail "panel rule not red"

# Too small: a message until the terminal is large enough again.
tm resize-window -t k -x 60 -y 20 2>/dev/null || tm resize-pane -t k -x 60 -y 20
wait_for "at least 80 x 25" 5
# A key typed meanwhile is dropped: S (SLOW) does not toggle unseen.
tm send-keys -t k s
tm resize-window -t k -x 80 -y 25 2>/dev/null || tm resize-pane -t k -x 80 -y 25
wait_for "Q = Quit" 5
slow_mark() { tm capture-pane -p -t k | sed -n 14p | cut -c1-4; }
# Another S, then F1 whose prompt shows that both S were read: SLOW is on
# only if the first was dropped.
tm send-keys -t k s F1
wait_for "Sat Grp? :" 5
expect_eq "key typed while hidden" "$(slow_mark)" "SLOW"
tm send-keys -t k G
wait_for "GOES 16" 10

tm send-keys -t k q
wait_for "EXITED=0" 10
finish
