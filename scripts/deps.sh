#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  libncurses-dev libsdl2-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  console-setup-linux
  libhamlib-utils
  tmux xvfb xauth xdotool imagemagick socat python3-skyfield python3-sgp4
  libcurl4-openssl-dev nlohmann-json3-dev libpugixml-dev
  clang libclang-rt-14-dev
  dpkg-dev lintian man-db
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q || true
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
