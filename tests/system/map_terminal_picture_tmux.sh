#!/usr/bin/env bash
# E and G in an 80 x 25 terminal without a display: the satellite's mark
# (in G every member's) lies within one cell of where its sub-satellite point
# projects, the data line of row 25 reads as text, land and sea are
# background colours; on an 8-colour terminal without Unicode (TERM=xterm,
# LANG=C) the picture keeps its colours and its text.
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../e2e/lib/harness.bash"
use_sample_data
source "$HERE/../e2e/lib/tmux.bash"
CELLS="/usr/bin/python3 $HERE/lib/pane_cells.py"

start_in() {  # start_in TERM LANG
  new_tmux_server
  tm new-session -d -s k -x 80 -y 25 \
    "cd '$WORK' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER TERM=$1 LANG=$2 KORMELIN_CLOCK=2018-01-21T12:00:00Z ASAN_OPTIONS=detect_leaks=0 '$KORMELIN_BIN'; echo EXITED=\$?; sleep 30"
}
capture() { tm capture-pane -p -e -N -t k >"$WORK/pane.txt"; }
row_text() { capture; $CELLS text "$WORK/pane.txt" "$1"; }
# The data line: az/el, lng/lat, height/range/phase/mode ...
DATA_LINE='^ *-?[0-9]+/ *-?[0-9]+ +-?[0-9]+/ *-?[0-9]+ +[0-9]+/ *[0-9]+/ *[0-9]+/'
wait_data_line() {
  for _ in $(seq 1 100); do [[ "$(row_text 25)" =~ $DATA_LINE ]] && return 0; sleep 0.1; done
  fail "$1: no data line as text on row 25: [$(row_text 25)]"; return 1
}
# Terminal cell (row col, from 0) of an EGA map position: 8 x 14 pixels a cell.
ega_cell() {  # ega_cell LNG LAT SCROLLS
  /usr/bin/python3 - "$@" <<'PY'
import math, sys
lng, lat, scrolls = float(sys.argv[1]), float(sys.argv[2]), sys.argv[3] == "1"
xm = (540.0 - lng) - 360.0 * math.floor((540.0 - lng) / 360.0)
column = int(xm * 1.7777777777777777)
if scrolls:  # E keeps the satellite in the middle: the map scrolls by bytes
    column -= 8 * ((column >> 3) - 40)
row = int((90.0 - lat) * 1.71111111111) + 14
print(row // 14, column // 8)
PY
}
lng_lat() { sed -E 's#^ *-?[0-9]+/ *-?[0-9]+ +(-?[0-9]+)/ *(-?[0-9]+).*#\1 \2#' <<<"$1"; }

# ---- E at 80 x 25, 256 colours, Unicode
start_in tmux-256color C.UTF-8
wait_for "Q = Quit" 20
tm send-keys -t k e
wait_for "page key" 10
tm send-keys -t k 1 Enter
wait_for "Edit date" 10
tm send-keys -t k Enter
wait_data_line E && sleep 1.5
line=$(row_text 25)
heading=$(row_text 24)
[[ "$heading" == *"Az/ El    Lng/Lat   Height/Range"* ]] || fail "E: heading not text: [$heading]"
[[ "$(row_text 1)" == ISS* ]] || fail "E: satellite name not text: [$(row_text 1)]"
read -r lng lat <<<"$(lng_lat "$line")"
read -r r c <<<"$(ega_cell "$lng" "$lat" 1)"
marks=$($CELLS ega-mark "$WORK/pane.txt" "$r" "$c" | grep -E 'fg 15 ')
[ -n "$marks" ] || fail "E: no white mark near row $r column $c (lng $lng lat $lat)"
backs=$($CELLS backgrounds "$WORK/pane.txt")
grep -qE '^1 [0-9]{3,}' <<<"$backs" || fail "E: no sea (blue background): $backs"
grep -qE '^2 [0-9]{2,}' <<<"$backs" || fail "E: no land (green background): $backs"
braille=$($CELLS braille "$WORK/pane.txt")
[ "$braille" -gt 20 ] || fail "E: only $braille braille cells (footprint, terminator)"
tm send-keys -t k q
wait_for "Q = Quit" 10

# ---- G: every member's cross where its sub-satellite point projects
tm send-keys -t k g
wait_for "Edit date" 10
tm send-keys -t k Enter
wait_data_line G
declare -A seen
for _ in $(seq 1 40); do
  line=$(row_text 25)
  name=$(row_text 1 | cut -c1-16 | sed 's/ *$//')
  [[ "$line" =~ $DATA_LINE ]] && [ -n "$name" ] && seen[$name]=$(lng_lat "$line")
  [ "${#seen[@]}" -ge 3 ] && break
  sleep 0.5
done
[ "${#seen[@]}" -ge 3 ] || fail "G: fewer than 3 members seen: ${!seen[*]}"
# The crosses stay on the map; the one on view flashes: look a few times.
for name in "${!seen[@]}"; do
  read -r r c <<<"$(ega_cell ${seen[$name]} 0)"
  ok=""
  for _ in 1 2 3 4 5; do
    capture
    [ -n "$($CELLS ega-mark "$WORK/pane.txt" "$r" "$c")" ] && { ok=1; break; }
    sleep 0.15
  done
  [ -n "$ok" ] || fail "G: no cross for $name near row $r column $c (${seen[$name]})"
done
tm send-keys -t k q
wait_for "Q = Quit" 10
tm send-keys -t k q
wait_for "EXITED=0" 10

# ---- 8 colours, no Unicode: colours and text stay, marks are ASCII
start_in xterm C
wait_for "Q = Quit" 20
tm send-keys -t k e
wait_for "page key" 10
tm send-keys -t k 1 Enter
wait_for "Edit date" 10
tm send-keys -t k Enter
wait_data_line "E on xterm"
capture
backs=$($CELLS backgrounds "$WORK/pane.txt")
grep -qE '^1 [0-9]{3,}' <<<"$backs" || fail "xterm: no sea (blue background): $backs"
grep -qE '^2 [0-9]{2,}' <<<"$backs" || fail "xterm: no land (green background): $backs"
[[ "$(row_text 24)" == *"Az/ El    Lng/Lat"* ]] || fail "xterm: heading not text"
[ "$($CELLS braille "$WORK/pane.txt")" -eq 0 ] || fail "xterm with LANG=C: braille in the picture"
read -r lng lat <<<"$(lng_lat "$(row_text 25)")"
read -r r c <<<"$(ega_cell "$lng" "$lat" 1)"
[ -n "$($CELLS ega-mark "$WORK/pane.txt" "$r" "$c")" ] || fail "xterm: no mark near row $r column $c"
tm send-keys -t k q
wait_for "Q = Quit" 10
tm send-keys -t k q
wait_for "EXITED=0" 10
finish
