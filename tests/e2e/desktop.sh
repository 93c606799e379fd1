#!/usr/bin/env bash
# The private desktop of the end-to-end tests: an X server on $DISPLAY, openbox on it and a Wine
# prefix of its own. ctest runs `desktop.sh start` before the tests that need it and `desktop.sh
# stop` after them. Both are idempotent: `start` first clears whatever a crashed run left behind,
# and `stop` succeeds when nothing is running. Without WINEPREFIX the desktop has no Wine: the
# native build's tests need none.
#
# Two layouts (TINTOVA_DESKTOP_LAYOUT):
# - `single` (the default): Xvfb with one 1280 x 800 screen.
# - `two-monitors`: Xorg with the dummy video driver and two 1024 x 768 monitors in an L, which
#   Wine reports as the primary monitor at (0,0)-(1024,768) and a second one at
#   (-1024,-300)-(0,468); X coordinates are Wine's plus (1024, 300). Xvfb cannot show monitors
#   at negative coordinates.
#
# The tests at other display scales use prefixes of their own on the same X server: `desktop.sh
# prefix` makes (once) and starts one, at the DPI in TINTOVA_TEST_DPI, and `desktop.sh prefix-stop`
# ends its Wine processes. `desktop.sh prepare` only makes the prefix (once) and sets its scale,
# for a program run by hand. Native X11 programs take the scale from the X server instead:
# `desktop.sh run COMMAND...` sets Xft.dpi in the root's resources to TINTOVA_TEST_DPI (at 96 DPI
# it removes it, as on a bare X server), runs the command and removes it again.
#
# TINTOVA_DESKTOP_DEPTH (24 when unset) gives the `single` layout's Xvfb another depth (16, 30).
#
# Environment: DISPLAY (e.g. :91), WINEPREFIX (unset: no Wine), TINTOVA_DESKTOP_DIR (a scratch
# folder for pids and logs); TINTOVA_TEST_DPI (96 when unset); WINEDEBUG and LANG as the tests use
# them.
set -euo pipefail

: "${DISPLAY:?DISPLAY must name the test display, e.g. :91}"
: "${TINTOVA_DESKTOP_DIR:?TINTOVA_DESKTOP_DIR must name a scratch folder}"
export DISPLAY
with_wine=false
if [[ -n "${WINEPREFIX:-}" ]]; then
  with_wine=true
  export WINEPREFIX
fi
export WINEDEBUG="${WINEDEBUG:--all}"
layout="${TINTOVA_DESKTOP_LAYOUT:-single}"

display_number="${DISPLAY#:}"
display_number="${display_number%%.*}"
lock_file="/tmp/.X${display_number}-lock"
socket_file="/tmp/.X11-unix/X${display_number}"
state_dir="$TINTOVA_DESKTOP_DIR"
xvfb_pid_file="$state_dir/xvfb.pid"
xorg_pid_file="$state_dir/xorg.pid"
openbox_pid_file="$state_dir/openbox.pid"

log() { echo "desktop.sh: $*" >&2; }

# Polls a command every 0.1 s for at most $1 tenths of a second.
poll() {
  local tries="$1"
  shift
  local i
  for ((i = 0; i < tries; i++)); do
    if "$@" >/dev/null 2>&1; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}

is_alive() { [[ -n "$1" ]] && kill -0 "$1" 2>/dev/null; }

# The pid in a pid file, if the file names a live process whose command is $2.
recorded_pid() {
  local file="$1" command="$2" pid
  [[ -f "$file" ]] || return 1
  pid="$(tr -dc '0-9' <"$file")"
  is_alive "$pid" || return 1
  [[ "$(cat "/proc/$pid/comm" 2>/dev/null)" == "$command" ]] || return 1
  echo "$pid"
}

# Ends a process: TERM, a bounded wait, then KILL.
end_process() {
  local pid="$1"
  is_alive "$pid" || return 0
  kill -TERM "$pid" 2>/dev/null || true
  if ! poll 50 bash -c "! kill -0 $pid"; then
    kill -KILL "$pid" 2>/dev/null || true
    poll 20 bash -c "! kill -0 $pid" || log "process $pid did not end"
  fi
}

# Runs a Wine command with its output in the log. NOTE: Wine's background processes
# (wineserver, services.exe, explorer.exe) inherit the standard output and error of whatever
# started them and outlive it; ctest waits for its pipes to close, so none of them may get them.
wine_quietly() {
  "$@" </dev/null >>"$state_dir/wine.log" 2>&1
}

end_wine() {
  # `wineserver -k` ends every Wine process of the prefix; it fails harmlessly when no server
  # runs for it.
  if $with_wine && [[ -d "$WINEPREFIX" ]]; then
    mkdir -p "$state_dir"
    wine_quietly timeout 20 wineserver -k || true
    wine_quietly timeout 20 wineserver -w || true
  fi
}

