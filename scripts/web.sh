#!/usr/bin/env bash
# Installs what the browser edition needs (only what is missing: emscripten, chromium for its
# tests, the npm packages of its lockfile), unpacks the Debian sources of zlib, libzip and
# pugixml for its WebAssembly build (once), then builds it into build-web/ (or
# $HYETRA_WEB_BUILD_DIR), the page in build-web/site/ with the manuals the desktop build
# typesets. --serve then serves the page on 127.0.0.1. Its tests run from scripts/test.sh:
#   node --test web/test/*.test.mjs
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${HYETRA_WEB_BUILD_DIR:-$root/build-web}
serve=false
[[ ${1:-} == --serve ]] && serve=true

packages=(cmake make emscripten libfmt-dev libboost-dev dpkg-dev chromium)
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

# zlib, libzip and pugixml as Debian's bookworm main archive has them. apt gets them with a
# source list and package lists of its own under the build folder: the machine's apt settings
# stay as they are, and no root is needed.
sources=$build/debian-src
source_packages=(zlib=1:1.2.13.dfsg-1 libzip=1.7.3-1 pugixml=1.13-0.2)
if [[ ! -f $sources/unpacked ]]; then
  rm -rf "$sources"
  mkdir -p "$sources"/{lists/partial,cache/archives/partial,src}
  echo "deb-src http://deb.debian.org/debian bookworm main" >"$sources/sources.list"
  apt_options=(-o "Dir::Etc::SourceList=$sources/sources.list" -o Dir::Etc::SourceParts=-
               -o "Dir::State::Lists=$sources/lists" -o "Dir::Cache=$sources/cache"
               -o "APT::Sandbox::User=$(id -un)")
  echo "Fetching the Debian sources of ${source_packages[*]}"
  apt-get "${apt_options[@]}" -qq update
  (cd "$sources/src" && apt-get "${apt_options[@]}" -qq source "${source_packages[@]}" >/dev/null)
  touch "$sources/unpacked"
fi

# Debian's emscripten finds its JavaScript parser (node-acorn) there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S "$root/web" -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)"
echo "Built $build/hyetra.js"

# The page: TypeScript checked and bundled by esbuild into site/, with the module it calls as the
# source of its worker (hyetra-core.js), so the folder works as file:// and from any static
# server. npm ci installs the lockfile's packages.
site=$build/site
if [[ ! -d $root/web/node_modules ]]; then
  (cd "$root/web" && npm ci --no-audit --no-fund)
fi
mkdir -p "$site"
bundle=(npx --no-install esbuild --bundle --minify --format=iife --target=es2020 --log-level=warning)
# page.js asks the browser to compile all of its functions while it parses it on a background
# thread: the page runs them all at start (ECharts' first drawing), and otherwise compiles them one
# by one as they are first called, on the page's thread.
(cd "$root/web" && npx --no-install tsc -p tsconfig.json &&
  "${bundle[@]}" --banner:js='//# allFunctionsCalledOnLoad' page/main.ts --outfile="$site/page.js" &&
  "${bundle[@]}" page/coreWorker.ts --outfile="$build/coreWorker.js" &&
  "${bundle[@]}" page/coreStart.ts --outfile="$build/coreStart.js")
node "$root/web/tools/coreScript.mjs" "$build/hyetra.js" "$build/coreWorker.js" "$build/coreStart.js" "$site/hyetra-core.js"
cp "$root/web/page/index.html" "$root/web/page/page.css" "$root/resources/icons/hyetra.png" "$site/"
# The page's English: the desktop's catalog, and the page's own texts.
node "$root/web/tools/pageCatalog.mjs" "$root/translations/hyetra_en.ts" "$root/web/page/pageTexts.en.json" \
  "$site/catalog.js"

# The manuals, as the desktop build typesets them (its Qt program; setup.sh installs what it needs).
desktop=${HYETRA_BUILD_DIR:-$root/build}
if [[ ! -f $desktop/CMakeCache.txt ]]; then
  "$root/scripts/setup.sh"
  HYETRA_BUILD_DIR=$desktop "$root/scripts/configure.sh"
fi
cmake --build "$desktop" --target hyetra_manual -j"$(nproc)" >/dev/null
cp "$desktop/ui/软件说明书.pdf" "$desktop/ui/HyetraManual.en.pdf" "$site/"
echo "Built $site/index.html: open it in a browser, or serve it with scripts/web.sh --serve"
if $serve; then
  echo "Serving $site on http://127.0.0.1:${HYETRA_WEB_PORT:-8000}/"
  exec python3 -m http.server --bind 127.0.0.1 --directory "$site" "${HYETRA_WEB_PORT:-8000}"
fi
