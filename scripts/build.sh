#!/usr/bin/env bash
# Builds the builds: tintova.exe with mingw-w64 (build/win), the Linux
# program for X11 desktops as it is released (build/linux) and the native
# build with the tests (build/native, sanitizers on).
#   --exe-only    only tintova.exe
#   --linux-only  only the Linux program
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
build_win() {
  cmake -S "$root" -B "$root/build/win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$root/build/win" -j "$jobs"
}
build_linux() {
  cmake -S "$root" -B "$root/build/linux" -DCMAKE_BUILD_TYPE=MinSizeRel -DTINTOVA_SANITIZE=OFF \
    -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$root/build/linux" -j "$jobs" --target tintova tintova_package_files
}
case "${1:-}" in
  --exe-only) build_win ;;
  --linux-only) build_linux ;;
  *)
    build_win
    build_linux
    cmake -S "$root" -B "$root/build/native" -DCMAKE_BUILD_TYPE=Debug \
      -DTINTOVA_WIN_BUILD_DIR="$root/build/win" -DTINTOVA_LINUX_BUILD_DIR="$root/build/linux" >/dev/null
    cmake --build "$root/build/native" -j "$jobs"
    ;;
esac
