#!/usr/bin/env bash
# The rotor link against hostile peers on loopback ports, through D in
# virtual time: nothing hangs, every problem is shown once on row 24 with
# the peer's bytes escaped, tracking stops when the link is lost and goes on
# after a refusal or garbage, a restarted rotctld is reconnected, a message
# goes when the link works again, and pointing needs no table file.
source "$(dirname "$0")/../e2e/lib/harness.bash"
use_sample_data
# ISS passes 19:03:35 to 19:07:02.
export KORMELIN_CLOCK=2018-01-21T19:04:00Z
sed 's/^rotor = .*/rotor = Y,96/' "$KORMELIN_SOURCE/data/station.txt" >station.txt
"$KORMELIN_BUILD/tools/kormelin-data" station station.txt qthfile
ROTOR_TOOL="$KORMELIN_BUILD/tools/kormelin-rotor"
export KORMELIN_ROTOR_TABLE="$WORK/rotor.tbl"

PEER=
trap '[ -n "$PEER" ] && { kill $PEER 2>/dev/null; wait $PEER 2>/dev/null; }; rm -rf "$WORK"' EXIT
# start_peer MODE: a hostile rotctld; KORMELIN_ROTOR names it.
start_peer() {
  stop_peer
  rm -f port "$1.log"
  /usr/bin/python3 "$(dirname "$0")/peers/hostile_rotor.py" "$1" port "$1.log" &
  PEER=$!
  for _ in $(seq 100); do [ -s port ] && break; sleep 0.05; done
  export KORMELIN_ROTOR=127.0.0.1:$(cat port)
}
stop_peer() { [ -n "$PEER" ] && { kill $PEER 2>/dev/null; wait $PEER 2>/dev/null; }; PEER=; }
# run_d MODE: D in the ISS pass with rotor tracking on for 20 s; a run
# that does not end within 120 s hangs.
run_d() {
  start_peer "$1"
  KORMELIN_KEYS="{wait Q = Quit}d{wait page key}1<Enter>{wait Edit date}<Enter>{wait Subfunctions}a{sleep 10}{snap $1_a}{sleep 10}{snap $1_b}q{wait Q = Quit}q" \
    timeout 120 "$KORMELIN_BIN" >"$WORK/out" 2>"$WORK/err"
  STATUS=$?
}
row24() { snap_row "$1" 24 | sed 's/ *$//'; }

# Bytes without a newline: the reply is cut off, shown escaped, and the run ends.
run_d nonewline
expect_eq "nonewline status" "$STATUS" 0
case "$(row24 nonewline_b)" in "Rotor link: reply too long: xxxx"*) ;; *) fail "nonewline message: $(row24 nonewline_b)";; esac
out=$(timeout 30 "$ROTOR_TOOL" point 10 10 2>&1); rc=$?
expect_eq "point against nonewline ends" "$rc" 1

# A listener that never answers: the link is lost, tracking stops.
run_d silent
expect_eq "silent status" "$STATUS" 0
expect_eq "silent message" "$(row24 silent_b)" "Rotor Driver not loaded: Rotor link: no answer"
expect_eq "silent tracking off" "$(snap_text silent_b 3 77 1)" " "
[ "$(snap_row silent_a 1)" != "$(snap_row silent_b 1)" ] || fail "display stopped with a silent rotor"

# A slow one (1.5 s): tracking goes on, positions arrive, no message.
run_d slow
expect_eq "slow status" "$STATUS" 0
expect_eq "slow tracking" "$(snap_text slow_b 3 77 1)" "A"
expect_eq "slow no message" "$(row24 slow_b)" ""
[ "$(grep -c '^P ' slow.log)" -ge 2 ] || fail "slow rotor got $(grep -c '^P ' slow.log) positions"

# Every position refused: shown once, tracking kept (and still sent).
run_d refuse
expect_eq "refuse status" "$STATUS" 0
case "$(row24 refuse_b)" in "Rotor refused P "*": RPRT -1") ;; *) fail "refuse message: $(row24 refuse_b)";; esac
expect_eq "refuse tracking kept" "$(snap_text refuse_b 3 77 1)" "A"
[ "$(grep -c '^P ' refuse.log)" -ge 2 ] || fail "refused rotor no longer asked"

# Garbage with ESC[2J: escaped on the screen, never sent to the terminal.
run_d garbage
expect_eq "garbage status" "$STATUS" 0
case "$(row24 garbage_b)" in *'\x1b[2JHELLO\x07'*) ;; *) fail "garbage message: $(row24 garbage_b)";; esac
expect_eq "garbage tracking kept" "$(snap_text garbage_b 3 77 1)" "A"
grep -q $'\x1b' "$SNAP/garbage_b.txt" && fail "raw ESC on the screen"
out=$("$ROTOR_TOOL" point 20 20 2>&1)
case "$out" in *$'\x1b'*) fail "raw ESC from kormelin-rotor";; *'\x1b[2J'*) ;; *) fail "kormelin-rotor garbage: $out";; esac

# rotctld restarting (the connection closed every second command): one
# reconnect each time, no message, tracking goes on.
run_d restart
expect_eq "restart status" "$STATUS" 0
expect_eq "restart tracking" "$(snap_text restart_b 3 77 1)" "A"
expect_eq "restart no message" "$(row24 restart_b)" ""
[ "$(grep -c '^P ' restart.log)" -ge 4 ] || fail "restarted rotor got $(grep -c '^P ' restart.log) positions"

