#!/usr/bin/env bash
# Output that cannot be written is a failure, said as one: the tools' exit
# status, the dump file on a full disk (/dev/full), a printer command that
# fails (its own texts go to printer.log), rotor angles out of range.
source "$(dirname "$0")/lib/harness.bash"
use_sample_data
DATA="$KORMELIN_BUILD/tools/kormelin-data"
REPORT="$KORMELIN_BUILD/tools/kormelin-report"
ROTOR_TOOL="$KORMELIN_BUILD/tools/kormelin-rotor"

# The tools on a full disk.
"$DATA" show sats kepfile >/dev/full 2>err
expect_eq "kormelin-data on a full disk" "$?" 1
grep -q "No space left on device" err || fail "kormelin-data message: $(cat err)"
"$REPORT" schedule --sat 1 --epoch '21JAN2018 120000' --days 2 >/dev/full 2>err
expect_eq "kormelin-report on a full disk" "$?" 1
grep -q "No space left on device" err || fail "kormelin-report message: $(cat err)"

# Rotor angles the rotator cannot take: refused before anything is sent.
for pair in "999 999" "1e10 5" "-1 10" "10 91"; do
  # shellcheck disable=SC2086
  "$ROTOR_TOOL" point $pair >out 2>err
  expect_eq "rotor $pair status" "$?" 2
  expect_eq "rotor $pair message" "$(cat err)" "kormelin-rotor: $pair: azimuth must lie from 0 to 360, elevation from -90 to 90"
  [ -s out ] && fail "rotor $pair printed $(cat out)"
done
# ... and what is no number of degrees at all.
for pair in "inf 5" "5 nan"; do
  # shellcheck disable=SC2086
  "$ROTOR_TOOL" point $pair >out 2>err
  expect_eq "rotor $pair status" "$?" 2
  word=${pair#5 }; word=${word% 5}
  expect_eq "rotor $pair message" "$(head -1 err)" "kormelin-rotor: $word is not a number of degrees"
  [ -s out ] && fail "rotor $pair printed $(cat out)"
done

START="{wait Q = Quit}a{wait page key}1<Enter>{wait enter=your QTH}<Enter>{wait Edit date}"

# A dump file on a full disk: the message when it is closed, nothing lost but the dump.
ln -s /dev/full schedule.dmp
run_kormelin "${START}F<Enter>{wait:600 Q=RETURN}q{wait not written}{snap full} {wait Q = Quit}q"
expect_eq "full disk status" "$STATUS" 0
expect_eq "full disk message" "$(snap_row full 25 | sed 's/ *$//')" \
  "Dump file schedule.dmp not written: No space left on device - strike a key"
rm -f schedule.dmp

# A printer command that fails, or that does not exist.
KORMELIN_PRINTER='|exit 3' run_kormelin "${START}P<Enter>{wait:600 Q=RETURN}q{wait failed}{snap exit3} {wait Q = Quit}q"
expect_eq "printer exit status" "$(snap_row exit3 25 | sed 's/ *$//')" \
  "Printer command failed (exit status 3), see printer.log - strike a key"
KORMELIN_PRINTER='|no_such_command_x' run_kormelin "${START}P<Enter>{wait:600 Q=RETURN}{snap page}q{wait failed}{snap missing} {wait Q = Quit}q"
expect_eq "missing printer command" "$(snap_row missing 25 | sed 's/ *$//')" \
  "Printer command failed (exit status 127), see printer.log - strike a key"
grep -q "no_such_command_x" printer.log || fail "the command's error text is not in printer.log"
# Its error text is not on the screen.
grep -q "not found" "$SNAP/page.txt" && fail "the command's error text reached the screen"

# A position the rotator refuses (RPRT -1) is a failure, not "sent".
if command -v rotctld >/dev/null; then
  PORT=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
  rotctld -m 1 -T 127.0.0.1 -t "$PORT" --set-conf=max_az=180 >rotctld.log 2>&1 &
  ROTCTLD=$!
  trap 'kill $ROTCTLD 2>/dev/null; wait $ROTCTLD 2>/dev/null; rm -rf "$WORK"' EXIT
  for _ in $(seq 50); do (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null && break; sleep 0.1; done
  KORMELIN_ROTOR=127.0.0.1:$PORT "$ROTOR_TOOL" point 200 10 >out 2>err
  expect_eq "refused position status" "$?" 1
  expect_eq "refused position message" "$(cat err)" "kormelin-rotor: Rotor refused P 200.0 10.0: RPRT -1"
  [ -s out ] && fail "refused position printed $(cat out)"
  KORMELIN_ROTOR=127.0.0.1:$PORT "$ROTOR_TOOL" point 100 10 >out 2>err
  expect_eq "accepted position" "$?|$(cat out)" "0|sent P 100 10"
else
  echo "rotctld not installed: refused positions not tried"
fi

finish
