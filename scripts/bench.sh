#!/usr/bin/env bash
# Runs a benchmark under Wine on a private Xvfb display: bash scripts/bench.sh NAME [ARGS...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
name="${1:?usage: scripts/bench.sh capture [COUNT]}"
shift
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" --exe-only
export DISPLAY=:97 WINEPREFIX="$root/build/bench/wineprefix" WINEDEBUG=-all LANG=C.UTF-8
export TINTOVA_DESKTOP_DIR="$root/build/bench"
mkdir -p "$TINTOVA_DESKTOP_DIR"
trap 'bash "$root/tests/e2e/desktop.sh" stop' EXIT
bash "$root/tests/e2e/desktop.sh" start
case "$name" in
  capture) wine "$root/build/win/${name}_bench.exe" "$@" ;;
  *) echo "unknown benchmark: $name" >&2; exit 2 ;;
esac
