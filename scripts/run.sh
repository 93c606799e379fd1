#!/usr/bin/env bash
# Installs what is missing, builds tintova.exe and starts it under Wine on
# the current X display. Without a display it starts a virtual one, takes a
# screenshot of the running window, and ends everything cleanly.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" --exe-only
exe="$root/build/win/tintova.exe"

export WINEDEBUG=-all
export WINEPREFIX="${WINEPREFIX:-$root/build/wineprefix}"
prepare_prefix() {
  if [ ! -d "$WINEPREFIX/drive_c" ]; then
    echo "Creating the Wine prefix $WINEPREFIX (once)..."
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
  fi
  # Debian's Wine does not look in its own font folder: give the prefix the
  # fonts the window uses (MS Sans Serif, Fixedsys, Marlett).
  mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
  cp -n /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
}

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  prepare_prefix
  exec wine "$exe"
fi

# No display: a virtual one, a window manager, a screenshot, a clean end.
display=":$((90 + RANDOM % 9))"
shot="$root/tintova-screenshot.png"
Xvfb "$display" -screen 0 1280x800x24 -noreset -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
cleanup() {
  wineserver -k 2>/dev/null || true
  kill "${wm:-}" "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break
  sleep 0.05
done
prepare_prefix
wine "$exe" &
program=$!
window=""
for _ in $(seq 300); do
  window=$(xdotool search --name '^Tintova$' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.05
done
[ -n "$window" ] || { echo "Tintova's window did not appear" >&2; exit 1; }
# Wait for the first paint: the swatch (window pixel 64,32) is red at start.
for _ in $(seq 100); do
  convert x:root -crop 1x1+257+137 txt:- 2>/dev/null | grep -qi '#FF0000' && break
  sleep 0.05
done
import -window root -crop 300x200+143+55 "$shot"
wmctrl -i -c "$window"
status=0
wait "$program" || status=$?
echo "Tintova ran on a virtual display; its window is in $shot (exit status $status)."
exit "$status"
