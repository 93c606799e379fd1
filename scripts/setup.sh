#!/usr/bin/env bash
# Installs what Tintova needs on Debian 12, by route, skipping what is already
# there. Needs root (or sudo).
#
#   setup.sh [PACKAGE...]       everything: all builds, the tests, the package
#                               checks, and the packages named (what one
#                               benchmark needs and the tests do not)
#   setup.sh --run              building and running the native program
#   setup.sh --run-wine         the same for tintova.exe under Wine
#   setup.sh --virtual-desktop  a desktop of its own where there is no display
#   setup.sh --list ...         prints the packages of the route, installs nothing
set -euo pipefail

# The native program: the compiler, CMake, the X and Wayland development
# files, fontconfig and FreeType, Python (which draws the icons at build time),
# and the faces it draws with: Wine's free Tahoma and "MS Sans Serif", DejaVu
# where a face is missing.
native=(
  cmake g++ make pkg-config python3
  libx11-dev libxrandr-dev libwayland-dev libwayland-bin wayland-protocols libxkbcommon-dev
  libfontconfig-dev libfreetype-dev fonts-wine fonts-dejavu-core
)
# Where no display answers, run.sh shows the program on Xvfb with openbox,
# drives it with the X tools and takes a screenshot with ImageMagick.
virtual_desktop=(xvfb openbox imagemagick x11-utils x11-xserver-utils xdotool wmctrl)
# tintova.exe: the cross compiler and Wine; the mingw build configures the
# Win32 contract tests beside the program, from GoogleTest's sources.
wine=(g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine wine64 googletest)
# The tests: GoogleTest, Google Benchmark, the format check, the end-to-end
# desktops' tools (a second, two-monitor X server, XTest, XFixes, the
# clipboard), and the package checks (dpkg's tools, lintian, the menu entry's
# and the AppStream file's validators).
tests=(
  libgtest-dev libbenchmark-dev clang-format xclip xserver-xorg-core xserver-xorg-video-dummy
  libxtst-dev libxfixes-dev dpkg-dev lintian desktop-file-utils appstream
  sway grim wl-clipboard
)

list=0
route=all
while (($#)); do
  case "$1" in
    --list) list=1 ;;
    --run | --run-wine | --virtual-desktop) route=${1#--} ;;
    -*)
      echo "usage: setup.sh [--list] [--run|--run-wine|--virtual-desktop] [PACKAGE...]" >&2
      exit 2
      ;;
    *) break ;;
  esac
  shift
done
case "$route" in
  run) packages=("${native[@]}") ;;
  run-wine) packages=("${native[@]}" "${wine[@]}") ;;
  virtual-desktop) packages=("${virtual_desktop[@]}") ;;
  all) packages=("${native[@]}" "${virtual_desktop[@]}" "${wine[@]}" "${tests[@]}" "$@") ;;
esac
if ((list)); then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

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
