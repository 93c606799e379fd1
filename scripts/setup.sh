#!/usr/bin/env bash
# Installs what building, running and testing Tintova need on Debian 12,
# and the packages named as arguments (what one benchmark needs and the tests
# do not), skipping what is already there. Needs root (or sudo).
set -euo pipefail

packages=(
  cmake g++ make pkg-config python3 googletest libgtest-dev libbenchmark-dev clang-format
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
  wine wine64 fonts-wine fonts-dejavu-core
  xvfb openbox xdotool xclip wmctrl x11-utils x11-xserver-utils imagemagick
  xserver-xorg-core xserver-xorg-video-dummy
  libx11-dev libxrandr-dev libxtst-dev libxfixes-dev libfontconfig-dev libfreetype-dev dpkg-dev
  libwayland-dev libwayland-bin wayland-protocols sway grim wl-clipboard
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
