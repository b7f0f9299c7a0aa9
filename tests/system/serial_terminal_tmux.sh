#!/usr/bin/env bash
# The terminal emulator in a real terminal (tmux) on a real pseudo-terminal
# pair (socat): framing, text both ways, local echo, Ctrl-C as ETX, the high
# bit and backspace rules, idle CPU, byte-to-screen latency, and a device
# that goes away while the program goes on.
source "$(dirname "$0")/../e2e/lib/harness.bash"
use_sample_data
source "$(dirname "$0")/../e2e/lib/tmux.bash"
source "$(dirname "$0")/../e2e/lib/serial.bash"

start_pty_pair com1
SOCAT_PID=$PAIR_PID
record_peer com1 3
export KORMELIN_COM1="$WORK/com1"
start_program_in_tmux
wait_for "Q = Quit" 20 || finish

row() { tm capture-pane -p -t k | sed -n "$1p"; }

tm send-keys -t k t
wait_for "Input port programming string:?" 5 || finish
tm send-keys -t k 'com1:4800,n,8,2' Enter
wait_for "alt-E =ECHO" 5 || finish
expect_eq "summary" "$(row 1)" "     COM1:48,N,8,2 = c7"
settings=$(stty -F "$WORK/com1" -a)
echo "$settings" | grep -q "speed 4800 baud" || fail "speed not 4800: $settings"
echo "$settings" | grep -qw cstopb || fail "not two stop bits"
echo "$settings" | grep -qw cs8 || fail "not 8 data bits"
echo "$settings" | grep -qw -- -parenb || fail "parity on"

# Typed text goes out without echo.
tm send-keys -t k 'hello' Enter
wait_received com1 "68 65 6c 6c 6f 0d" 5
expect_eq "no echo" "$(row 2)" ""

# Text from the far end: a backspace at column 1 does nothing, 0xC1 is 'A'.
printf 'TNC READY\r\n\x08Z\xc1' >&3
wait_for "ZA" 5
expect_eq "summary kept" "$(row 1)" "     COM1:48,N,8,2 = c7"
expect_eq "row 2" "$(row 2)" "TNC READY"
expect_eq "row 3" "$(row 3)" "ZA"

# Echo on: typed text shows too; off again: it does not.
tm send-keys -t k M-e
wait_for "ECHO=1" 5
tm send-keys -t k 'xy'
wait_for "ZAxy" 5
tm send-keys -t k M-e
wait_for "ECHO=0" 5
tm send-keys -t k 'q'
wait_received com1 "68 65 6c 6c 6f 0d 78 79 71" 5
expect_eq "echo off again" "$(row 3)" "ZAxy"

# Ctrl-C reaches the far end as ETX.
tm send-keys -t k C-c
wait_received com1 "68 65 6c 6c 6f 0d 78 79 71 03" 5

# Idle CPU of T over 5 seconds, the reader thread on its own.
pid=$(program_pid) || fail "the program was not found in the pane"
if [ -n "$pid" ]; then
  ticks=$(getconf CLK_TCK)
  task_ticks() { for t in /proc/"$pid"/task/*; do awk '{print $14+$15}' "$t/stat"; done | paste -sd' '; }
  before=($(task_ticks)); t0=$(awk '{print $14+$15}' "/proc/$pid/stat")
  sleep 5
  after=($(task_ticks)); t1=$(awk '{print $14+$15}' "/proc/$pid/stat")
  pct=$(( (t1 - t0) * 100 / (ticks * 5) ))
  echo "idle CPU of T: $((t1 - t0)) ticks in 5 s (${pct}% of a core); threads before [${before[*]}] after [${after[*]}]"
  [ "${#before[@]}" -eq 2 ] || fail "expected the main thread and one reader thread, got ${#before[@]}"
  reader_ticks=$(( ${after[1]:-0} - ${before[1]:-0} ))
  [ "$reader_ticks" -le 1 ] || fail "idle reader thread used $reader_ticks ticks"
  # Under the sanitizers everything costs more; the limit holds for release builds.
  [ "$pct" -lt 10 ] || fail "idle T uses ${pct}% of a core"
fi

# Byte-to-screen latency: from a write on the far end until the program has
# drawn it on its terminal (tmux copies the pane's output to a file). The
# same measurement of `cat` reading a second pair is the baseline: tmux, the
# copy and the polling on a busy machine (a capture-pane call alone can take
# 100 ms here).
# latency TARGET FD NAME: mean and worst milliseconds of 10 samples.
latency() {
  local out="$WORK/$3.out" worst=0 total=0 i start ms mark
  tm pipe-pane -t "$1" -o "cat >>'$out'"
  sleep 0.5
  for i in 1 2 3 4 5 6 7 8 9 10; do
    mark="$3$(printf %02d "$i")"
    start=$(date +%s%N)
    printf '\r\n%s' "$mark" >&"$2"
    until grep -q "$mark" "$out" 2>/dev/null; do
      [ $(( ($(date +%s%N) - start) / 1000000 )) -lt 3000 ] || break
    done
    ms=$(( ($(date +%s%N) - start) / 1000000 ))
    total=$((total + ms)); [ "$ms" -gt "$worst" ] && worst=$ms
    sleep 0.1
  done
  tm pipe-pane -t "$1"
  echo "$((total / 10)) $worst"
}
start_pty_pair base
exec 4<>"$WORK/base.peer"
tm new-window -d -t k -n base "cat '$WORK/base'"
read -r base_mean base_worst < <(latency k:base 4 base)
read -r mean worst < <(latency k 3 mark)
echo "byte-to-screen latency: mean $mean ms, worst $worst ms; baseline (cat in tmux) mean $base_mean ms, worst $base_worst ms"
wait_for "mark10" 5
[ "$worst" -lt 1000 ] || fail "received bytes take $worst ms to show"

# The far end goes away: a message, and the program goes on.
stop_serial_helpers
wait_for "went away" 5
tm send-keys -t k M-x
wait_for "Q = Quit" 5
tm send-keys -t k q
wait_for "EXITED=0" 10
finish
