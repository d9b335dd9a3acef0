#!/usr/bin/env bash
# Installs the Debian packages Hyetra needs, only those that are missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-translations-l10n
  libqcustomplot-dev libfontconfig-dev libzip-dev zipcmp zip libpugixml-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev libboost-dev
  fonts-noto-cjk xvfb xauth poppler-utils
)
if [[ "${HYETRA_WITH_FUZZ:-0}" == 1 ]]; then
  packages+=(clang libclang-rt-14-dev)
fi

# One query for all, since scripts/run.sh comes through here on every start. dpkg-query fails
# for a package it has never seen; those are missing too.
installed=" $( (dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${packages[@]}" 2>/dev/null || true) |
  awk '$1 == "ii" { printf "%s ", $2 }') "
missing=()
for p in "${packages[@]}"; do
  [[ $installed == *" $p "* ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -eq 0 ]]; then sudo=(); else sudo=(sudo); fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
