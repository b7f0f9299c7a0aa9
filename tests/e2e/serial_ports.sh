#!/usr/bin/env bash
# The station's serial ports at start-up and the terminal emulator's port
# question, headless, on pseudo-terminal pairs made by socat.
source "$(dirname "$0")/lib/harness.bash"
use_sample_data
source "$(dirname "$0")/lib/serial.bash"

# station QTHFILE PORT0 PORT1: a station file with those port strings.
station() {
  sed -e "s/^comPort0 = .*/comPort0 = $2/" -e "s/^comPort1 = .*/comPort1 = $3/" \
    "$KORMELIN_SOURCE/data/station.txt" >"$WORK/$1.txt"
  "$KORMELIN_BUILD/tools/kormelin-data" station "$WORK/$1.txt" "$WORK/$1" || fail "kormelin-data station $1"
}
speed_of() { stty -F "$1" speed 2>/dev/null; }

start_pty_pair com1
start_pty_pair com2
start_pty_pair com3
# Holding each device open keeps its pair (and its settings) after the
# program lets go.
exec 4<>"$WORK/com1" 5<>"$WORK/com2" 6<>"$WORK/com3"
export KORMELIN_COM1="$WORK/com1" KORMELIN_COM2="$WORK/com2" KORMELIN_COM3="$WORK/com3"

# Start-up programs both ports. (Their summary lines go by before the menu
# clears the screen; the terminal emulator below shows one.)
stty -F "$WORK/com1" 300; stty -F "$WORK/com2" 300; stty -F "$WORK/com3" 300
station qth_ports "COM1:9600,N,8,1" "com2:2400,e,7,1"
run_kormelin "{wait Q = Quit}q" -q qth_ports
expect_eq "ports status" "$STATUS" 0
expect_eq "COM1 speed" "$(speed_of "$WORK/com1")" 9600
expect_eq "COM2 speed" "$(speed_of "$WORK/com2")" 2400

# "none" in any case programs nothing.
stty -F "$WORK/com1" 300; stty -F "$WORK/com2" 300
station qth_none "none" "NoNe"
run_kormelin "{wait Q = Quit}q" -q qth_none
expect_eq "none status" "$STATUS" 0
expect_eq "COM1 untouched" "$(speed_of "$WORK/com1")" 300
expect_eq "COM2 untouched" "$(speed_of "$WORK/com2")" 300

# COM3 is programmed (its device takes the speed) without a receive driver.
station qth_com3 "COM3:4800,N,8,1" "NONE"
run_kormelin "{wait Q = Quit}q" -q qth_com3
expect_eq "COM3 status" "$STATUS" 0
expect_eq "COM3 speed" "$(speed_of "$WORK/com3")" 4800

# A bad string: the message, the format help and a key; start-up goes on and
# programs the other port.
stty -F "$WORK/com2" 300
station qth_bad "COM1:19200,N,8,1" "COM2:1200,N,8,1"
run_kormelin "{wait Strike a key}{snap bad}x{wait Q = Quit}{snap menu}q" -q qth_bad
expect_eq "bad status" "$STATUS" 0
expect_eq "bad message" "$(head -8 "$SNAP/bad.txt" | sed 's/ *$//')" "Baud rate not correct
Error in entering com string. You may try again
Program string must be formatted as follows:
COM1:9600,N,8,1 for com1 at 9600 bps with no parity, 8 data,
and 1 stop bit or COM2:2400,e,7,1 for com2 at 2400 bps with
even parity, 7 data, 1 stop oddball ports and speeds are NOT
supported at this time
Strike a key"
expect_eq "COM2 programmed after a bad COM1" "$(speed_of "$WORK/com2")" 1200
expect_eq "menu after a bad string" "$(snap_text menu 2 29 20)" "OBRA's KORMELIN 5.02"

# A device that cannot be opened is named with the reason; start-up goes on.
station qth_missing "COM1:9600,N,8,1" "NONE"
KORMELIN_COM1=no-such-tty run_kormelin "{wait Strike a key}{snap missing}x{wait Q = Quit}q" -q qth_missing
expect_eq "missing status" "$STATUS" 0
expect_eq "missing device" "$(grep -c "^Cannot open COM1 (no-such-tty): No such file or directory *\$" "$SNAP/missing.txt")" 1

# T: keys typed go out on the port, Ctrl-C as ETX; the port's device speed is set.
record_peer com1 7
run_kormelin "{wait Q = Quit}t{wait Input port programming string:?  }{snap question}com1:4800,n,8,2<Enter>{wait alt-E =ECHO}{snap terminal}hi<Enter><Ctrl-C><Alt-X>{wait Q = Quit}q"
expect_eq "T status" "$STATUS" 0
expect_eq "question row 1" "$(snap_text question 1 1 54)" "Program the port with a string such as COM1:9600,N,8,1"
expect_eq "question row 2" "$(snap_text question 2 1 33)" "Input port programming string:?  "
expect_eq "summary in T" "$(snap_text terminal 1 1 23)" "     COM1:48,N,8,2 = c7"
expect_eq "typed string" "$(snap_text terminal 25 1 19)" "COM1:4800,N,8,2    "
expect_eq "status line" "$(snap_text terminal 25 20 49)" "LF=0,ECHO=0, Alt-X=quit,Alt-L = LFADD,alt-E =ECHO"
wait_received com1 "68 69 0d 03" 5
expect_eq "T speed" "$(speed_of "$WORK/com1")" 4800
stty -F "$WORK/com1" -a | grep -qw cstopb || fail "two stop bits not set"

# T: a device that cannot be opened asks again; an empty answer leaves.
KORMELIN_COM2=no-such-tty run_kormelin "{wait Q = Quit}t{wait string:?  }COM2:9600,N,8,1<Enter>{wait Strike a key}{snap t_missing}x{wait string:?  }<Enter>{wait Q = Quit}q"
expect_eq "T missing status" "$STATUS" 0
expect_eq "T missing device" "$(snap_text t_missing 2 1 57)" "Cannot open COM2 (no-such-tty): No such file or directory"

finish
