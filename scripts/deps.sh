#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
# Usage: scripts/deps.sh [run|package|test]   (default test: everything)
#   run      building and running the program (scripts/run.sh)
#   package  that, and what builds and checks the Debian package
#   test     that, and the test and benchmark tools, sanitizer runtimes,
#            the astronomy libraries the tests compare with, and the locales
#            the tests run in
set -euo pipefail
kind=${1:-test}

run_packages=(
  g++ cmake make pkg-config
  libncurses-dev libsdl2-dev libpng-dev
  console-setup-linux
  libcurl4-openssl-dev nlohmann-json3-dev libpugixml-dev
  libhamlib-utils
  libcli11-dev libtomlplusplus-dev libsystemd-dev libcairo2-dev
)
package_packages=(dpkg-dev lintian man-db)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  tmux xvfb xauth xdotool imagemagick socat python3-skyfield python3-sgp4
  clang libclang-rt-14-dev
  locales poppler-utils
)

case "$kind" in
  run) packages=("${run_packages[@]}") ;;
  package) packages=("${run_packages[@]}" "${package_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${package_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [run|package|test]" >&2; exit 2 ;;
esac

# Locales the tests run the program in: one that writes a decimal comma, and
# one whose case rules differ from ASCII's. Built from the definitions that
# the package locales brings.
test_locales=(de_DE tr_TR)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q || true
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

[ "$kind" = test ] || exit 0
for lang in "${test_locales[@]}"; do
  # locale -a names them de_DE.utf8.
  if ! locale -a 2>/dev/null | grep -qix "$lang\.utf-\?8"; then
    echo "Generating the locale $lang.UTF-8"
    "${sudo_cmd[@]}" localedef -i "$lang" -f UTF-8 "$lang.UTF-8"
  fi
done
