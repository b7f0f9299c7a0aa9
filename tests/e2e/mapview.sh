#!/usr/bin/env bash
# mapview renders every map file, and the map screens as the program sets
# them up, to PNG pictures of the right sizes; the headless front-end
# snapshots a graphics mode as PNG.
source "$(dirname "$0")/lib/harness.bash"
use_sample_data
MAPVIEW="$KORMELIN_BUILD/tools/mapview"

# Width and height of a PNG from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }

while read -r file size; do
  "$MAPVIEW" "$file" "$WORK/out.png" || fail "mapview $file failed"
  expect_eq "$file picture" "$(png_size "$WORK/out.png")" "$size"
done <<'LIST'
qzmap.map 320x200
qzzoom.map 640x360
qz0.map 640x310
qz3.map 640x310
qzz1.map 1280x702
LIST

"$MAPVIEW" --held cga . "$WORK/cga" || fail "mapview --held cga failed"
expect_eq "CGA screen" "$(png_size "$WORK/cga-screen.png")" "320x200"
expect_eq "CGA world image" "$(png_size "$WORK/cga-world.png")" "320x157"
expect_eq "CGA zoom image" "$(png_size "$WORK/cga-zoom.png")" "640x362"
"$MAPVIEW" --held ega . "$WORK/ega" || fail "mapview --held ega failed"
expect_eq "EGA screen" "$(png_size "$WORK/ega-screen.png")" "640x350"
expect_eq "EGA world image" "$(png_size "$WORK/ega-world.png")" "640x310"

# Headless: a snapshot of a graphics mode is a PNG of the picture.
KORMELIN_KEYS='{snap map}<Esc>x' "$MAPVIEW" --show ega . >"$WORK/keys" 2>"$WORK/err"
expect_eq "headless keys" "$(tail -1 "$WORK/keys")" "keys: 27"
[ -f "$SNAP/map.png" ] && expect_eq "headless snapshot" "$(png_size "$SNAP/map.png")" "640x350" \
  || fail "no PNG snapshot: $(ls "$SNAP") $(cat "$WORK/err")"

"$MAPVIEW" nothing.map "$WORK/x.png" 2>/dev/null && fail "a wrong file name was accepted"
finish
