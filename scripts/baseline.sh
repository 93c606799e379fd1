#!/usr/bin/env bash
# Builds tintova.exe of another revision for side-by-side benchmarks:
#   bash scripts/baseline.sh [REV]    (default HEAD~1)
# The revision is checked out in a temporary worktree and built with the
# mingw toolchain (target tintova only) into build/baseline/<commit>/; an exe
# already there is reused. Prints the exe's path on standard output.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rev="${1:-HEAD~1}"
commit=$(git -C "$root" rev-parse --verify --short=12 "$rev^{commit}")
dir="$root/build/baseline/$commit"
exe="$dir/tintova.exe"
if [ ! -f "$exe" ]; then
  src="$dir/src"
  rm -rf "$src"
  git -C "$root" worktree prune
  git -C "$root" worktree add --detach --force "$src" "$commit" >/dev/null 2>&1
  # Only the exe is kept: the checkout goes, and with it its entry in git's list.
  trap 'git -C "$root" worktree remove --force "$src" >/dev/null 2>&1 || true' EXIT
  toolchain="$src/cmake/mingw-w64-x86_64.cmake"
  [ -f "$toolchain" ] || toolchain="$root/cmake/mingw-w64-x86_64.cmake"
  cmake -S "$src" -B "$dir/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$dir/build" -j "$(nproc)" --target tintova >&2
  cp "$dir/build/tintova.exe" "$exe"
fi
echo "$exe"
