#!/usr/bin/env bash
# Working whole passes as an operator would, in virtual time, with the real
# rigctld and rotctld dummies: FO-29's inverting transponder set up through
# kormelin-data's group list, then one pass each in D, E and F with the
# rotor and the radio on. During each pass the test turns the radio's dial
# with rigctl, and checks that the turn is kept to LOS (no command the
# program sends undoes it), and that after n the display runs on the clock.
source "$(dirname "$0")/../e2e/lib/harness.bash"
require_tools rigctld rotctld rigctl
cd "$WORK"
DATA_TOOL="$KORMELIN_BUILD/tools/kormelin-data"

# The sample station with a rotor; FO-29 alone in group T, in mode B
# all orbit with its linear transponder.
sed -e 's/^rotor = .*/rotor = Y 96/' -e 's/^satGroup = .*/satGroup = T/' \
  "$KORMELIN_SOURCE/data/station.txt" >station.txt
"$DATA_TOOL" station station.txt qthfile >/dev/null || fail "station file"
cp "$KORMELIN_BUILD/run/cityfile" "$KORMELIN_BUILD"/run/*.map .
cat >groups.csv <<'CSV'
name,groups,mode,frequency
ISS (ZARYA),A,,
JAS-2 (FO-29),T,000B,B435.8500/-145.9500
CSV
"$DATA_TOOL" satellites "$KORMELIN_SOURCE/data/satellites.tle" groups.csv kepfile 2>/dev/null || fail "kepfile"
"$DATA_TOOL" show sats kepfile | grep -q 'JAS-2 (FO-29).*groups T' || fail "FO-29 not in group T"

source "$(dirname "$0")/../e2e/lib/hamlib.bash"
RIGCTLD= ROTCTLD= TURNER=
trap 'kill $RIGCTLD $ROTCTLD $TURNER 2>/dev/null; wait $RIGCTLD $ROTCTLD 2>/dev/null; rm -rf "$WORK"' EXIT
start_dummy rigctld || fail "rigctld"
RIG_PORT=$DUMMY_PORT RIGCTLD=$DUMMY_PID
start_dummy rotctld || fail "rotctld"
ROT_PORT=$DUMMY_PORT ROTCTLD=$DUMMY_PID
export KORMELIN_RIG=127.0.0.1:$RIG_PORT
export KORMELIN_ROTOR=127.0.0.1:$ROT_PORT
export KORMELIN_ENGINE=sgp4

# Answers the key script's signals: at NAME_turn, the dial goes up 1000 Hz
# (written to NAME.turn); every signal is then let go.
answer_signals() {
  local name
  while true; do
    for s in "$SNAP"/*.signal; do
      [ -e "$s" ] || continue
      name=$(basename "$s" .signal)
      [ -e "$SNAP/$name.done" ] && continue
      if [[ $name == *_turn ]]; then
        now=$(rigctl -m 2 -r "127.0.0.1:$RIG_PORT" f)
        rigctl -m 2 -r "127.0.0.1:$RIG_PORT" F $((now + 1000))
        echo "$now $((now + 1000))" >"$SNAP/$name.turn"
      fi
      touch "$SNAP/$name.done"
    done
    sleep 0.05
  done
}
answer_signals &
TURNER=$!

# The asctime text of a clock second, as row 1 of the displays shows it.
clock_text() { date -u -d "@$1" '+%a %b %e %H:%M:%S %Y'; }

# The downlinks sent from the turn to the end: consecutive ones differ by
# the Doppler's change in a second (under 200 Hz on this pass), never by a
# turn undone and done again (1000 Hz).
check_kept() {  # check_kept d|e|f LOG
  local turned bad
  [ -s "$SNAP/$1_turn.turn" ] || { fail "$1: the dial was not turned"; return; }
  turned=$(cut -d' ' -f2 "$SNAP/$1_turn.turn")
  bad=$(awk -v turned="$turned" '
    $2 == "rig" && $3 == "f" && $6 == turned { after = 1; last = turned; next }
    after && $2 == "rig" && $3 == "F" { d = $4 - last; if (d > 400 || d < -400) print last " -> " $4; last = $4 }
    END { if (!after) print "the turn was never read back" }' "$2")
  [ -z "$bad" ] || fail "$1: the turn undone: $(echo "$bad" | head -3 | tr '\n' ' ')"
  [ "$(awk -v t="$turned" '$2 == "rig" && $3 == "F" { n++ } END { print n + 0 }' "$2")" -ge 100 ] ||
    fail "$1: too few downlinks over the pass"
  grep -q ' rotor P ' "$2" || fail "$1: the rotor was never pointed"
}

# D: FO-29 passes 20:09:56 to 20:25:04. The epoch is accepted 5 s after
# its prompt opened: the display runs 5 s behind until n.
export KORMELIN_CLOCK=2018-01-21T20:11:00Z
export KORMELIN_LINK_LOG="$WORK/d.log"
run_kormelin "{wait Q = Quit}d{wait page key}4<Enter>{wait Edit date}{sleep 5}<Enter>{wait Subfunctions}a{sleep 1}T{wait Radio  down}{sleep 3}{snap d_behind}n{sleep 2}{signal d_now}{snap d_now}{sleep 20}{signal d_turn}{sleep 5}{snap d_turned}{sleep 820}{snap d_los}q{wait Q = Quit}q"
expect_eq "D status" "$STATUS" 0
expect_eq "D behind" "$(snap_row d_behind 24 | sed 's/ *$//')" "Display 5 s behind the clock, rotor and radio follow it: n = now"
expect_eq "D notice gone after n" "$(snap_row d_now 24 | tr -d ' ')" ""
expect_eq "D on the clock after n" "$(snap_text d_now 1 1 24)" "$(clock_text "$(cut -d' ' -f1 "$SNAP/d_now.signal")")"
expect_eq "D offset after the turn" "$(snap_row d_turned 23 | awk '{ for (i = 1; i <= NF; ++i) if ($i == "offset") print $(i + 1) }')" "+1000"
expect_eq "D offset at LOS" "$(snap_row d_los 23 | awk '{ for (i = 1; i <= NF; ++i) if ($i == "offset") print $(i + 1) }')" "+1000"
expect_eq "D satellite set" "$(snap_text d_los 9 23 7 | awk '{ print ($1 < 0) ? "set" : $1 }')" "set"
check_kept d d.log

# E: the pass from 21:55:24 to 22:09:08.
export KORMELIN_CLOCK=2018-01-21T21:56:00Z
export KORMELIN_LINK_LOG="$WORK/e.log"
run_kormelin "{wait Q = Quit}e{wait page key}4<Enter>{wait Edit date}{sleep 3}<Enter>{sleep 2}a{sleep 1}T{sleep 3}n{sleep 2}{signal e_now}{sleep 20}{signal e_turn}{sleep 800}q{wait Q = Quit}q"
expect_eq "E status" "$STATUS" 0
check_kept e e.log
# After n the rotor and the radio follow the clock: the commands' instants
# (the display clock's milliseconds) are the clock's, and the satellite's
# position then is the one for the clock. The clock at the signal bounds it.
now_ms=$(awk '{ print $1 * 1000 + $2 }' "$SNAP/e_now.signal")
[ "$(awk -v t="$now_ms" '$1 >= t' e.log | wc -l)" -gt 0 ] || fail "E: no link traffic after n"

# F: the pass from 18:25:43 to 18:36:30, FO-29 the group's only member.
export KORMELIN_CLOCK=2018-01-21T18:26:00Z
export KORMELIN_LINK_LOG="$WORK/f.log"
run_kormelin "{wait Q = Quit}f{wait Edit date}{sleep 4}<Enter>{wait FO-29}a{wait Priority or Single}P<Enter>{sleep 1}T{sleep 3}{snap f_behind}n{sleep 2}{signal f_now}{snap f_now}{sleep 20}{signal f_turn}{sleep 640}q{wait Q = Quit}q"
expect_eq "F status" "$STATUS" 0
expect_eq "F behind" "$(snap_row f_behind 24 | sed 's/ *$//')" "Display 4 s behind the clock, rotor and radio follow it: n = now"
expect_eq "F notice gone after n" "$(snap_row f_now 24 | tr -d ' ')" ""
check_kept f f.log

finish
