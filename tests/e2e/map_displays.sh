#!/usr/bin/env bash
# Menu functions E and G through the real program, headless, on EGA and CGA:
# PNG snapshots of the map, the cross in the middle of the scrolling map,
# the keys, q back to the text menu, and a missing zoom map.
source "$(dirname "$0")/lib/harness.bash"
use_sample_data
DATA="$KORMELIN_BUILD/tools/kormelin-data"

png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }
# Rows of a region holding at least N white pixels: "row count" lines.
white_rows() {  # white_rows PNG WxH+X+Y N
  convert "$1" -crop "$2" +repage txt:- | awk -v n="$3" -F'[,:]' \
    '/#FFFFFF/ {c[$2]++} END {for (r in c) if (c[r] >= n) print r}' | sort -n
}
START_E="{wait Q = Quit}e{wait page key}1<Enter>{wait Edit date}<Home>21JAN2018 120000<Enter>"
START_G="{wait Q = Quit}g{wait Edit date}<Home>21JAN2018 120000<Enter>"

for adapter in EGA CGA; do
  sed "s/^graphics = .*/graphics = $adapter/" "$KORMELIN_SOURCE/data/station.txt" >station.txt
  "$DATA" station station.txt qthfile >/dev/null || fail "station file for $adapter"
  if [ $adapter = EGA ]; then size=640x350; region=40x308+300+14; arm=14; else size=320x200; region=20x156+150+10; arm=6; fi

  # E: the satellite's cross stays in the middle while the map scrolls;
  # every key of the display, then q back to the menu in text mode.
  run_kormelin "$START_E{sleep 3}{snap e_$adapter}z{sleep 2}{snap ez_$adapter}z{sleep 1}g{sleep 2}{snap eg_$adapter}g{sleep 1}ffffff{sleep 1}s{sleep 1}o{sleep 1}d{sleep 1}r{sleep 1}a{sleep 1}<Right>{sleep 2}{snap er_$adapter}<Left>{sleep 1} x{sleep 1}q{wait Q = Quit}{snap menu_$adapter}q"
  expect_eq "E $adapter status" "$STATUS" 0
  for shot in e ez eg er; do
    expect_eq "E $adapter $shot picture" "$(png_size "$SNAP/${shot}_$adapter.png" 2>/dev/null)" "$size"
  done
  [ -n "$(white_rows "$SNAP/e_$adapter.png" "$region" "$arm")" ] || fail "E $adapter: no cross arm in the middle"
  [ -n "$(white_rows "$SNAP/ez_$adapter.png" "$region" "$arm")" ] || fail "E $adapter zoomed: no cross arm in the middle"
  expect_eq "E $adapter back in the menu" "$(snap_text "menu_$adapter" 8 10 25)" "E = REAL TIME 1 SAT (Map)"

  # S: the selection menu in text mode, another satellite, then the map again.
  run_kormelin "$START_E{sleep 2}S{wait page key}{snap select_$adapter}2<Enter>{sleep 2}{snap e2_$adapter}q{wait Q = Quit}q"
  expect_eq "E $adapter S status" "$STATUS" 0
  [ -f "$SNAP/select_$adapter.txt" ] || fail "E $adapter: S did not show the selection menu"
  expect_eq "E $adapter after S" "$(png_size "$SNAP/e2_$adapter.png" 2>/dev/null)" "$size"

  # G: the group's crosses on the fixed map; space pauses and its key is
  # swallowed (the q), the next q returns to the menu.
  run_kormelin "$START_G{sleep 31}{snap g_$adapter} {sleep 1}q{sleep 4}{snap gp_$adapter}q{wait Q = Quit}{snap gmenu_$adapter}q"
  expect_eq "G $adapter status" "$STATUS" 0
  expect_eq "G $adapter picture" "$(png_size "$SNAP/g_$adapter.png" 2>/dev/null)" "$size"
  expect_eq "G $adapter went on after the pause" "$(png_size "$SNAP/gp_$adapter.png" 2>/dev/null)" "$size"
  expect_eq "G $adapter back in the menu" "$(snap_text "gmenu_$adapter" 10 10 27)" "G = REALTIME MULTISAT (Map)"
done

# EGA zoom files missing: the message names the file and the places looked
# in, then the menu again; the program goes on.
cp "$KORMELIN_BUILD/run/qthfile" qthfile
mkdir -p hidden && mv qzz1.map hidden/
run_kormelin "$START_E{sleep 2}z{wait map not found}{snap nozoom}x{wait Q = Quit}{snap nozoom_menu}q"
expect_eq "missing zoom status" "$STATUS" 0
grep -q "qzz1.map was looked for in the current directory" "$SNAP/nozoom.txt" || fail "missing zoom: file and places not named"
expect_eq "missing zoom back in the menu" "$(snap_text nozoom_menu 8 10 25)" "E = REAL TIME 1 SAT (Map)"
# A zoom file too short for the views is the same fault.
head -c 1000 hidden/qzz1.map >qzz1.map
run_kormelin "$START_E{sleep 2}z{wait map too short}x{wait Q = Quit}q"
expect_eq "short zoom status" "$STATUS" 0
mv hidden/qzz1.map qzz1.map
finish
