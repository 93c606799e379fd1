#!/usr/bin/env bash
# Builds both builds: tintova.exe with mingw-w64 (build/win) and the native
# build with the tests (build/native).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
cmake -S "$root" -B "$root/build/win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/win" -j "$jobs"
if [ "${1:-}" != "--exe-only" ]; then
  cmake -S "$root" -B "$root/build/native" -DCMAKE_BUILD_TYPE=Debug \
    -DTINTOVA_WIN_BUILD_DIR="$root/build/win" >/dev/null
  cmake --build "$root/build/native" -j "$jobs"
fi
