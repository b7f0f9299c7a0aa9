# Runs the program in a real terminal (tmux) for system tests. Source after
# harness.bash and use_sample_data.
require_tools tmux

TMUX_SOCKET="$WORK/tmux.sock"
tm() { tmux -S "$TMUX_SOCKET" "$@"; }
trap 'tm kill-server 2>/dev/null; rm -rf "$WORK"' EXIT
unset KORMELIN_FRONTEND

# new_tmux_server: ends this test's tmux server and makes the next `tm`
# start a new one on a socket of its own. kill-server returns before the old
# server has gone, and a client that reaches the dying server on the same
# socket fails with "server exited unexpectedly".
TMUX_SERVERS=0
new_tmux_server() {
  tm kill-server 2>/dev/null
  TMUX_SERVERS=$((TMUX_SERVERS + 1))
  TMUX_SOCKET="$WORK/tmux.$TMUX_SERVERS.sock"
}

# start_program_in_tmux [NAME=VALUE ...]: kormelin in the scratch directory
# on an 80 x 25 terminal, with these variables too (LC_ALL=... to run it in
# another locale); "EXITED=status" follows when it ends.
start_program_in_tmux() {
  tm new-session -d -s k -x 80 -y 25 \
    "cd '$WORK' && TERM=tmux-256color LANG=C.UTF-8 $* KORMELIN_CLOCK=2018-01-21T12:00:00Z LSAN_OPTIONS='${LSAN_OPTIONS:-}' '$KORMELIN_BIN'; echo EXITED=\$?; sleep 30"
}

wait_for() {  # wait_for TEXT SECONDS
  for _ in $(seq 1 $(($2 * 10))); do
    tm capture-pane -p -t k | grep -qF "$1" && return 0
    sleep 0.1
  done
  fail "terminal never showed [$1]"; tm capture-pane -p -t k >&2; return 1
}

# children_of PID: the process ids whose parent is PID (from /proc, with
# shell built-ins only, as procps may be missing).
children_of() {
  local parent=$1 stat line fields
  for stat in /proc/[0-9]*/stat; do
    read -r line 2>/dev/null <"$stat" || continue
    # After the command name in parentheses: the state, then the parent.
    fields=(${line##*) })
    [ "${fields[1]:-}" = "$parent" ] && { stat=${stat#/proc/}; echo "${stat%/stat}"; }
  done
}

# program_pid: the process id of the program under test, the child that
# this test's own pane runs. Never looked up by name: under ctest -j2 that
# finds another test's program. Empty when none appears within 5 s.
program_pid() {
  local pane want child _
  pane=$(tm display-message -p -t k '#{pane_pid}')
  want=$(readlink -f "$KORMELIN_BIN")
  for _ in $(seq 50); do
    for child in $(children_of "$pane"); do
      [ "$(readlink -f "/proc/$child/exe" 2>/dev/null)" = "$want" ] && { echo "$child"; return 0; }
    done
    sleep 0.1
  done
  return 1
}
