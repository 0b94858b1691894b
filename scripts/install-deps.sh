#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need, asking apt-get only for what is missing.
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config ccache
          libsdl2-dev libgles-dev libegl-dev libasound2-dev libx11-dev libstb-dev
          libgtest-dev libgmock-dev libbenchmark-dev
          xvfb xauth libgl1-mesa-dri zenity)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
