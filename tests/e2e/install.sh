#!/usr/bin/env bash
# Installed like a Linux program: `cmake --install` into a temporary prefix,
# a first start in an empty directory, a station directory made with
# `kormelin-data init` (no map files in it), the main menu there and a map
# screen drawn from the installed map files.
source "$(dirname "$0")/lib/harness.bash"
unset KORMELIN_DATA_DIR
PREFIX="$WORK/prefix"
cmake --install "$KORMELIN_BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 || fail "cmake --install: $(tail -5 "$WORK/install.log")"

# Width and height of a PNG from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }

expect_eq "installed files" "$(cd "$PREFIX" && find . -type f -not -path './share/doc/kormelin/docs/*' | sort)" "$(cat <<'LIST'
./bin/kormelin
./bin/kormelin-data
./bin/kormelin-report
./bin/kormelin-rotor
./bin/kormelin-station
./bin/mapview
./lib/systemd/system/kormelin-station.service
./share/doc/kormelin/README.md
./share/doc/kormelin/changelog.Debian.gz
./share/doc/kormelin/copyright
./share/doc/kormelin/station.toml
./share/kormelin/cities.csv
./share/kormelin/cityfile
./share/kormelin/kepfile
./share/kormelin/kepfile.omm.csv
./share/kormelin/landmask.txt
./share/kormelin/qthfile
./share/kormelin/qz0.map
./share/kormelin/qz1.map
./share/kormelin/qz2.map
./share/kormelin/qz3.map
./share/kormelin/qzmap.map
./share/kormelin/qzz0.map
./share/kormelin/qzz1.map
./share/kormelin/qzz2.map
./share/kormelin/qzz3.map
./share/kormelin/qzzoom.map
./share/kormelin/satellite_groups.csv
./share/kormelin/satellites.tle
./share/kormelin/station.txt
./share/man/man1/kormelin-data.1.gz
./share/man/man1/kormelin-report.1.gz
./share/man/man1/kormelin-rotor.1.gz
./share/man/man1/kormelin-station.1.gz
./share/man/man1/kormelin.1.gz
./share/man/man1/mapview.1.gz
LIST
)"
# The station's unit is hardened and enabled by nobody; its example
# configuration is one the program takes.
unit="$PREFIX/lib/systemd/system/kormelin-station.service"
for line in ProtectSystem=strict StateDirectory=kormelin NoNewPrivileges=yes PrivateTmp=yes \
  'RestrictAddressFamilies=AF_INET AF_INET6 AF_UNIX' Type=notify; do
  grep -qxF "$line" "$unit" || fail "the unit lacks $line"
done
mkdir "$WORK/unattended"
cp "$PREFIX/share/doc/kormelin/station.toml" "$PREFIX/share/kormelin/qthfile" "$PREFIX/share/kormelin/kepfile" \
  "$PREFIX/share/kormelin/kepfile.omm.csv" "$WORK/unattended/"
"$PREFIX/bin/kormelin-station" plan --config "$WORK/unattended/station.toml" --epoch 2018-01-21T12:00:00Z \
  >"$WORK/unattended/plan.txt" 2>&1 || fail "the example configuration: $(head -3 "$WORK/unattended/plan.txt")"
grep -q '^work NOAA 19 ' "$WORK/unattended/plan.txt" || fail "the example's plan: $(head -3 "$WORK/unattended/plan.txt")"