stop_desktop() {
  end_wine
  local pid
  if pid="$(recorded_pid "$openbox_pid_file" openbox)"; then
    end_process "$pid"
  fi
  rm -f "$openbox_pid_file"
  if pid="$(recorded_pid "$xvfb_pid_file" Xvfb)"; then
    end_process "$pid"
  fi
  rm -f "$xvfb_pid_file"
  if pid="$(recorded_pid "$xorg_pid_file" Xorg)"; then
    end_process "$pid"
  fi
  rm -f "$xorg_pid_file"
  # A server that ran from another folder, or whose pid file is gone, still holds the display.
  if [[ -f "$lock_file" ]]; then
    pid="$(tr -dc '0-9' <"$lock_file")"
    if is_alive "$pid"; then
      log "ending the stale X server $pid on $DISPLAY"
      end_process "$pid"
    fi
    rm -f "$lock_file"
  fi
  rm -f "$socket_file"
}

start_xvfb() {
  mkdir -p "$state_dir"
  # NOTE: -noreset keeps the server (and its root contents) when the last client leaves; a
  # 24-bit screen makes Wine report 32 bpp, so colours read back exactly.
  setsid Xvfb "$DISPLAY" -screen 0 "1280x800x${TINTOVA_DESKTOP_DEPTH:-24}" -noreset -nolisten tcp \
    </dev/null >"$state_dir/xvfb.log" 2>&1 &
  echo $! >"$xvfb_pid_file"
  if ! poll 100 xdpyinfo; then
    log "Xvfb did not answer on $DISPLAY"
    cat "$state_dir/xvfb.log" >&2 || true
    return 1
  fi
}

# The two monitors of the `two-monitors` layout, as xrandr sets them.
two_monitors_set() {
  xrandr --fb 2048x1068 --output DUMMY0 --mode 1024x768 --pos 1024x300 --primary \
    --output DUMMY1 --mode 1024x768 --pos 0x0
}

two_monitors_shown() {
  local monitors
  monitors="$(xrandr --listmonitors)" || return 1
  grep -q 'DUMMY0 1024/[0-9]*x768/[0-9]*+1024+300' <<<"$monitors" &&
    grep -q 'DUMMY1 1024/[0-9]*x768/[0-9]*+0+0' <<<"$monitors"
}

start_xorg_two_monitors() {
  mkdir -p "$state_dir"
  # NOTE: an ordinary Xorg process with the dummy video driver: no input devices of its own
  # (XTest still drives the pointer), no console switching; the screen is sized for two
  # monitors and xrandr lays them out.
  cat >"$state_dir/xorg.conf" <<'CONF'
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AllowMouseOpenFail" "true"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 2048 1536
  EndSubSection
EndSection
CONF
  setsid Xorg "$DISPLAY" -config "$state_dir/xorg.conf" -noreset -nolisten tcp \
    -logfile "$state_dir/xorg.log" </dev/null >"$state_dir/xorg.out" 2>&1 &
  echo $! >"$xorg_pid_file"
  if ! poll 200 xdpyinfo; then
    log "Xorg did not answer on $DISPLAY"
    cat "$state_dir/xorg.out" >&2 || true
    return 1
  fi
  xrandr --addmode DUMMY1 1024x768
  two_monitors_set
  if ! poll 50 two_monitors_shown; then
    log "xrandr did not lay out the two monitors on $DISPLAY"
    xrandr --listmonitors >&2 || true
    return 1
  fi
}

start_openbox() {
  setsid openbox --sm-disable </dev/null >"$state_dir/openbox.log" 2>&1 &
  echo $! >"$openbox_pid_file"
  if ! poll 100 bash -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'"; then
    log "openbox did not take the display $DISPLAY"
    cat "$state_dir/openbox.log" >&2 || true
    return 1
  fi
}

prepare_prefix() {
  if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    mkdir -p "$WINEPREFIX"
    # NOTE: wineboot offers to download Mono and Gecko in a dialog that waits for a click;
    # disabling mscoree and mshtml while the prefix is made skips both.
    WINEDLLOVERRIDES="mscoree,mshtml=" wine_quietly timeout 300 wineboot -i
    wine_quietly timeout 120 wineserver -w || true
  fi
  # NOTE: Debian's wine does not read /usr/share/wine/fonts; without these copies every face
  # (MS Sans Serif, Fixedsys, Marlett) falls back to DejaVu Sans.
  # NOTE: Wine's own Tahoma Bold (tahomabd.ttf) carries the outlines of the regular Tahoma with
  # bold widths: text in it looks regular at every size without a bitmap of its own, such as the
  # 14, 17 and 22 pixels of the title at 125, 150 and 200 %. Without the file Wine emboldens
  # Tahoma itself. A prefix made earlier loses Wine's copy; any other Tahoma Bold stays.
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  local wine_bold=/usr/share/wine/fonts/tahomabd.ttf
  mkdir -p "$fonts"
  if [[ -d /usr/share/wine/fonts ]]; then
    find /usr/share/wine/fonts -maxdepth 1 -type f ! -name tahomabd.ttf \
      -exec cp -n -t "$fonts/" {} + 2>/dev/null || true
    if [[ -f "$wine_bold" ]] && cmp -s "$wine_bold" "$fonts/tahomabd.ttf"; then
      rm -f "$fonts/tahomabd.ttf"
    fi
  else
    log "/usr/share/wine/fonts is missing (package fonts-wine): the program's fonts will differ"
  fi
  set_scale
}

