#!/usr/bin/env bash
# Makes the README's pictures from the sample data into docs/pictures/: the
# main menu and E's map from the real program run headless (its snapshots),
# a sky plot and a timeline from kormelin-report.
# Usage: scripts/make_pictures.sh [BUILD_DIR]   (default: build)
# Needs the sample data and map files built (the default targets) and the
# console fonts (console-setup-linux) for the text screen.
set -euo pipefail
SOURCE=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$SOURCE/build}" && pwd)
OUT="$SOURCE/docs/pictures"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$OUT" "$WORK/snap"
cp "$BUILD/run/qthfile" "$BUILD/run/cityfile" "$BUILD/run/kepfile" "$WORK/"
cp "$BUILD"/run/*.map "$WORK/" 2>/dev/null || { echo "no map files in $BUILD/run: build the map_files target" >&2; exit 1; }
cd "$WORK"
export KORMELIN_FRONTEND=headless KORMELIN_SNAPSHOTS="$WORK/snap" TZ=UTC LSAN_OPTIONS=detect_leaks=0
EPOCH='21JAN2018 120000'

# The main menu, and E's map a few seconds into the display.
KORMELIN_CLOCK=2018-01-21T12:00:00Z KORMELIN_KEYS='{wait Q = Quit}{snap menu}q' "$BUILD/kormelin" >/dev/null
KORMELIN_CLOCK=2018-01-21T12:00:00Z KORMELIN_KEYS="{wait Q = Quit}e{wait page key}1<Enter>{wait Edit date}<Home>$EPOCH<Enter>{sleep 3}{snap map}q{wait Q = Quit}q" \
  "$BUILD/kormelin" >/dev/null
python3 "$SOURCE/scripts/text_screen_png.py" snap/menu.txt "$OUT/main_menu.png"
cp snap/map.png "$OUT/map.png"

# A pass of the ISS near the zenith with a rotator of 0 to 360 degrees, and a day of the group's passes.
"$BUILD/tools/kormelin-report" skyplot --sat ISS --epoch '21JAN2018 234000' --route 0:360 --out "$OUT/skyplot.png" 2>/dev/null >/dev/null
"$BUILD/tools/kormelin-report" timeline --group A --epoch "$EPOCH" --hours 12 --out "$OUT/timeline.png" >/dev/null 2>&1
ls -l "$OUT"
