#!/usr/bin/env bash
# Installs what is missing, builds tintova.exe (build/win) and packs the
# release for Windows users, Tintova-<version>-win64.zip (the program, a
# README and the licence), then prints where the zip is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" --exe-only >/dev/null
out="$root/build/package"
rm -f "$out"/Tintova-*-win64.zip
cpack --config "$root/build/win/CPackConfig.cmake" -B "$out" >/dev/null
ls "$out"/Tintova-*-win64.zip
