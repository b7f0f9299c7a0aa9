#!/usr/bin/env bash
# Measures display D in a real terminal (tmux) with rotor tracking (key a)
# and radio tuning (key T) on: the CPU it uses between updates against real
# rotctld and rigctld dummies, and how fast keys are answered with them and
# with a rotor that answers every command after 1.5 s. tmux and a loaded
# machine add their own delay, measured on a terminal's echo beside it;
# compare the rows of key figures. Prints figures; asserts nothing.
# Usage: bench/links_idle.sh BUILD_DIR [seconds]
set -u
BUILD=$(cd "${1:?build dir}" && pwd)
SECONDS_MEASURED=${2:-20}
SOURCE=$(cd "$(dirname "$0")/.." && pwd)
WORK=$(mktemp -d)
PIDS=()
SOCK="$WORK/tmux.sock"
cleanup() { tmux -S "$SOCK" kill-server 2>/dev/null; for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done; rm -rf "$WORK"; }
trap cleanup EXIT
cp "$BUILD/run/qthfile" "$BUILD/run/cityfile" "$BUILD/run/kepfile" "$WORK/"
cd "$WORK"
sed 's/^rotor = .*/rotor = Y,96/' "$SOURCE/data/station.txt" >station.txt
"$BUILD/tools/kormelin-data" station station.txt qthfile >/dev/null
/usr/bin/python3 - <<'PY'
with open("kepfile", "r+b") as f:
    f.seek(120); f.write(b"000B".ljust(40, b"\0"))
    f.seek(160); f.write(b"B145.9600/-435.8800".ljust(50, b"\0"))
PY
free_port() { /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

# run_d ROTOR_ADDRESS: D on ISS in a pass, a and T on.
run_d() {
  # A server of its own for each run: a client that reaches the previous
  # one while it goes down fails with "server exited unexpectedly".
  tmux -S "$SOCK" kill-server 2>/dev/null
  RUNS=$((${RUNS:-0} + 1)); SOCK="$WORK/tmux.$RUNS.sock"
  tmux -S "$SOCK" new-session -d -s k -x 80 -y 25 \
    "cd '$WORK' && TERM=tmux-256color LANG=C.UTF-8 KORMELIN_CLOCK=2018-01-21T19:04:00Z KORMELIN_ROTOR=$1 KORMELIN_RIG=127.0.0.1:$RIG_PORT exec '$BUILD/kormelin'"
  sleep 1
  for k in d 1 Enter; do tmux -S "$SOCK" send-keys -t k "$k"; sleep 0.5; done
  tmux -S "$SOCK" send-keys -t k Enter; sleep 1
  tmux -S "$SOCK" send-keys -t k a; sleep 0.5
  tmux -S "$SOCK" send-keys -t k T; sleep 2
  PID=$(tmux -S "$SOCK" list-panes -t k -F '#{pane_pid}')
}
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

ROT_PORT=$(free_port); RIG_PORT=$(free_port)
rotctld -m 1 -T 127.0.0.1 -t "$ROT_PORT" >/dev/null 2>&1 & PIDS+=($!)
rigctld -m 1 -T 127.0.0.1 -t "$RIG_PORT" >/dev/null 2>&1 & PIDS+=($!)
sleep 0.5
run_d "127.0.0.1:$ROT_PORT"
tmux -S "$SOCK" capture-pane -p -t k | sed -n '3p;23,24p'
t0=$(cpu_ticks "$PID"); sleep "$SECONDS_MEASURED"; t1=$(cpu_ticks "$PID")
hz=$(getconf CLK_TCK)
echo "CPU with rotor and rig links on: $(awk -v d=$((t1 - t0)) -v s="$SECONDS_MEASURED" -v hz="$hz" 'BEGIN { printf "%.2f", 100 * d / hz / s }')% of a core over ${SECONDS_MEASURED} s"

# time_keys LABEL [PANE KEY TEXT]: keys (c: the state vector's heading comes
# and goes) timed from send-keys to the screen.
time_keys() {
local pane=${2:-k} key=${3:-c} text=${4:-Rx (km)}
for i in 1 2 3 4 5 6; do
  start=$(date +%s%N)
  if [ "$key" = echo ]; then  # the baseline: a character and its erasure, in turn
    [ $((i % 2)) -eq 1 ] && tmux -S "$SOCK" send-keys -t "$pane" "$text" || tmux -S "$SOCK" send-keys -t "$pane" BSpace
  else
    tmux -S "$SOCK" send-keys -t "$pane" "$key"
  fi
  want=$([ $((i % 2)) -eq 1 ] && echo present || echo absent)
  while :; do
    if tmux -S "$SOCK" capture-pane -p -t "$pane" | grep -q "$text"; then got=present; else got=absent; fi
    [ "$got" = "$want" ] && break
    [ $(( ($(date +%s%N) - start) / 1000000 )) -gt 5000 ] && { echo "key $i: no answer in 5 s"; break; }
  done
  echo "key $i answered in $(( ($(date +%s%N) - start) / 1000000 )) ms ($1)"
  sleep 0.7
done
}
time_keys "rotctld answering"
# What tmux and this loop take by themselves: the terminal's own echo of a
# key in a pane beside it.
tmux -S "$SOCK" new-session -d -s echo -x 80 -y 25 "exec cat"
sleep 0.5
time_keys "tmux and this loop alone: a terminal's echo" echo echo Z

# A rotor that answers every command after 1.5 s.
/usr/bin/python3 -c '
import socket, threading, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(8)
open("silent.port", "w").write(str(s.getsockname()[1]))
def serve(c):
    f = c.makefile("rb")
    for line in f:
        time.sleep(1.5); c.sendall(b"RPRT 0\n")
while True:
    c, _ = s.accept(); threading.Thread(target=serve, args=(c,), daemon=True).start()' & PIDS+=($!)
for _ in $(seq 50); do [ -s silent.port ] && break; sleep 0.1; done
run_d "127.0.0.1:$(cat silent.port)"
time_keys "rotor answering after 1.5 s"
