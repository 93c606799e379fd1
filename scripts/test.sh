#!/usr/bin/env bash
# Installs what is missing, builds every build and runs every test through
# ctest: native unit tests (ASan, UBSan), the platform contract suite against
# the simulated desktop, against Win32 under Wine and against X11 (Xvfb and
# openbox), and the end-to-end tests of tintova.exe under Wine and of the
# native tintova, on private X displays (one and two monitors, 100 to 200 %),
# and the checks of the release zip and the Linux packages.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
ctest --test-dir "$root/build/native" --output-on-failure "$@"
