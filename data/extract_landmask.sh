#!/bin/sh
# Regenerates landmask.txt, the land/water raster that mkmaps draws the map
# files from. Needs GMT with the GSHHG shorelines (Debian: gmt, gmt-gshhg-low);
# the build itself needs neither.
#
# Grid: 3600 x 1800 cells of 0.1 degree, cell-centred, rows from 90N down to
# 90S, columns from 180W eastwards; geodetic latitude. Land (islands in lakes
# included) is 1, ocean and lakes are 0.
# Format: a header line "landmask 3600 1800 0.1", then one line per row with
# the run lengths of alternating water and land cells, starting with water
# (a row starting with land begins with a run of 0).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
gmt grdlandmask -Rd -I0.1 -r -Dl -N0/1/0/1/0 -Gmask.nc --GMT_HISTORY=false
gmt grd2xyz mask.nc -ZTLa --GMT_HISTORY=false |
awk -v W=3600 '
BEGIN { print "landmask 3600 1800 0.1" }
{
    v = ($1 + 0 > 0.5) ? 1 : 0
    if (col == 0) { line = ""; cur = 0; n = 0 }
    if (v == cur) n++
    else { line = line (line == "" ? "" : " ") n; cur = v; n = 1 }
    col++
    if (col == W) { print line (line == "" ? "" : " ") n; col = 0 }
}' > "$here/landmask.txt.new"
mv "$here/landmask.txt.new" "$here/landmask.txt"
