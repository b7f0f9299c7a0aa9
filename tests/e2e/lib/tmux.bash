# Runs the program in a real terminal (tmux) for system tests. Source after
# harness.bash and use_sample_data.
command -v tmux >/dev/null || { echo "tmux missing"; exit 1; }

TMUX_SOCKET="$WORK/tmux.sock"
tm() { tmux -S "$TMUX_SOCKET" "$@"; }
trap 'tm kill-server 2>/dev/null; rm -rf "$WORK"' EXIT
unset KORMELIN_FRONTEND

# start_program_in_tmux: kormelin in the scratch directory on an 80 x 25
# terminal; "EXITED=status" follows when it ends.
start_program_in_tmux() {
  tm new-session -d -s k -x 80 -y 25 \
    "cd '$WORK' && TERM=tmux-256color LANG=C.UTF-8 KORMELIN_CLOCK=2018-01-21T12:00:00Z LSAN_OPTIONS='${LSAN_OPTIONS:-}' '$KORMELIN_BIN'; echo EXITED=\$?; sleep 30"
}

wait_for() {  # wait_for TEXT SECONDS
  for _ in $(seq 1 $(($2 * 10))); do
    tm capture-pane -p -t k | grep -qF "$1" && return 0
    sleep 0.1
  done
  fail "terminal never showed [$1]"; tm capture-pane -p -t k >&2; return 1
}
