# Pseudo-terminal pairs made by socat for the serial port tests. Source after
# harness.bash (and tmux.bash when used). Every socat and reader started here
# is stopped by its PID when the test ends.
require_tools socat

SERIAL_PIDS=()
stop_serial_helpers() {
  local p
  for p in "${SERIAL_PIDS[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  SERIAL_PIDS=()
}
trap 'stop_serial_helpers; type tm >/dev/null 2>&1 && tm kill-server 2>/dev/null; rm -rf "$WORK"' EXIT

# start_pty_pair NAME: the program opens $WORK/NAME, the test plays the far
# end on $WORK/NAME.peer. Sets PAIR_PID.
start_pty_pair() {
  socat pty,raw,echo=0,link="$WORK/$1" pty,raw,echo=0,link="$WORK/$1.peer" 2>"$WORK/$1.socat.log" &
  PAIR_PID=$!
  SERIAL_PIDS+=("$PAIR_PID")
  for _ in $(seq 50); do
    [ -e "$WORK/$1" ] && [ -e "$WORK/$1.peer" ] && return 0
    sleep 0.1
  done
  fail "socat made no pseudo-terminal pair $1"
  return 1
}

# record_peer NAME FD: opens the far end on file descriptor FD and copies
# everything the program sends into $WORK/NAME.received.
record_peer() {
  eval "exec $2<>\"\$WORK/\$1.peer\""
  cat <&"$2" >"$WORK/$1.received" 2>/dev/null &
  SERIAL_PIDS+=("$!")
}

# received_hex NAME: what the far end got so far, as hex bytes.
received_hex() { od -An -tx1 -v "$WORK/$1.received" | tr -s ' \n' ' ' | sed 's/^ //;s/ $//'; }

# wait_received NAME HEX SECONDS: until the far end has got exactly HEX.
wait_received() {
  for _ in $(seq 1 $(($3 * 10))); do
    [ "$(received_hex "$1")" = "$2" ] && return 0
    sleep 0.1
  done
  fail "far end of $1: expected [$2], got [$(received_hex "$1")]"
  return 1
}