# The prefix's display scale (LogPixels), when it is not 96 DPI already. NOTE: Wine reads it when
# its server starts, and Wine 8 gives every monitor this one DPI.
set_scale() {
  local dpi="${TINTOVA_TEST_DPI:-96}"
  local value
  value="$(printf 'dword:%08x' "$dpi")"
  if grep -q "\"LogPixels\"=$value" "$WINEPREFIX/user.reg" 2>/dev/null; then
    return 0
  fi
  [[ "$dpi" == 96 ]] && ! grep -q '"LogPixels"=' "$WINEPREFIX/user.reg" 2>/dev/null && return 0
  wine_quietly timeout 60 wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
    /d "$dpi" /f
  wine_quietly timeout 20 wineserver -k || true
  wine_quietly timeout 20 wineserver -w || true
}

# A persistent server for the prefix, with Wine's services started outside any test.
start_wine() {
  # It returns once the server runs in the background; `stop` ends it.
  wine_quietly setsid timeout 60 wineserver -p
  # NOTE: the first Wine process under a server starts services.exe and friends, which live as
  # long as a persistent server does and keep the output they inherited: start them here, with
  # their output in the log, and not in the first test that runs a Wine program.
  wine_quietly timeout 120 wineboot
}

start_desktop() {
  local server
  case "$layout" in
    single) server=Xvfb ;;
    two-monitors) server="Xorg xrandr" ;;
    *)
      log "unknown TINTOVA_DESKTOP_LAYOUT $layout"
      return 1
      ;;
  esac
  local wine_tools=""
  $with_wine && wine_tools="wine wineserver wineboot"
  for tool in $server openbox xdpyinfo xprop $wine_tools setsid; do
    if ! command -v "$tool" >/dev/null; then
      log "$tool is missing"
      return 1
    fi
  done
  stop_desktop
  if [[ "$layout" == two-monitors ]]; then
    start_xorg_two_monitors
  else
    start_xvfb
  fi
  start_openbox
  if ! $with_wine; then
    log "ready: DISPLAY=$DISPLAY, without Wine"
    return 0
  fi
  prepare_prefix
  # A persistent server keeps later program starts quick.
  start_wine
  log "ready: DISPLAY=$DISPLAY WINEPREFIX=$WINEPREFIX"
}

# Another prefix on the running desktop, for the tests at another scale.
start_prefix() {
  : "${WINEPREFIX:?WINEPREFIX must name the private Wine prefix}"
  mkdir -p "$state_dir"
  end_wine
  prepare_prefix
  start_wine
  log "ready: DISPLAY=$DISPLAY WINEPREFIX=$WINEPREFIX at ${TINTOVA_TEST_DPI:-96} DPI"
}

# Xft.dpi in the root's RESOURCE_MANAGER, where X11 programs read the display scale: the DPI in
# TINTOVA_TEST_DPI, or unset at 96 DPI. Other resources stay as they are.
set_x_scale() {
  local dpi="${TINTOVA_TEST_DPI:-96}"
  local others
  others="$(xrdb -query | grep -v '^Xft\.dpi:' || true)"
  # NOTE: xrdb runs its input through the C preprocessor unless told not to.
  if [[ "$dpi" == 96 ]]; then
    xrdb -nocpp -load <<<"$others"
  else
    printf '%s\nXft.dpi:\t%s\n' "$others" "$dpi" | xrdb -nocpp -load
  fi
}

case "${1:-}" in
  start) start_desktop ;;
  stop) stop_desktop ;;
  prefix) start_prefix ;;
  prefix-stop) end_wine ;;
  run)
    shift
    set_x_scale
    status=0
    "$@" || status=$?
    # The desktop's next users (other test runs) find the scale of a bare X server.
    TINTOVA_TEST_DPI=96 set_x_scale
    exit "$status"
    ;;
  prepare)
    : "${WINEPREFIX:?WINEPREFIX must name the private Wine prefix}"
    prepare_prefix
    ;;
  *)
    echo "usage: $0 start|stop|prefix|prefix-stop|prepare|run COMMAND..." >&2
    exit 2
    ;;
esac