for f in "$KORMELIN_BUILD"/run/*.map; do
  cmp -s "$f" "$PREFIX/share/kormelin/$(basename "$f")" || fail "installed $(basename "$f") differs from the built one"
done
grep -q "GNU Lesser General Public License, version 3" "$PREFIX/share/doc/kormelin/copyright" || fail "no GSHHG licence note"

# The documents beside the installed README are those of the source tree,
# and every relative link of the installed README and of those documents
# (pictures too) leads to an installed file.
doc="$PREFIX/share/doc/kormelin"
expect_eq "installed documents" "$(cd "$doc/docs" && find . -type f | sort)" \
  "$(cd "$KORMELIN_SOURCE/docs" && find . -type f \( -name '*.md' -o -name '*.png' \) -not -path './man/*' | sort)"
links=0
while IFS= read -r page; do
  while IFS= read -r target; do
    case "$target" in ''|\#*|*://*|mailto:*) continue ;; esac
    links=$((links + 1))
    [ -e "$(dirname "$page")/${target%%#*}" ] || fail "${page#"$doc"/} links to $target, which is not installed"
  done < <(grep -oE '\]\([^) ]+' "$page" | sed 's/^](//')
done < <(find "$doc" -name '*.md')
[ "$links" -ge 10 ] || fail "too few links found in the installed documents: $links"

# A first start in an empty directory: the classic message and status 1,
# then one line on how to begin.
mkdir "$WORK/empty" && cd "$WORK/empty"
KORMELIN_KEYS=q "$PREFIX/bin/kormelin" >"$WORK/out" 2>"$WORK/err"
expect_eq "first start status" "$?" 1
expect_eq "first start message" "$(sed -n 1p "$WORK/err")" "qth file selected not found: qthfile: No such file or directory"
expect_eq "first start hint" "$(sed -n 2p "$WORK/err")" "To begin here: kormelin-data init --call CALL --lat 51.48N --lon 0.01W --height 45 (see man kormelin-data), or copy qthfile, cityfile and kepfile from $PREFIX/share/kormelin"
expect_eq "first start lines" "$(wc -l <"$WORK/err")" 2

# A station directory from the installed samples: the three data files and
# the element sets' companion, no maps.
"$PREFIX/bin/kormelin-data" init "$WORK/station" --call G0ABC --lat 51.48N --lon 0.01W --height 45 >"$WORK/out" 2>"$WORK/err" \
  || fail "kormelin-data init: $(cat "$WORK/err")"
expect_eq "station files" "$(ls "$WORK/station" | tr '\n' ' ')" "cityfile kepfile kepfile.omm.csv qthfile "
cd "$WORK/station"

# kormelin starts there and shows the main menu.
KORMELIN_KEYS="{wait Q = Quit}{snap menu}q" "$PREFIX/bin/kormelin" >"$WORK/out" 2>"$WORK/err"
expect_eq "menu status" "$?" 0
expect_eq "banner" "$(snap_text menu 2 29 20)" "OBRA's KORMELIN 5.02"
expect_eq "entry A" "$(snap_text menu 4 10 12)" "A = SCHEDULE"

# The map screen, drawn from the installed map files.
KORMELIN_KEYS='{snap map}<Esc>x' "$PREFIX/bin/mapview" --show ega . >"$WORK/keys" 2>"$WORK/err"
expect_eq "map status" "$?" 0
expect_eq "map keys" "$(tail -1 "$WORK/keys")" "keys: 27"
[ -f "$SNAP/map.png" ] && expect_eq "map snapshot" "$(png_size "$SNAP/map.png")" "640x350" \
  || fail "no map snapshot: $(cat "$WORK/err")"
# The same screens as with the map files in the directory itself.
"$PREFIX/bin/mapview" --held cga . "$WORK/installed" || fail "mapview --held with installed maps"
mkdir "$WORK/copied" && cp "$WORK/station"/* "$KORMELIN_BUILD"/run/*.map "$WORK/copied/"
"$PREFIX/bin/mapview" --held cga "$WORK/copied" "$WORK/copied" || fail "mapview --held with copied maps"
for image in screen world zoom; do
  cmp -s "$WORK/installed-$image.png" "$WORK/copied-$image.png" || fail "CGA $image differs with installed maps"
done
expect_eq "no maps copied" "$(ls "$WORK/station" | grep -c '\.map$')" 0

# Where there is no installation (the build tree), a missing map names the
# places looked in: the current directory, KORMELIN_DATA_DIR, share/kormelin.
KORMELIN_DATA_DIR="$WORK/nowhere" "$KORMELIN_BUILD/tools/mapview" --held ega . "$WORK/x" >"$WORK/out" 2>&1
expect_eq "missing map status" "$?" 1
expect_eq "missing map" "$(cat "$WORK/out")" "$(printf 'map not found\nqz0.map was looked for in the current directory, %s (KORMELIN_DATA_DIR), %s' \
  "$WORK/nowhere" "$(cd "$KORMELIN_BUILD" && pwd -P)/share/kormelin")"

finish
