#!/usr/bin/env bash
# Runs one benchmark: bash scripts/bench.sh NAME [ARGS...]; bench/README.md describes each.
# Those under Wine run on a private Xvfb display (:97, or $TINTOVA_BENCH_DISPLAY)
# that this script starts and ends.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: scripts/bench.sh capture|idle|soak|clipboard|drag|protocol|startup|native|size|text|memory|scale-memory|start-x11|drag-x11|protocol-x11 [ARGS...]"
name="${1:?$usage}"
shift

# The native benchmarks have a build of their own: optimised, without the tests' sanitizers.
build_native() {
  cmake -S "$root" -B "$root/build/bench-native" -DCMAKE_BUILD_TYPE=Release \
    -DTINTOVA_SANITIZE=OFF -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$root/build/bench-native" -j "$(nproc)" --target "$@"
}

start_desktop() {
  # TINTOVA_BENCH_DISPLAY lets checkouts on one machine measure side by side.
  export DISPLAY="${TINTOVA_BENCH_DISPLAY:-:97}" WINEPREFIX="$root/build/bench/wineprefix"
  export WINEDEBUG=-all LANG=C.UTF-8
  export TINTOVA_DESKTOP_DIR="$root/build/bench" TINTOVA_WIN_BUILD_DIR="$root/build/win"
  mkdir -p "$TINTOVA_DESKTOP_DIR"
  trap 'bash "$root/tests/e2e/desktop.sh" stop' EXIT
  bash "$root/tests/e2e/desktop.sh" start
}

# The native tintova as it is shipped: the release build, made for size.
native="$root/build/linux/tintova"

# The X comparisons: tintova.exe, the native tintova and the benchmark's own
# native targets built, the desktop started.
prepare_x11_comparison() {
  bash "$root/scripts/build.sh" --exe-only >/dev/null
  bash "$root/scripts/build.sh" --linux-only >/dev/null
  build_native "$@" >/dev/null
  start_desktop
}

# gpick, the native peer, runs with settings of its own, made afresh.
start_gpick_settings() {
  export XDG_CONFIG_HOME="$root/build/bench/gpick-config"
  rm -rf "$XDG_CONFIG_HOME"
  mkdir -p "$XDG_CONFIG_HOME"
}

# The protocol counts read X traffic through xtrace, the text probes compare
# with Xft, and the X11 build is weighed and timed beside gpick; the tests
# need none of them.
extra_packages=()
case "$name" in
  protocol | protocol-x11) extra_packages=(xtrace) ;;
  text) extra_packages=(libxft-dev) ;;
  memory | drag-x11) extra_packages=(gpick) ;;
