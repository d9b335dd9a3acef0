#!/usr/bin/env bash
# Configures the desktop build in build/ (or $HYETRA_BUILD_DIR) once, with Ninja: later builds
# reconfigure by themselves when a CMake file or a source folder's file list changes, so this
# does nothing for a configured folder. CMake options given as arguments (-D...) configure again.
# A folder configured with another generator keeps it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${HYETRA_BUILD_DIR:-$root/build}
if [[ -f $build/CMakeCache.txt ]]; then
  [[ $# -eq 0 ]] && exit 0
  generator=()
else
  generator=(-G Ninja)
fi
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
