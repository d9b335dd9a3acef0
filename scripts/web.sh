#!/usr/bin/env bash
# Installs what the browser edition's build needs (only what is missing), then builds it into
# build-web/ (or $HYETRA_WEB_BUILD_DIR). Test it with: node --test web/test/facade.test.mjs
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${HYETRA_WEB_BUILD_DIR:-$root/build-web}

packages=(cmake make emscripten libfmt-dev)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [[ ${#missing[@]} -gt 0 ]]; then
  if [[ $(id -u) -eq 0 ]]; then sudo=(); else sudo=(sudo); fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Debian's emscripten finds its JavaScript parser (node-acorn) there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S "$root/web" -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)"
echo "Built $build/hyetra.js"
