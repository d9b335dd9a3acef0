#!/usr/bin/env bash
# Configures (the first time, or again with CMake options as arguments) and builds everything
# into build/ (or $HYETRA_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${HYETRA_BUILD_DIR:-$root/build}
"$root/scripts/configure.sh" "$@"
cmake --build "$build" -j"$(nproc)"
