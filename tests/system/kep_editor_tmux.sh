#!/usr/bin/env bash
# Menu M in a real terminal (tmux): M, 3, N, a fixture file name, Y, and the
# status panel then shows the imported satellites.
source "$(dirname "$0")/../e2e/lib/harness.bash"
use_sample_data
# Satellite group 0 (every satellite) and an empty satellite file.
printf '\x00' | dd of=qthfile bs=1 seek=104 conv=notrunc 2>/dev/null
: >kepfile

source "$(dirname "$0")/../e2e/lib/tmux.bash"
start_program_in_tmux

wait_for "Q = Quit" 20 || finish
tm send-keys -t k M
wait_for "Enter Selection:" 5 || finish
tm send-keys -t k 3
wait_for "A=AMSAT format, N=NASA/NORAD" 5 || finish
tm send-keys -t k N
wait_for "Input File:?" 5 || finish
tm send-keys -t k "$KORMELIN_SOURCE/tests/fixtures/mixed.tle" Enter
wait_for "Write changes (Y/N)" 10 || finish
tm send-keys -t k Y
wait_for "Keplerian Data Editor" 10 || finish
wait_for "Sat: ISS (ZARY" 10
panel=$(tm capture-pane -p -t k | sed -n 18p)
case "$panel" in
  *"OSCAR 7"*) ;;
  *) fail "panel row: [$panel]" ;;
esac
[ "$(stat -c %s kepfile)" = 44400 ] || fail "kepfile not written"
tm send-keys -t k Q
wait_for "Q = Quit" 5
tm send-keys -t k q
wait_for "EXITED=0" 10
finish