esac
bash "$root/scripts/setup.sh" "${extra_packages[@]}"
case "$name" in
  clipboard)
    # clipboard [COPIES] [READERS] [REST_MS] [PICKS] [REV]: the picks also with tintova.exe of
    # REV when named.
    bash "$root/scripts/build.sh" --exe-only
    exes=(tintova.exe)
    if [ -n "${5:-}" ]; then exes+=("$(bash "$root/scripts/baseline.sh" "$5")"); fi
    build_native clipboard_picks >/dev/null
    start_desktop
    # X clients reading the clipboard every 20 to 50 ms, as clipboard
    # managers on the desktop do; each read makes Wine open the clipboard.
    readers=()
    for _ in 1 2 3 4; do
      (while :; do
        xclip -o -selection clipboard >/dev/null 2>&1 || true
        sleep "0.0$((RANDOM % 31 + 20))"
      done) &
      readers+=($!)
    done
    trap 'kill "${readers[@]}" 2>/dev/null; bash "$root/tests/e2e/desktop.sh" stop' EXIT
    echo "X clipboard readers running: ${#readers[@]}"
    wine "$root/build/win/clipboard_bench.exe" "${@:1:3}"
    # Picks of the real program, with a copy after each, under the same readers.
    "$root/build/bench-native/clipboard_picks" "${4:-300}" "${exes[@]}"
    ;;
  capture | idle | soak)
    bash "$root/scripts/build.sh" --exe-only
    start_desktop
    wine "$root/build/win/${name}_bench.exe" "$@"
    ;;
  drag)
    # drag [MOVES] [REV]: the current build beside tintova.exe of REV (default HEAD~1).
    bash "$root/scripts/build.sh" --exe-only
    baseline=$(bash "$root/scripts/baseline.sh" "${2:-HEAD~1}")
    build_native drag_latency >/dev/null
    start_desktop
    "$root/build/bench-native/drag_latency" "${1:-1000}" tintova.exe "$baseline"
    ;;
  memory)
    # memory [ROUNDS]: the native tintova, tintova.exe with Wine's processes, gpick.
    prepare_x11_comparison memory_compare
    start_gpick_settings
    "$root/build/bench-native/memory_compare" "${1:-5}" "$native" tintova.exe gpick
    ;;
  scale-memory)
    # scale-memory [PROGRAM]: the native tintova's RSS at the start and after Xft.dpi goes to
    # 9999 and back to 96 while it runs, on a private Xvfb without a window manager.
    bash "$root/scripts/build.sh" --linux-only >/dev/null
    program="${1:-$native}"
    export DISPLAY="${TINTOVA_BENCH_DISPLAY:-:97}"
    Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill "${tintova:-}" "$xvfb" 2>/dev/null || true' EXIT
    # Polls a command every 0.1 s, at most 10 s.
    until_true() { for _ in $(seq 100); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done; return 1; }
    until_true xdpyinfo
    "$program" &
    tintova=$!
    width_is() {
      local id
      id=$(xdotool search --name '^Tintova$' | head -1) || return 1
      [ "$(xwininfo -id "$id" | awk '/Width:/ {print $2}')" = "$1" ]
    }
    rss() { awk '/VmRSS/ {print $2 " kB"}' "/proc/$tintova/status"; }
    until_true width_is 138
    echo "at 96 DPI: $(rss)"
    echo 'Xft.dpi: 9999' | xrdb -merge
    until_true width_is 690 || echo "(the window did not reach 690 px at Xft.dpi 9999)"
    echo "at Xft.dpi 9999: $(rss), $(xwininfo -id "$(xdotool search --name '^Tintova$' | head -1)" | awk '/Width:/ {print $2}') px wide"
    echo 'Xft.dpi: 96' | xrdb -merge
    until_true width_is 138
    echo "back at 96 DPI: $(rss)"
    ;;
  start-x11)
    # start-x11 [RUNS]: the native tintova against a bare X window that draws
    # one line with XDrawString (the reference), the same window drawing the
    # line as the native build draws it, and tintova.exe (warm).
    prepare_x11_comparison startup_latency text_probe_core text_probe_tintova
    "$root/build/bench-native/startup_latency" x11 "${1:-20}" "$native" \
      "$root/build/bench-native/text_probe_core" "$root/build/bench-native/text_probe_tintova" \
      tintova.exe
    ;;
  drag-x11)
    # drag-x11 [MOVES]: the native tintova, tintova.exe and gpick's zoomed view.
    prepare_x11_comparison drag_latency
    start_gpick_settings
    "$root/build/bench-native/drag_latency" "${1:-1000}" "$native" tintova.exe gpick
    ;;
  protocol-x11)
    # protocol-x11 [MOVES]: the native tintova, then tintova.exe.
    prepare_x11_comparison protocol_count
    "$root/build/bench-native/protocol_count" "${1:-300}" "$native" tintova.exe
    ;;
  protocol)
    # protocol [MOVES] [REV]: the current build, and tintova.exe of REV when named.
    bash "$root/scripts/build.sh" --exe-only
    exes=(tintova.exe)
    if [ -n "${2:-}" ]; then exes+=("$(bash "$root/scripts/baseline.sh" "$2")"); fi
    build_native protocol_count >/dev/null
    start_desktop
    "$root/build/bench-native/protocol_count" "${1:-300}" "${exes[@]}"
    ;;
  startup)
    bash "$root/scripts/build.sh" --exe-only
    build_native startup_latency >/dev/null
    start_desktop
    "$root/build/bench-native/startup_latency" "$@"
    ;;
  text)
    # text [RUNS]: one line of text in a minimal X window, six ways, at 96
    # and 192 DPI (what Tintova's own way draws depends on the scale).
    probes=(none core table freetype tintova xft)
    build_native text_probe_run glyph_table_size "${probes[@]/#/text_probe_}" >/dev/null
    "$root/build/bench-native/glyph_table_size"
    start_desktop
    for dpi in 96 192; do
      echo "TINTOVA_PROBE_DPI=$dpi"
      TINTOVA_PROBE_DPI=$dpi "$root/build/bench-native/text_probe_run" "${1:-40}" \
        "${probes[@]/#/$root/build/bench-native/text_probe_}"
    done
    ;;
  native)
    build_native capture_native
    "$root/build/bench-native/capture_native" "$@"
    ;;
  size)
    bash "$root/scripts/build.sh" --exe-only >/dev/null
    exe="$root/build/win/tintova.exe"
    bytes=$(stat -c %s "$exe")
    target=$((300 * 1024))
    symbols=$(x86_64-w64-mingw32-nm "$exe" 2>&1 | grep -c -v "no symbols" || true)
    echo "tintova.exe: $bytes bytes; symbols left: $symbols"
    x86_64-w64-mingw32-size "$exe"
    # The native binary as the packages ship it: the release build (size-optimised), stripped.
    bash "$root/scripts/build.sh" --linux-only >/dev/null
    released="$root/build/linux/tintova"
    strip -o "$released.stripped" "$released"
    native_bytes=$(stat -c %s "$released.stripped")
    echo "tintova (native, stripped): $native_bytes bytes"
    size "$released.stripped"
    # Judged on bytes: 300 KB with a byte over it is over.
    status=0
    if ((bytes <= target)); then
      echo "tintova.exe: target of $target bytes (300 KB): met, $((target - bytes)) bytes to spare"
    else
      echo "tintova.exe: target of $target bytes (300 KB): MISSED by $((bytes - target)) bytes"
      status=1
    fi
    # The one native binary holds both Linux backends, X11 and Wayland.
    native_target=$((250 * 1024))
    if ((native_bytes <= native_target)); then
      echo "tintova: target of $native_target bytes (250 KB): met, $((native_target - native_bytes)) bytes to spare"
    else
      echo "tintova: target of $native_target bytes (250 KB): MISSED by $((native_bytes - native_target)) bytes"
      status=1
    fi
    exit "$status"
    ;;
  *)
    echo "$usage" >&2
    exit 2
    ;;
esac
