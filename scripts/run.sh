#!/usr/bin/env bash
# Installs what is missing, builds and starts Hyetra.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build=${HYETRA_BUILD_DIR:-$root/build}
if [[ -x "$build/ui/hyetra" ]]; then
  exec "$build/ui/hyetra" "$@"
else
  exec "$build/cli/hyetra-cli" "$@"
fi
