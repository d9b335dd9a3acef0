#!/usr/bin/env bash
# Installs what is missing, builds what changed and starts Hyetra. With the build current it
# prints nothing and starts at once: one package query, no configure step (the build
# reconfigures when it must), and a Ninja build of only the window and its manuals, whose
# lines that say nothing was built are dropped.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build=${HYETRA_BUILD_DIR:-$root/build}
"$root/scripts/configure.sh"
cmake --build "$build" --target hyetra hyetra_manual -j"$(nproc)" |
  { grep -v -E '^\[ *[0-9]+%\] (Built target|Automatic MOC for target) |^ninja: no work to do|^\[0/[0-9]+\] Re-checking globbed' || true; }
if [[ -x "$build/ui/hyetra" ]]; then
  exec "$build/ui/hyetra" "$@"
else
  exec "$build/cli/hyetra-cli" "$@"
fi
