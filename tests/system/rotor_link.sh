#!/usr/bin/env bash
# The rotor driver against a real rotctld dummy: the track report's table,
# pointing with the 1-degree rule, play-back, and a missing daemon.
source "$(dirname "$0")/../e2e/lib/harness.bash"
use_sample_data
require_tools rotctld
ROTOR_TOOL="$KORMELIN_BUILD/tools/kormelin-rotor"

# A station with a rotor driver.
sed 's/^rotor = .*/rotor = Y,96/' "$KORMELIN_SOURCE/data/station.txt" >station.txt
"$KORMELIN_BUILD/tools/kormelin-data" station station.txt qthfile

free_port() { /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
PORT=$(free_port)
rotctld -m 1 -T 127.0.0.1 -t "$PORT" >rotctld.log 2>&1 &
ROTCTLD=$!
trap 'kill $ROTCTLD 2>/dev/null; wait $ROTCTLD 2>/dev/null; rm -rf "$WORK"' EXIT
export KORMELIN_ROTOR=127.0.0.1:$PORT
for _ in $(seq 50); do (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null && break; sleep 0.1; done

# position: asks the daemon with "p"; prints "AZ EL" as whole degrees.
position() {
  exec 3<>"/dev/tcp/127.0.0.1/$PORT"
  printf 'p\n' >&3
  local az el
  read -r -t 2 az <&3; read -r -t 2 el <&3
  exec 3>&-
  printf '%.0f %.0f\n' "$az" "$el"
}
# wait_position "AZ EL": the dummy turns a few degrees per second.
wait_position() {
  local got
  for _ in $(seq 60); do got=$(position); [ "$got" = "$1" ] && return 0; sleep 0.5; done
  fail "rotator position: expected [$1], got [$got]"
}

# Pointing: only changes above 1 degree are sent; a negative elevation goes as 0.
out=$("$ROTOR_TOOL" point 120 45 120.5 45.9 121.1 45 130.7 -3.7 130.2 -3)
expect_eq "point sends" "$out" "$(printf 'sent P 120 45\nunchanged 120.5 45.9\nsent P 121 45\nsent P 130 0\nunchanged 130.2 -3')"
wait_position "130 0"

# The track report with T fills the table: AOS and LOS marks, 29-byte entries.
export KORMELIN_ROTOR_TABLE="$WORK/rotor.tbl"
run_kormelin "{wait Q = Quit}b{wait page key}1<Enter>{wait enter=your QTH}<Enter>{wait Edit date}<Home>21JAN2018 190000T<Enter>{wait INPUT TIME STEP}1<Enter>{wait Clear the current}Y<Enter>{wait:600 8=WINDOW}{snap track}q{wait Q = Quit}q"
expect_eq "track status" "$STATUS" 0
size=$(stat -c %s rotor.tbl)
expect_eq "whole entries" "$((size % 29))" 0
table=$("$ROTOR_TOOL" show --table rotor.tbl)
expect_eq "first entry is AOS" "$(echo "$table" | head -1 | cut -c21-23)" "AOS"
expect_eq "last entry is LOS" "$(echo "$table" | tail -1 | cut -c21-23)" "LOS"
expect_eq "entries" "$(echo "$table" | wc -l)" "$((size / 29))"
# Byte layout of the first entry: year 2018, 21 January, hour 19 with bit 7, name.
first=$(od -An -tu1 -N29 rotor.tbl | tr -s ' \n' ' ' | sed 's/^ //;s/ $//')
set -- $first
expect_eq "year" "$(($1 + 256 * $2))" 2018
expect_eq "month/day" "$3/$4" "1/21"
expect_eq "AOS hour" "$5" $((19 + 128))
expect_eq "name" "$(od -An -c -j11 -N8 rotor.tbl | tr -d ' \n')" "ISS(ZAR"
expect_eq "reserved" "${24} ${25} ${26} ${27}" "0 0 0 0"
line1=$(snap_row track 3)
expect_eq "table entry matches line az" "$(echo "$table" | head -1 | awk '{print $5}')" "$(echo "$line1" | awk '{split($3,a,"/"); printf "%d", a[1]+0.5}')"

# Play-back sends the stored entries.
out=$("$ROTOR_TOOL" play --table rotor.tbl --no-wait)
expect_eq "play-back lines" "$(echo "$out" | grep -c '^sent P ')" "$((size / 29))"
last=$(echo "$table" | tail -1 | awk '{print $5, $7}')
wait_position "$(echo "$last" | awk '{print $1, ($2 < 0 ? 0 : $2)}')"

# Without the daemon: the message, a key, and the report goes on without the table.
kill $ROTCTLD; wait $ROTCTLD 2>/dev/null
rm -f rotor.tbl
run_kormelin "{wait Q = Quit}b{wait page key}1<Enter>{wait enter=your QTH}<Enter>{wait Edit date}<Home>21JAN2018 190000T<Enter>{wait INPUT TIME STEP}1<Enter>{wait Rotor Driver not loaded}{snap noroto} {wait:600 8=WINDOW}{snap goes_on}q{wait Q = Quit}q"
expect_eq "no daemon status" "$STATUS" 0
expect_eq "no daemon message" "$(snap_text noroto 1 1 23)" "Rotor Driver not loaded"
expect_eq "report goes on" "$(snap_text goes_on 3 1 14)" "21JAN18 190335"
[ -e rotor.tbl ] && fail "table written without a driver"
out=$("$ROTOR_TOOL" point 10 10 2>&1); rc=$?
expect_eq "point without daemon" "$rc" 1

finish
