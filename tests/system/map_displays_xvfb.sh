#!/bin/bash
# E and G with a display (Xvfb): the terminal front-end shows each map in an
# SDL window, keys reach the program from the window, q closes the window and
# the text menu is back in the terminal. KORMELIN_SCREENSHOTS names a
# directory that receives the window's screenshots, KORMELIN_CPU_REPORT a
# file for the idle figures.
set -u
: "${KORMELIN_BUILD:?set by ctest}"
: "${KORMELIN_BIN:?set by ctest}"
source "$(dirname "$0")/../e2e/lib/require.bash"
source "$(dirname "$0")/../e2e/lib/xvfb.bash"
# The session scripts below use its window helpers too.
export KORMELIN_TEST_LIB="$(cd "$(dirname "$0")/../e2e/lib" && pwd)"
require_tools Xvfb xdotool tmux import convert compare identify
WORK=$(mktemp -d)
trap 'stop_xvfb; rm -rf "$WORK"' EXIT
cp "$KORMELIN_BUILD"/run/* "$WORK/"

cat >"$WORK/session.sh" <<'SESSION'
set -u
source "$KORMELIN_TEST_LIB/xvfb.bash"
cd "$1"
sock="$1/tmux.sock"
tm() { tmux -S "$sock" "$@"; }
trap 'tm kill-server 2>/dev/null' EXIT
# On a failure the program is asked to end too: it says at its end why a
# display gave no window.
fail() {
  echo "FAIL: $*"
  tm capture-pane -p -t k | head -30
  tm send-keys -t k q; sleep 1; tm send-keys -t k q; sleep 2
  tm capture-pane -p -t k | grep -A2 -E "^kormelin:"
  exit 1
}
wait_text() {
  for _ in $(seq 1 100); do tm capture-pane -p -t k | grep -qF "$1" && return 0; sleep 0.1; done
  fail "terminal never showed [$1]"
}
cpu_percent() {
  local pid ticks0 ticks1 hz
  pid=$(cat k.pid)
  hz=$(getconf CLK_TCK)
  ticks0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep "$1"
  ticks1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  echo $(( (ticks1 - ticks0) * 100 * 100 / (hz * $1) ))
}
percent() { echo "$(($1 / 100)).$(printf %02d $(($1 % 100)))%"; }
# Screenshots are taken when the window shows what is looked for, not after
# a fixed wait: colour_pixels PNG RRGGBB counts a colour's pixels.
colour_pixels() { convert "$1" -format %c histogram:info:- | grep -i "#$2" | awk '{print $1+0}' | head -1; }
map_shown() { [ "$(colour_pixels "$1" 00AA00)" -gt 20000 ] 2>/dev/null; }
footprint_shown() { map_shown "$1" && [ "$(colour_pixels "$1" FFFF55)" -gt 50 ] 2>/dev/null; }
# The zoomed map differs from the whole world in most of its pixels; the
# moving satellite alone changes a few hundred.
zoomed() { map_shown "$1" && [ "$(compare -metric AE e.png "$1" null: 2>&1 | awk '{printf "%d", $1}')" -gt 30000 ] 2>/dev/null; }
# shot_until NAME CONDITION: screenshots of the window into NAME.png until
# CONDITION NAME.png holds (at most 30 s).
shot_until() {
  for _ in $(seq 150); do
    import -window "$wid" "$1.png" 2>/dev/null && "$2" "$1.png" && return 0
    sleep 0.2
  done
  fail "$1: the window never showed what $2 looks for"
}
window_gone() {
  for _ in $(seq 100); do
    xdotool search --classname '^kormelin$' >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "$1: window still open in text mode"
}
tm new-session -d -s k -x 80 -y 25 \
  "cd '$1' && DISPLAY='$DISPLAY' TERM=tmux-256color LANG=C.UTF-8 KORMELIN_FRONTEND=terminal KORMELIN_CLOCK=2018-01-21T12:00:00Z ASAN_OPTIONS=detect_leaks=0 bash -c 'echo \$\$ >k.pid; exec \"\$0\"' '$2'; echo EXITED=\$?; sleep 30"
wait_text "Q = Quit"

# E in the window; z and z again typed into the window; q from the window.
tm send-keys -t k e
wait_text "page key"
tm send-keys -t k 1 Enter
wait_text "Edit date"
tm send-keys -t k Enter
wid=$(find_window --classname '^kormelin$')
[ -n "$wid" ] || fail "E: no window"
shot_until e footprint_shown
e_cpu=$(cpu_percent 5)
focus_window "$wid"
xdotool key z
shot_until ez zoomed
xdotool key z q
wait_text "Q = Quit"
window_gone E

# G in the window; q from the terminal this time.
tm send-keys -t k g
wait_text "Edit date"
tm send-keys -t k Enter
wid=$(find_window --classname '^kormelin$')
[ -n "$wid" ] || fail "G: no window"
shot_until g map_shown
g_cpu=$(cpu_percent 6)
tm send-keys -t k q
wait_text "Q = Quit"
window_gone G
tm capture-pane -p -t k | grep -q "E = REAL TIME 1 SAT (Map)" || fail "menu not back in the terminal"
tm send-keys -t k q
for _ in $(seq 1 50); do tm capture-pane -p -t k | grep -q EXITED && break; sleep 0.1; done
tm capture-pane -p -t k | grep -q "EXITED=0" || fail "did not end cleanly"
echo "E window: $(percent "$e_cpu") G window: $(percent "$g_cpu")" >cpu.txt
[ "$e_cpu" -lt 1000 ] || fail "E uses $(percent "$e_cpu") of a core"
[ "$g_cpu" -lt 1000 ] || fail "G uses $(percent "$g_cpu") of a core"
echo "session ok"
SESSION

FAILURES=0
start_xvfb "$WORK" || exit 1
if ! timeout 180 bash "$WORK/session.sh" "$WORK" "$KORMELIN_BIN"; then
  FAILURES=1
fi
stop_xvfb
# The window shows the EGA map (the sample station's adapter) as the PC's
# monitor did, 4:3, with the land's green, E with its yellow footprint.
for shot in e ez g; do
  [ -f "$WORK/$shot.png" ] || { echo "FAIL: no screenshot $shot"; FAILURES=$((FAILURES + 1)); continue; }
  size=$(identify -format '%w %h' "$WORK/$shot.png")
  read -r w h <<<"$size"
  if [ $((w * 3)) -ne $((h * 4)) ]; then echo "FAIL: $shot window $w x $h is not a 4:3 screen"; FAILURES=$((FAILURES + 1)); fi
  land=$(convert "$WORK/$shot.png" -format %c histogram:info:- | grep -i "#00AA00" | awk '{print $1+0}' | head -1)
  [ "${land:-0}" -gt 20000 ] || { echo "FAIL: $shot shows no map"; FAILURES=$((FAILURES + 1)); }
done
yellow=$(convert "$WORK/e.png" -format %c histogram:info:- | grep -i "#FFFF55" | awk '{print $1+0}' | head -1)
[ "${yellow:-0}" -gt 50 ] || { echo "FAIL: no footprint in E"; FAILURES=$((FAILURES + 1)); }
cat "$WORK/cpu.txt" 2>/dev/null
[ -n "${KORMELIN_CPU_REPORT:-}" ] && cat "$WORK/cpu.txt" >>"$KORMELIN_CPU_REPORT" 2>/dev/null
if [ -n "${KORMELIN_SCREENSHOTS:-}" ]; then cp "$WORK"/e.png "$WORK"/ez.png "$WORK"/g.png "$KORMELIN_SCREENSHOTS"/ 2>/dev/null; fi
[ "$FAILURES" -eq 0 ] && echo "map displays in a window: ok"
exit "$FAILURES"