# Refused at first, then accepted: the message goes when the link works.
run_d recover
expect_eq "recover status" "$STATUS" 0
case "$(row24 recover_a)" in "Rotor refused P "*) ;; *) fail "recover message first: $(row24 recover_a)";; esac
expect_eq "recover message gone" "$(row24 recover_b)" ""

# A peer that answers twice and then floods the link with lines it was not
# asked for: dropped with a message, connected again at the next exchange,
# and the display goes on.
run_d flood
expect_eq "flood status" "$STATUS" 0
expect_eq "flood tracking kept" "$(snap_text flood_b 3 77 1)" "A"
[ "$(snap_row flood_a 1)" != "$(snap_row flood_b 1)" ] || fail "display stopped with a flooding rotor"

# kormelin-rotor track against it keeps its pace (a position each second
# the antenna moved by more than a degree),
# says why the link was dropped, connects again, and needs little CPU
# (it spent 8 CPU seconds in 23 s for 3 positions before reads were bounded).
start_peer flood
TIMEFORMAT='%R %U %S'
# Near the culmination of a high pass, where the antenna moves every second.
{ time KORMELIN_CLOCK=2018-01-24T22:52:30Z timeout 60 "$ROTOR_TOOL" track --sat ISS --duration 6 >track.out 2>track.err; } 2>track.time
expect_eq "flood track status" "$?" 0
[ "$(grep -c ' az ' track.out)" -ge 4 ] || fail "flood track printed $(grep -c ' az ' track.out) positions in 6 s"
grep -q '^kormelin-rotor: Rotor link: more than 256 bytes came unasked; connection dropped$' track.err ||
  fail "flood track message: $(head -3 track.err)"
[ "$(grep -c '^# connection' flood.log)" -ge 2 ] || fail "flooding rotor not connected again"
[ "$(grep -c '^P ' flood.log)" -ge 3 ] || fail "flooding rotor got $(grep -c '^P ' flood.log) positions"
read -r _ user sys <track.time
awk -v u="$user" -v s="$sys" 'BEGIN { exit !(u + s < 3) }' || fail "flood track used $user s user, $sys s system"

# A silent one: the link is lost after the 2 s bound, said once, and track ends.
start_peer silent
out=$(timeout 60 "$ROTOR_TOOL" track --sat ISS --duration 30 2>&1); rc=$?
expect_eq "silent track status" "$rc" 1
expect_eq "silent track message" "$(echo "$out" | grep -c '^kormelin-rotor: Rotor Driver not loaded: Rotor link: no answer$')" 1

# The radio behind the same peers (D, key T, ISS with an inverting
# transponder): a flooding rigctld is dropped with a message and tuned
# again, the frequency shown; a silent one ends the tuning with a message.
cp kepfile kepfile.plain
/usr/bin/python3 - <<'PY'
with open("kepfile", "r+b") as f:
    f.seek(120); f.write(b"000B".ljust(40, b"\0"))
    f.seek(160); f.write(b"B145.9600/-435.8800".ljust(50, b"\0"))
    f.seek(212); f.write(b"\0\0")
PY
# run_d_rig MODE: D in the ISS pass with tuning on for 20 s.
run_d_rig() {
  start_peer "$1"
  rm -f link.log
  KORMELIN_RIG=$KORMELIN_ROTOR KORMELIN_LINK_LOG="$WORK/link.log" \
    KORMELIN_KEYS="{wait Q = Quit}d{wait page key}1<Enter>{wait Edit date}<Enter>{wait Subfunctions}T{sleep 10}{snap rig_$1_a}{sleep 10}{snap rig_$1_b}q{wait Q = Quit}q" \
    timeout 120 "$KORMELIN_BIN" >"$WORK/out" 2>"$WORK/err"
  STATUS=$?
}
run_d_rig flood
expect_eq "flood rig status" "$STATUS" 0
expect_eq "flood rig tuning kept" "$(snap_text rig_flood_b 3 79 1)" "T"
case "$(snap_row rig_flood_b 23)" in "Radio  down    14"*" up    43"*) ;; *) fail "flood rig tuning: $(snap_row rig_flood_b 23)";; esac
grep -q ' -> 1 Rig link: more than 256 bytes came unasked; connection dropped$' link.log || fail "flood rig not dropped: $(tail -3 link.log)"
[ "$(grep -c '^# connection' flood.log)" -ge 2 ] || fail "flooding rig not connected again"
# The peer reads back 145.8 MHz, which the tuning takes for a dial turn:
# from then on the downlink stays there and only the uplink moves.
[ "$(grep -c '^[FI] ' flood.log)" -ge 3 ] || fail "flooding rig got $(grep -c '^[FI] ' flood.log) frequencies"
[ "$(snap_row rig_flood_a 1)" != "$(snap_row rig_flood_b 1)" ] || fail "display stopped with a flooding rig"

run_d_rig silent
expect_eq "silent rig status" "$STATUS" 0
expect_eq "silent rig message" "$(row24 rig_silent_b)" "Rig link lost: Rig link: no answer"
expect_eq "silent rig tuning off" "$(snap_text rig_silent_b 3 79 1)" " "
[ "$(snap_row rig_silent_a 1)" != "$(snap_row rig_silent_b 1)" ] || fail "display stopped with a silent rig"
cp kepfile.plain kepfile

# No table file can be written: pointing works all the same.
export KORMELIN_ROTOR_TABLE="$WORK/missing/rotor.tbl"
run_d restart
expect_eq "no table status" "$STATUS" 0
expect_eq "no table tracking" "$(snap_text restart_b 3 77 1)" "A"
[ "$(grep -c '^P ' restart.log)" -ge 4 ] || fail "no positions without a table file"
stop_peer

finish
