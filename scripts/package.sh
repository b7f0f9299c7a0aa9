#!/usr/bin/env bash
# Builds the Debian package from a release build (build/, or the directory
# KORMELIN_PACKAGE_BUILD names; prefix /usr) and
# checks it: the files it holds, its dependencies, and lintian (no errors;
# its warnings are listed). Prints how long the package took.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh package
build=${KORMELIN_PACKAGE_BUILD:-build}
start=$(date +%s)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKORMELIN_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)"
rm -f "$build"/kormelin_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/kormelin_*.deb)
echo "package: $deb, built in $(($(date +%s) - start)) s"

status=0
problem() { echo "package check failed: $*" >&2; status=1; }

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for f in bin/kormelin bin/kormelin-data bin/kormelin-report bin/kormelin-rotor bin/mapview \
         share/kormelin/qzmap.map share/kormelin/qzzoom.map share/kormelin/qz0.map share/kormelin/qz3.map \
         share/kormelin/qzz0.map share/kormelin/qzz3.map share/kormelin/qthfile share/kormelin/cityfile \
         share/kormelin/kepfile share/kormelin/station.txt share/kormelin/cities.csv share/kormelin/satellites.tle \
         share/kormelin/satellite_groups.csv share/man/man1/kormelin.1.gz share/man/man1/kormelin-data.1.gz \
         share/man/man1/kormelin-report.1.gz share/man/man1/kormelin-rotor.1.gz share/doc/kormelin/copyright \
         share/doc/kormelin/README.md share/doc/kormelin/docs/departures.md; do
  grep -qx "./usr/$f" <<<"$contents" || problem "no /usr/$f"
done
expect_field() {  # expect_field FIELD PATTERN
  local value
  value=$(dpkg-deb -f "$deb" "$1")
  grep -qE "$2" <<<"$value" || problem "$1 is [$value], expected $2"
}
expect_field Depends 'libncursesw6'
expect_field Depends 'libsdl2-2\.0-0'
expect_field Depends 'libpng16-16'
expect_field Suggests '^libhamlib-utils$'
expect_field Section '^hamradio$'
expect_field Description 'satellite tracking'
if dpkg-deb -f "$deb" Depends | grep -q hamlib; then problem "Hamlib must only be suggested"; fi

if command -v lintian >/dev/null; then
  report=$(lintian --allow-root --tag-display-limit 0 "$deb" 2>&1 || true)
  echo "lintian:"
  echo "${report:-  (nothing to report)}" | sed 's/^/  /'
  if grep -q '^E:' <<<"$report"; then problem "lintian reports errors"; fi
else
  problem "lintian is not installed (scripts/deps.sh installs it)"
fi
exit $status
