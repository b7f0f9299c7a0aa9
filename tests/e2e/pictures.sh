#!/usr/bin/env bash
# kormelin-report's pictures read back by real readers: the sky plot's AOS
# and LOS marks where the pass's azimuth and elevation project (PNG), one
# track from AOS to LOS and the marks (SVG), a page per pass (PDF), the
# pass's times those of the schedule, and the timeline; bad requests refused.
source "$(dirname "$0")/lib/harness.bash"
require_tools python3 pdftoppm
use_sample_data
REPORT="$KORMELIN_BUILD/tools/kormelin-report"
CHECK="$KORMELIN_SOURCE/tests/e2e/lib/picture_check.py"
EPOCH='21JAN2018 120000'

# The fields of a pass line: AOS az el, LOS az el.
angles() { awk '{ print $6, $8, $20, $22 }' <<< "$1"; }

# near WHAT HHMMSS HHMMSS: the two times of day within 10 s.
near() {
  local a=$((10#${2:0:2} * 3600 + 10#${2:2:2} * 60 + 10#${2:4:2})) b=$((10#${3:0:2} * 3600 + 10#${3:2:2} * 60 + 10#${3:4:2}))
  [ $((a > b ? a - b : b - a)) -le 10 ] || fail "$1: $2 and $3 are more than 10 s apart"
}

# A high pass over the station with a turn round past north, and a low one.
for sat in 'NOAA 19' 'ISS (ZARYA)'; do
  line=$("$REPORT" skyplot --sat "$sat" --epoch "$EPOCH" --out plot.png 2>err.txt)
  expect_eq "$sat: status" "$?" 0
  expect_eq "$sat: one pass line" "$(wc -l <<< "$line")" 1
  expect_eq "$sat: line names the file" "$(cut -d' ' -f1 <<< "$line")" plot.png
  # shellcheck disable=SC2046
  out=$(python3 "$CHECK" png plot.png $(angles "$line")) || fail "$sat png: $out"
  "$REPORT" skyplot --sat "$sat" --epoch "$EPOCH" --out plot.svg >svg.txt 2>err.txt
  expect_eq "$sat: svg status" "$?" 0
  expect_eq "$sat: same pass in svg" "$(cut -d' ' -f2- svg.txt)" "$(cut -d' ' -f2- <<< "$line")"
  # shellcheck disable=SC2046
  out=$(python3 "$CHECK" svg plot.svg $(angles "$line")) || fail "$sat svg: $out"
  # The schedule finds the same AOS and LOS (its crossing search within 10 s).
  sched=$("$REPORT" schedule --sat "$sat" --epoch "$EPOCH" --lines 1)
  near "$sat: AOS as the schedule's" "$(awk '{ print $4 }' <<< "$line" | tr -d :)" "$(cut -c10-15 <<< "$sched")"
  near "$sat: LOS as the schedule's" "$(awk '{ print $18 }' <<< "$line" | tr -d :)" "$(cut -c31-36 <<< "$sched")"
done

# Three passes: three PDF pages, or three numbered pictures.
"$REPORT" skyplot --sat 'NOAA 19' --epoch "$EPOCH" --passes 3 --route 0:450 --out passes.pdf >pdf.txt 2>err.txt
expect_eq "pdf status" "$?" 0
expect_eq "pdf lines" "$(wc -l <pdf.txt)" 3
pdftoppm -r 30 -png passes.pdf page
expect_eq "pdf pages" "$(ls page-*.png | wc -l)" 3
expect_eq "pdf page size" "$(python3 "$CHECK" size page-1.png)" "300 334"
"$REPORT" skyplot --sat 'NOAA 19' --epoch "$EPOCH" --passes 3 --out pass.png >png.txt 2>err.txt
expect_eq "numbered pictures" "$(cut -d' ' -f1 png.txt | tr '\n' ' ')" "pass-1.png pass-2.png pass-3.png "
expect_eq "numbered = pages" "$(cut -d' ' -f2- png.txt)" "$(cut -d' ' -f2- pdf.txt)"
expect_eq "passes in order" "$(cut -d' ' -f2- png.txt | sort -k3,3 -k4,4)" "$(cut -d' ' -f2- png.txt)"
# shellcheck disable=SC2046
out=$(python3 "$CHECK" png pass-3.png $(angles "$(sed -n 3p png.txt)")) || fail "third pass png: $out"
[ -e pass.png ] && fail "an unnumbered picture beside the numbered ones"

# The route and the mask draw beside the pass, not over its marks.
printf '# trees to the west\n0 2\n90 4.5\n270 25 # the house\n' >mask.txt
line=$("$REPORT" skyplot --sat 'NOAA 19' --epoch "$EPOCH" --route 0:360 --mask mask.txt --out route.png 2>err.txt)
expect_eq "route status" "$?" 0
# shellcheck disable=SC2046
out=$(python3 "$CHECK" png route.png $(angles "$line")) || fail "route png: $out"

# The timeline: one row per satellite.
"$REPORT" timeline --sat 'NOAA 19,ISS (ZARYA),AO-85' --epoch "$EPOCH" --hours 24 --out day.png >day.txt 2>err.txt
expect_eq "timeline status" "$?" 0
expect_eq "timeline size" "$(python3 "$CHECK" size day.png)" "1200 250"
expect_eq "timeline rows" "$(cut -d' ' -f1-2 day.txt | sort -u | wc -l)" 3
"$REPORT" timeline --group A --epoch "$EPOCH" --hours 6 --out day.svg >/dev/null 2>err.txt
expect_eq "timeline svg status" "$?" 0
python3 -c "import sys, xml.etree.ElementTree as E; E.parse(sys.argv[1])" day.svg || fail "timeline svg does not parse"

# Refusals: the status, a reason, and no file.
refused() {  # refused WHAT STATUS REASON ARGS...
  local what=$1 status=$2 reason=$3; shift 3
  rm -f refused.*
  "$REPORT" "$@" >out.txt 2>err.txt
  expect_eq "$what: status" "$?" "$status"
  grep -qF -- "$reason" err.txt || fail "$what: no '$reason' in: $(cat err.txt)"
  [ -n "$(ls refused.* 2>/dev/null)" ] && fail "$what: a file was left"
}
refused "extension" 2 ".png, .svg or .pdf" skyplot --sat 1 --epoch "$EPOCH" --out refused.jpg
refused "route" 2 "LOW:HIGH" skyplot --sat 1 --epoch "$EPOCH" --route 450:0 --out refused.png
refused "passes" 2 "--passes needs" skyplot --sat 1 --epoch "$EPOCH" --passes 0 --out refused.png
refused "two satellites" 2 "one satellite" skyplot --sat 1,2 --epoch "$EPOCH" --out refused.png
refused "hours" 2 "--hours needs" timeline --sat 1 --epoch "$EPOCH" --hours nan --out refused.png
printf '0 5\n90 high\n' >bad_mask.txt
refused "mask" 1 "bad_mask.txt: line 2" skyplot --sat 1 --epoch "$EPOCH" --mask bad_mask.txt --out refused.png
refused "missing mask" 1 "cannot read the horizon mask" skyplot --sat 1 --epoch "$EPOCH" --mask nothing.txt --out refused.png
refused "endless mask" 1 "too large for a horizon mask" skyplot --sat 1 --epoch "$EPOCH" --mask /dev/zero --out refused.png
refused "geostationary" 1 "geostationary" skyplot --sat 'GOES 16' --epoch "$EPOCH" --out refused.png
refused "never rises" 1 "never rises" skyplot --sat LAPAN-A2 --epoch "$EPOCH" --out refused.png
refused "unwritable" 1 "cannot write" skyplot --sat 1 --epoch "$EPOCH" --out nowhere/refused.png
finish
