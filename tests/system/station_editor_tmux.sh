#!/usr/bin/env bash
# Menu N in a real terminal (tmux): a new latitude and time zone, Ins, and
# the main menu's local clock follows the new zone at once.
source "$(dirname "$0")/../e2e/lib/harness.bash"
use_sample_data
source "$(dirname "$0")/../e2e/lib/tmux.bash"
start_program_in_tmux

wait_for "Q = Quit" 20 || finish
wait_for "Local: Sun Jan 21 12:0" 5 || finish
tm send-keys -t k N
wait_for "QTH Data Editor" 5 || finish
tm send-keys -t k Down 40.7128 Enter
tm send-keys -t k Down Down Down Down est5edt Enter
wait_for "est5edt" 5
tm send-keys -t k IC
wait_for "Q = Quit" 10 || finish
# 12:0x UTC is 07:0x in New York winter time.
wait_for "Local: Sun Jan 21 07:0" 5
tm send-keys -t k q
wait_for "EXITED=0" 10
expect_eq "written" "$(/usr/bin/python3 -c "
import struct; d = open('qthfile', 'rb').read()
print(struct.unpack('<d', d[12:20])[0], d[46:54])")" "40.7128 b'EST5EDT\x00'"
finish
