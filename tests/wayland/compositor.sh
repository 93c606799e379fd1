#!/usr/bin/env bash
# The private Wayland desktop of the Wayland backend's tests: headless sway with one 1280 x 800
# output on a plain background, run as an unprivileged user (sway refuses root), and a virtual
# pointer of the tests' own that keeps the seat's pointer alive for the whole run (the headless
# seat has no pointer until some virtual pointer exists). ctest runs `compositor.sh start` before
# the tests that need it and `compositor.sh stop` after them; both are idempotent.
#
# Environment: XDG_RUNTIME_DIR, a folder of this desktop's own (made here, owned by the user that
# runs sway, mode 0700); WAYLAND_DISPLAY, the socket's name in it (sway names it wayland-1 in a
# folder of its own); TINTOVA_POINTER_KEEPER, the keeper program; TINTOVA_WAYLAND_USER, the uid that
# runs sway (65534, nobody, when unset).
set -euo pipefail

: "${XDG_RUNTIME_DIR:?XDG_RUNTIME_DIR must name a folder for this desktop alone}"
: "${WAYLAND_DISPLAY:=wayland-1}"
export XDG_RUNTIME_DIR WAYLAND_DISPLAY
dir="$XDG_RUNTIME_DIR"
user="${TINTOVA_WAYLAND_USER:-65534}"
sway_pid_file="$dir.sway.pid"
keeper_pid_file="$dir.keeper.pid"

log() { echo "compositor.sh: $*" >&2; }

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
  [[ "$(cat "/proc/$pid/comm" 2>/dev/null)" == "$command"* ]] || return 1
  echo "$pid"
}

end_recorded() {
  local file="$1" command="$2" pid
  if pid="$(recorded_pid "$file" "$command")"; then
    kill -TERM "$pid" 2>/dev/null || true
    poll 50 bash -c "! kill -0 $pid" || kill -KILL "$pid" 2>/dev/null || true
  fi
  rm -f "$file"
}

stop() {
  end_recorded "$keeper_pid_file" "$(basename "${TINTOVA_POINTER_KEEPER:-pointer_keeper}" | cut -c1-15)"
  end_recorded "$sway_pid_file" sway
  rm -rf "$dir"
}

start() {
  : "${TINTOVA_POINTER_KEEPER:?TINTOVA_POINTER_KEEPER must name the pointer keeper}"
  stop
  mkdir -p "$dir"
  chmod 0700 "$dir"
  chown "$user:$user" "$dir"
  cat >"$dir/config" <<CONFIG
xwayland disable
output HEADLESS-1 mode 1280x800 position 0 0 bg #336699 solid_color
default_border none
focus_follows_mouse no
seat * hide_cursor 0
CONFIG
  chown "$user:$user" "$dir/config"
  setpriv --reuid="$user" --regid="$user" --clear-groups env -i PATH=/usr/bin:/bin HOME="$dir" \
    XDG_RUNTIME_DIR="$dir" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    WLR_HEADLESS_OUTPUTS=1 sway -c "$dir/config" >"$dir.sway.log" 2>&1 &
  echo $! >"$sway_pid_file"
  if ! poll 100 test -S "$dir/$WAYLAND_DISPLAY"; then
    log "sway did not open $dir/$WAYLAND_DISPLAY; its log:"
    cat "$dir.sway.log" >&2 || true
    stop
    return 1
  fi
  "$TINTOVA_POINTER_KEEPER" >"$dir.keeper.log" 2>&1 &
  echo $! >"$keeper_pid_file"
  # The keeper says when its pointer exists.
  if ! poll 100 grep -q ready "$dir.keeper.log"; then
    log "the pointer keeper did not start; its log:"
    cat "$dir.keeper.log" >&2 || true
    stop
    return 1
  fi
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  *)
    echo "usage: compositor.sh start|stop" >&2
    exit 2
    ;;
esac
