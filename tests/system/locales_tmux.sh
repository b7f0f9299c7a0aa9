#!/usr/bin/env bash
# The program in a real terminal (tmux) and its tools under a locale that
# writes a decimal comma (de_DE) and one whose case rules are not ASCII's
# (tr_TR): the status panel and the station form show decimal points and
# the form takes its own latitude back, a report's dump file holds the same
# lines as kormelin-report, the tools print and send the same bytes as in
# the C locale, and a lower-case i still opens menu I.
source "$(dirname "$0")/../e2e/lib/harness.bash"
use_sample_data
require_tools rotctld
source "$(dirname "$0")/../e2e/lib/tmux.bash"
ROTCTLD=
trap 'tm kill-server 2>/dev/null; [ -n "$ROTCTLD" ] && { kill $ROTCTLD 2>/dev/null; wait $ROTCTLD 2>/dev/null; }; rm -rf "$WORK"' EXIT
REPORT="$KORMELIN_BUILD/tools/kormelin-report"
ROTOR_TOOL="$KORMELIN_BUILD/tools/kormelin-rotor"
DATA_TOOL="$KORMELIN_BUILD/tools/kormelin-data"

# locale_vars VAR LANG: sets VAR to the variables that run a program in
# LANG.UTF-8. scripts/deps.sh generates the locales; where that has not run,
# the locale is built here from the system's definitions (LOCPATH keeps
# C.UTF-8 within reach). Skipped only when the locale cannot be had at all.
locale_vars() {
  local lang=$2
  if locale -a 2>/dev/null | grep -qix "$lang\.utf-\?8"; then
    printf -v "$1" '%s' "LC_ALL=$lang.UTF-8"
    return
  fi
  if command -v localedef >/dev/null 2>&1 && [ -e "/usr/share/i18n/locales/$lang" ]; then
    mkdir -p "$WORK/locales"
    localedef -i "$lang" -f UTF-8 "$WORK/locales/$lang.UTF-8" >/dev/null 2>&1
    if [ -e "$WORK/locales/$lang.UTF-8/LC_NUMERIC" ]; then
      printf -v "$1" '%s' "LOCPATH=$WORK/locales:/usr/lib/locale LC_ALL=$lang.UTF-8"
      return
    fi
  fi
  echo "skipped: the locale $lang.UTF-8 is missing and cannot be built (scripts/deps.sh makes it)"
  exit 77
}
locale_vars DE de_DE
locale_vars TR tr_TR
# The locale really writes a decimal comma, or this test would show nothing.
expect_eq "the locale's own numbers" "$(env $DE /usr/bin/printf '%.1f' 1.5)" "1,5"

# --- The program in the decimal-comma locale. ---
start_program_in_tmux "$DE"
wait_for "Q = Quit" 20 || finish
panel=$(tm capture-pane -p -t k | grep -E '^(Az|El) :')
[ "$(grep -c . <<<"$panel")" -eq 4 ] || fail "status panel rows: [$panel]"
grep -q ',' <<<"$panel" && fail "decimal comma on the status panel: [$panel]"
grep -qE '^Az : +[0-9]+\.[0-9]{3} ' <<<"$panel" || fail "status panel azimuth: [$panel]"

# Equator crossings (menu I) to the dump file: decimal points, and the same
# lines as kormelin-report's.
tm send-keys -t k i
wait_for "page key" 10 || finish
tm send-keys -t k 1 Enter
wait_for "Edit date" 10 || finish
tm send-keys -t k Home '21JAN2018 120000F' Enter
wait_for "Q=RETURN" 120 || finish
tm send-keys -t k q
wait_for "Q = Quit" 10 || finish
lines=$(($(wc -l <eqxapo.dmp) - 2))
[ "$lines" -ge 10 ] || fail "dump holds $lines lines"
grep -q ',' eqxapo.dmp && fail "decimal comma in the dump: $(grep -m1 ',' eqxapo.dmp)"
expect_eq "longitude with a point" "$(sed -n 3p eqxapo.dmp | awk '{print $4}' | grep -cE '^[0-9]+\.[0-9]$')" 1
env $DE "$REPORT" eqx --sat 1 --epoch '21JAN2018 120000' --lines "$lines" >report.txt
expect_eq "report = dump" "$(od -c report.txt)" "$(tail -n +3 eqxapo.dmp | od -c)"

# The station form shows the latitude with a point and takes a new one.
tm send-keys -t k N
wait_for "QTH Data Editor" 5 || finish
wait_for "51.476900" 5
tm send-keys -t k Down 40.7128 Enter IC
wait_for "Q = Quit" 10 || finish
tm capture-pane -p -t k | grep -q "error in latitude" && fail "the form refused its latitude"
expect_eq "latitude written" "$(/usr/bin/python3 -c "
import struct; print(struct.unpack('<d', open('qthfile', 'rb').read()[12:20])[0])")" "40.7128"

tm send-keys -t k q
wait_for "EXITED=0" 10

# --- The tools print the same bytes in both locales. ---
same_in_both() {  # same_in_both WHAT COMMAND...
  local what=$1 c d
  shift
  c=$(LC_ALL=C "$@" 2>&1)
  d=$(env $DE "$@" 2>&1)
  expect_eq "$what under de_DE" "$d" "$c"
}
same_in_both "kormelin-data show" "$DATA_TOOL" show qth qthfile
"$DATA_TOOL" show qth qthfile | grep -q '40\.7128' || fail "kormelin-data show: $("$DATA_TOOL" show qth qthfile)"
same_in_both "kormelin-report track" "$REPORT" track --sat 1 --epoch '21JAN2018 190500' --step 0.5 --lines 6
same_in_both "kormelin-rotor plan" "$ROTOR_TOOL" plan --sat 1 --epoch '21JAN2018 190000'

# A rotor command reaches a real rotctld: the angles read from the command
# line, sent as whole degrees.
free_port() { /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
PORT=$(free_port)
rotctld -m 1 -T 127.0.0.1 -t "$PORT" >rotctld.log 2>&1 &
ROTCTLD=$!
export KORMELIN_ROTOR=127.0.0.1:$PORT
for _ in $(seq 50); do (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null && break; sleep 0.1; done
expect_eq "point under de_DE" "$(env $DE "$ROTOR_TOOL" point 12.4 7.6 2>&1)" "sent P 12 7"
position() {  # the daemon's "p" as "AZ EL" in whole degrees
  exec 3<>"/dev/tcp/127.0.0.1/$PORT"
  printf 'p\n' >&3
  local az el
  read -r -t 2 az <&3; read -r -t 2 el <&3
  exec 3>&-
  LC_ALL=C printf '%.0f %.0f\n' "$az" "$el"
}
for _ in $(seq 60); do got=$(position); [ "$got" = "12 7" ] && break; sleep 0.5; done
expect_eq "rotator position" "$got" "12 7"

# --- A lower-case i opens menu I in a Turkish terminal. ---
new_tmux_server
start_program_in_tmux "$TR"
wait_for "Q = Quit" 20 || finish
tm send-keys -t k i
wait_for "Satellite Selection Menu" 10
tm send-keys -t k Escape
finish
