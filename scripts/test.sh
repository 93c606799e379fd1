#!/usr/bin/env bash
# Installs what is missing, builds both builds and runs every test through
# ctest: native unit tests (ASan, UBSan), the platform contract suite against
# the simulated desktop and against Win32 under Wine, and the end-to-end
# tests of tintova.exe under Wine on a private Xvfb display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
ctest --test-dir "$root/build/native" --output-on-failure "$@"
