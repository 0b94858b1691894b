#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need, asking apt-get only for what is missing.
# With --fuzz it also installs clang and its sanitizer runtimes, for scripts/fuzz.sh and
# scripts/sanitize.sh.
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config ccache
          libsdl2-dev libgles-dev libegl-dev libasound2-dev libx11-dev libstb-dev
          libgtest-dev libgmock-dev libbenchmark-dev
          xvfb xauth libgl1-mesa-dri zenity strace)
[ "${1:-}" = "--fuzz" ] && packages+=(clang libclang-rt-14-dev)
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
