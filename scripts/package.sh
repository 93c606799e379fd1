#!/usr/bin/env bash
# Installs what is missing, builds both products and packs the releases:
# for Windows users Tintova-<version>-win64.zip (the program, a README and
# the licence); for Linux users a Debian package and a .tar.gz (the program,
# its menu entry, its icon, a README and the licence). Prints where they are.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" --exe-only >/dev/null
bash "$root/scripts/build.sh" --linux-only >/dev/null
out="$root/build/package"
rm -f "$out"/Tintova-*-win64.zip "$out"/tintova_*.deb "$out"/tintova-*-linux-*.tar.gz
cpack --config "$root/build/win/CPackConfig.cmake" -B "$out" >/dev/null
cpack --config "$root/build/linux/CPackConfig.cmake" -B "$out" >/dev/null
ls "$out"/Tintova-*-win64.zip "$out"/tintova_*.deb "$out"/tintova-*-linux-*.tar.gz
