#!/usr/bin/env bash
# The map files, the EGA zoom planes included, are found wherever the
# program looks for them; where none has a file, E, G and a station write
# name the file and the places looked in and go back to the menu.
source "$(dirname "$0")/lib/harness.bash"
use_sample_data
mkdir -p shared
mv ./*.map shared/
START_E="{wait Q = Quit}e{wait page key}1<Enter>{wait Edit date}<Home>21JAN2018 120000<Enter>"
START_G="{wait Q = Quit}g{wait Edit date}<Home>21JAN2018 120000<Enter>"

# Every map file in KORMELIN_DATA_DIR only: the world map and the zoom.
KORMELIN_DATA_DIR="$WORK/shared" run_kormelin "$START_E{sleep 2}{snap world}z{sleep 2}{snap zoom}q{wait Q = Quit}q"
expect_eq "shared maps status" "$STATUS" 0
[ -f "$SNAP/world.png" ] && [ -f "$SNAP/zoom.png" ] || fail "the maps in KORMELIN_DATA_DIR were not shown"
cmp -s "$SNAP/world.png" "$SNAP/zoom.png" && fail "z did not zoom"

# No map file anywhere: a message naming the file and the places, a key,
# the menu; the program then goes on (another function, Q ends with 0).
places="the current directory, $WORK/shared/none (KORMELIN_DATA_DIR)"
export KORMELIN_DATA_DIR="$WORK/shared/none"
run_kormelin "$START_E{wait map not found}{snap e_missing}x{wait Q = Quit}{snap e_menu}$START_G{wait map not found}{snap g_missing}x{wait Q = Quit}q"
expect_eq "E and G missing maps status" "$STATUS" 0
for shot in e_missing g_missing; do
  text=$(sed -n 1,25p "$SNAP/$shot.txt" | tr -s ' \n' '  ')
  case "$text" in
    *"map not found: qz0.map was looked for in $places"*) ;;
    *) fail "$shot: file and places not named: $text" ;;
  esac
done
expect_eq "E: back in the menu" "$(snap_text e_menu 8 10 25)" "E = REAL TIME 1 SAT (Map)"

# A station write reads the maps again: the message, then the menu.
run_kormelin "{wait Q = Quit}N{wait Call/Name:}<Ins>{wait map not found}{snap n_missing}x{wait Q = Quit}{snap n_menu}q"
expect_eq "station write status" "$STATUS" 0
grep -q "qz0.map was looked for" "$SNAP/n_missing.txt" || fail "station write: file not named"
expect_eq "station write: back in the menu" "$(snap_text n_menu 8 10 25)" "E = REAL TIME 1 SAT (Map)"
finish
