#!/usr/bin/env bash
# Weighs what installing the named packages costs a fresh Debian 12: the
# packages apt would install for them (without recommends) on a system that
# holds only the base, and the sum of their Installed-Size. It reads package
# metadata only and installs nothing, so it answers on a machine that has
# everything already. The base is what apt installs for the packages of
# priority "required" on an empty system, as this machine has them.
#
#   bash scripts/install_size.sh $(bash scripts/setup.sh --list --run)
set -euo pipefail
(($#)) || {
  echo "usage: install_size.sh PACKAGE..." >&2
  exit 2
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One stanza of the status file per line of names in $1, as dpkg holds it here.
status_of() {
  awk 'BEGIN { RS = "\n" } NR == FNR { want[$0]; next }
       { name = $0; sub(/\n.*/, "", name); sub(/^Package: /, "", name) }
       (name in want) && /\nStatus: install ok installed\n/ { printf "%s\n\n", $0 }' \
    "$1" RS="" /var/lib/dpkg/status
}
# What apt would install for "$@" on top of the status file $1, as "name version".
planned() {
  local status=$1
  shift
  apt-get -s -o Dir::State::status="$status" install --no-install-recommends "$@" 2>/dev/null |
    awk '$1 == "Inst" && $3 !~ /^\[/ { print $2, substr($3, 2) }'
}

: >"$work/empty"
awk 'BEGIN { RS = "" } /\nPriority: required\n/ && /\nStatus: install ok installed\n/ {
       name = $0; sub(/\n.*/, "", name); sub(/^Package: /, "", name); print name }' \
  /var/lib/dpkg/status >"$work/required"
# NOTE: on an empty system apt picks usrmerge where a merged /usr is only
# asserted (usr-is-merged), as Debian 12 installs it.
planned "$work/empty" $(cat "$work/required") | cut -d' ' -f1 |
  sed 's/^usrmerge$/usr-is-merged/' >"$work/base"
status_of "$work/base" >"$work/status"

planned "$work/status" "$@" >"$work/plan"
[ -s "$work/plan" ] || {
  echo "apt plans nothing for: $*" >&2
  exit 1
}
# One record per planned version (apt-cache show NAME=VERSION names exactly one).
apt-cache show $(awk '{ print $1 "=" $2 }' "$work/plan") >"$work/records"
awk -v count="$(wc -l <"$work/plan")" -v names="$*" '
  /^Package:/ { records++ }
  /^Installed-Size:/ { kib += $2 }
  END {
    if (records != count) { print "apt-cache gave " records " records for " count " packages" > "/dev/stderr"; exit 1 }
    printf "%d packages, %.0f MiB installed (%d KiB) for: %s\n", count, kib / 1024, kib, names
  }' "$work/records"
