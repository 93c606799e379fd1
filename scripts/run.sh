#!/usr/bin/env bash
# Builds Tintova and starts it on the current X display: the native Linux
# program, or with TINTOVA_WINE=1 the Windows program under Wine. It installs
# only what that route needs (scripts/setup.sh --run or --run-wine). Without a
# display it starts a virtual one, takes a screenshot of the running window,
# and ends everything cleanly.
#
# TINTOVA_SCALE=150 (a percentage, 100 when unset) shows it at that display
# scale: on the virtual display (Xft.dpi) for the native program, in a Wine
# prefix of that scale (build/wineprefix-150) for the Windows one. On your
# own display the native program follows the desktop's scale.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
scale="${TINTOVA_SCALE:-100}"
if ! [[ "$scale" =~ ^[0-9]+$ ]] || ((scale < 100 || scale > 500)); then
  echo "TINTOVA_SCALE is a percentage from 100 to 500, e.g. 150" >&2
  exit 2
fi
wine_route=0
[ "${TINTOVA_WINE:-0}" = 1 ] && wine_route=1
dpi=$((96 * scale / 100))
# A length of the 96-DPI layout at this scale, rounded half up as Tintova does.
scaled() { echo $((($1 * dpi + 48) / 96)); }

# Whether the X display in DISPLAY answers, asked through Xlib itself, so
# that a desktop of one's own needs no X tools installed for the question.
display_answers() {
  [ -n "${DISPLAY:-}" ] || return 1
  python3 -c 'import ctypes, sys
xlib = ctypes.CDLL("libX11.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
sys.exit(0 if xlib.XOpenDisplay(None) else 1)' 2>/dev/null
}

# Only what this route runs: the native program's build, or tintova.exe's and
# Wine; Xvfb and its tools only where no display answers.
if ((wine_route)); then
  bash "$root/scripts/setup.sh" --run-wine
else
  bash "$root/scripts/setup.sh" --run
fi
has_display=0
display_answers && has_display=1
((has_display)) || bash "$root/scripts/setup.sh" --virtual-desktop
if ((wine_route)); then
  bash "$root/scripts/build.sh" --exe-only
  exe="$root/build/win/tintova.exe"
  export WINEDEBUG=-all
  default_prefix="$root/build/wineprefix"
  ((scale == 100)) || default_prefix="$root/build/wineprefix-$scale"
  export WINEPREFIX="${WINEPREFIX:-$default_prefix}"
else
  bash "$root/scripts/build.sh" --linux-only
  exe="$root/build/linux/tintova"
fi
prepare() {
  ((wine_route)) || return 0
  [ -d "$WINEPREFIX/drive_c" ] || echo "Creating the Wine prefix $WINEPREFIX (once)..."
  # Made, given its fonts and set to the scale as the tests' prefixes are.
  mkdir -p "$root/build/run"
  TINTOVA_TEST_DPI="$dpi" TINTOVA_DESKTOP_DIR="$root/build/run" \
    bash "$root/tests/e2e/desktop.sh" prepare
}
if ((has_display)); then
  prepare
  if ((wine_route)); then exec wine "$exe"; else exec "$exe"; fi
fi

# No display: a virtual one, a window manager, a screenshot, a clean end.
# A display number that no X server holds.
number=$((90 + RANDOM % 9))
for _ in $(seq 50); do
  [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ] || break
  number=$((number + 1))
done
display=":$number"
suffix=""
((scale == 100)) || suffix="-$scale"
((wine_route)) && suffix="-wine$suffix"
shot="$root/tintova-screenshot$suffix.png"
Xvfb "$display" -screen 0 1280x800x24 -noreset -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
cleanup() {
  ((wine_route)) && { wineserver -k 2>/dev/null || true; }
  kill "${program:-}" "${wm:-}" "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
xsetroot -solid '#6C7B8B' 2>/dev/null || true
# The desktop's scale, as a desktop session sets it for X11 programs.
((wine_route)) || echo "Xft.dpi: $dpi" | xrdb -merge
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break
  sleep 0.05
done
prepare
if ((wine_route)); then wine "$exe" & else "$exe" & fi
program=$!
window=""
for _ in $(seq 300); do
  window=$(xdotool search --name '^Tintova$' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.05
done
[ -n "$window" ] || { echo "Tintova's window did not appear" >&2; exit 1; }
# Wait for the first paint: the swatch (window pixel 64,32 at 100 %) is red at start.
left=$(scaled 193)
top=$(scaled 105)
probe="1x1+$((left + $(scaled 64)))+$((top + $(scaled 32)))"
for _ in $(seq 100); do
  convert x:root -crop "$probe" txt:- 2>/dev/null | grep -qi '#FF0000' && break
  sleep 0.05
done
# The window with a margin of the desktop around it.
margin=$(scaled 8)
import -window root -crop "$(($(scaled 138) + 2 * margin))x$(($(scaled 73) + 2 * margin))+$((left - margin))+$((top - margin))" "$shot"
# Closed as a user closes it: the window manager's close request.
wmctrl -i -c "$window"
status=0
wait "$program" || status=$?
program=""
echo "Tintova ran on a virtual display; its window is in $shot (exit status $status)."
exit "$status"
