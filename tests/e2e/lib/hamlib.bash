# Hamlib's dummy daemons for the tests that drive a rotator or a radio:
# each on a free loopback port, found again by its pid.

# A free TCP port on the loopback interface.
free_port() { /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

# start_dummy rotctld|rigctld: starts the daemon's dummy (-m 1), its log in
# DAEMON.log, and waits until it takes connections. Sets DUMMY_PORT and
# DUMMY_PID; the caller stops it by that pid.
start_dummy() {
  DUMMY_PORT=$(free_port)
  "$1" -m 1 -T 127.0.0.1 -t "$DUMMY_PORT" >"$1.log" 2>&1 &
  DUMMY_PID=$!
  for _ in $(seq 50); do
    (exec 3<>"/dev/tcp/127.0.0.1/$DUMMY_PORT") 2>/dev/null && return 0
    sleep 0.1
  done
  echo "$1 did not start on port $DUMMY_PORT" >&2
  return 1
}
