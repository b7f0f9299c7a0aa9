#!/usr/bin/env bash
# The track report's rotor table when the driver's table fills up: the
# message, no further entries, and the key that dismissed it goes on to the
# report.
source "$(dirname "$0")/lib/harness.bash"
use_sample_data

# A station with a rotor driver.
sed 's/^rotor = .*/rotor = Y,96/' "$KORMELIN_SOURCE/data/station.txt" >station.txt
"$KORMELIN_BUILD/tools/kormelin-data" station station.txt qthfile

# Presence is all the table needs from rotctld: a listener that accepts.
/usr/bin/python3 -c '
import socket, sys
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(8)
print(s.getsockname()[1], flush=True)
held = []
while True:
    held.append(s.accept()[0])
' >port.txt &
FAKE=$!
trap 'kill $FAKE 2>/dev/null; wait $FAKE 2>/dev/null; rm -rf "$WORK"' EXIT
for _ in $(seq 50); do [ -s port.txt ] && break; sleep 0.1; done
export KORMELIN_ROTOR=127.0.0.1:$(cat port.txt)
export KORMELIN_ROTOR_TABLE="$WORK/rotor.tbl"
export KORMELIN_ROTOR_TABLE_CAPACITY=3

# The ISS pass at 19:03:35 has five one-minute lines; the fourth finds the table full.
START="{wait Q = Quit}b{wait page key}1<Enter>{wait enter=your QTH}<Enter>{wait Edit date}<Home>21JAN2018 190000T<Enter>{wait INPUT TIME STEP}1<Enter>{wait Clear the current}Y<Enter>{wait Strike a key}{snap full}"
# key | screen text after it | row showing that text | keys that leave the program
while IFS='|' read -r key shown row rest; do
  rm -f rotor.tbl
  run_kormelin "$START$key{wait:600 $shown}{snap after}$rest"
  expect_eq "$key: status" "$STATUS" 0
  expect_eq "$key: lines before the message" "$(snap_text full 6 1 14)" "21JAN18 190635"
  expect_eq "$key: message" "$(snap_row full 7 | sed 's/ *$//')|$(snap_row full 8 | sed 's/ *$//')" \
    "Table is full, no entries will be added|Strike a key"
  expect_eq "$key: entries kept" "$(stat -c %s rotor.tbl)" $((3 * 29))
  # AOS mark on the first; the LOS entry is never added, not even at the end.
  set -- $(od -An -tu1 rotor.tbl | tr -s ' \n' ' ')
  expect_eq "$key: AOS hour" "$5" $((19 + 128))
  expect_eq "$key: no LOS mark" "$(( ${35} & 128 ))$(( ${64} & 128 ))" "00"
  snap_row after "$row" | grep -qF "$shown" || fail "$key: row $row is [$(snap_row after "$row")], expected [$shown] in it"
done <<'CASES'
<Enter>|21JAN18 190658|7|q{wait Q = Quit}q
q|Q = Quit|8|q
CASES

finish
