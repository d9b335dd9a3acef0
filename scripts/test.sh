#!/usr/bin/env bash
# Installs what is missing, builds and runs every test (no display needed): the desktop's, then
# the browser edition's, which compare with the desktop's hyetra-cli.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build=${HYETRA_BUILD_DIR:-$root/build}
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"

"$root/scripts/web.sh"
export HYETRA_CLI=$build/cli/hyetra-cli
node --test "$root"/web/test/*.test.mjs
